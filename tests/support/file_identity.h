// What tells a profile left as it was from one that was replaced, even by
// the same bytes: its file number, its modification time and its number of
// names.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace quillbox::test {

// The file at path, in one text that compares and prints: "device:number,
// mtime, links".
inline std::string identity_of(const std::string& path) {
  std::optional<platform::FileStatus> status = platform::status_of_path(path.c_str());
  if (!status) return "no file";
  std::error_code error;
  auto time = std::filesystem::last_write_time(path, error).time_since_epoch().count();
  auto links = std::filesystem::hard_link_count(path, error);
  return std::to_string(status->device) + ":" + std::to_string(status->file) + ", " +
         std::to_string(time) + ", " + std::to_string(links);
}

// Moves the file's modification time an hour back, so that any rewrite
// shows in it, however coarse the file system's clock.
inline void age(const std::string& path) {
  std::filesystem::last_write_time(
      path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

}  // namespace quillbox::test
