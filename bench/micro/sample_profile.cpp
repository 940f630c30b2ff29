#include "sample_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quillbox::bench {
namespace {

// A folder for temporary files, memory-backed when there is one.
std::string temporary_folder() {
  struct stat status {};
  if (stat("/dev/shm", &status) == 0 && S_ISDIR(status.st_mode)) return "/dev/shm";
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = write(fd, text.data(), text.size());
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

std::string section_name(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "s%05d", index);
  return name;
}

std::string make_profile(int sections, bool commented) {
  std::string text;
  char line[128];
  for (int s = 0; s < sections; ++s) {
    text += '[' + section_name(s) + "]\n";
    for (int k = 0; k < kKeysPerSection; ++k) {
      std::snprintf(line, sizeof line,
                    "k%02d=value-of-s%05d-k%02d-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
                    "xxxxxxxxxxxxxxxxxxxxx\n",
                    k, s, k);
      text += line;
    }
    if (commented) text += "; the end of a section\n\n";
  }
  return text;
}

TemporaryProfile::TemporaryProfile(std::string_view text) {
  std::string pattern = temporary_folder() + "/quillbox-micro-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) return;
  bool written = write_all(fd, text);
  if (close(fd) != 0 || !written) {
    unlink(pattern.c_str());
    return;
  }
  path_ = pattern;
  size_ = text.size();
}

TemporaryProfile::~TemporaryProfile() {
  if (ok()) unlink(path_.c_str());
}

}  // namespace quillbox::bench
