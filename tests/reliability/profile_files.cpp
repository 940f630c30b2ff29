#include "reliability/profile_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace quillbox::test {

const std::string_view kSampleProfile =
    "; settings of the sample application\n"
    "[Colors]\n"
    "a=1\n"
    "  b = 2\n"
    "list=red,green,blue\n"
    "note without equals\n"
    "\n"
    "; between the sections\n"
    "[Paths]\n"
    "home=/home/user\n"
    "tmp=/tmp\n"
    "\n"
    "[Colors]\n"
    "a=second\n";

const std::string_view kMergeSource =
    "[Colors]\n"
    "a=from source\n"
    "fresh=new key\n"
    "[Extra]\n"
    "x=1\n"
    "y=2\n";

const std::vector<CommandCase>& write_commands() {
  static const std::vector<CommandCase> commands = {
      {"write", {"write", "@", "Colors", "a", "changed"}},
      {"write_new_key", {"write", "@", "Paths", "bin", "/usr/bin"}},
      {"write_new_section", {"write", "@", "Fonts", "size", "12"}},
      {"write_quoted", {"write_quoted", "@", "Colors", "a", "quoted"}},
      {"write_blind", {"write_blind", "@", "Colors", "a", "blind"}},
      {"write_comment", {"write_comment", "@", "Colors", "a"}},
      {"delete", {"delete", "@", "Colors", "a"}},
      {"remove", {"remove", "@", "Paths", "tmp"}},
      {"insert", {"insert", "@", "Colors", "a", "before"}},
      {"prepend", {"prepend", "@", "Paths", "home", "/x"}},
      {"append", {"append", "@", "Paths", "home", "/more"}},
      {"delete_section", {"delete_section", "@", "Paths"}},
      {"write_pair", {"write_pair", "@", "Colors", "a", "3"}},
      {"delete_pair", {"delete_pair", "@", "Colors", "a", "1"}},
      {"comment_pair", {"comment_pair", "@", "Colors", "a", "1"}},
      {"clean_up", {"clean_up", "@"}},
      {"add_to_list", {"add_to_list", "@", "Colors", "list", "cyan"}},
      {"remove_from_list", {"remove_from_list", "@", "Colors", "list", "green"}},
      {"replace_in_list", {"replace_in_list", "@", "Colors", "list", "red", "pink"}},
      {"merge", {"merge", "@", "#"}},
      {"write_large", {"write", "%", "s1", "k19999", "changed"}},
      {"merge_into_large", {"merge", "%", "#"}},
      {"create_by_write", {"write", "!", "New", "k", "v"}},
      {"create_by_quoted", {"write_quoted", "!", "New", "k", "v"}},
      {"create_by_list", {"add_to_list", "!", "New", "list", "one"}},
      {"create_by_merge", {"merge", "!", "#"}},
  };
  return commands;
}

std::vector<std::string> resolve(const CommandCase& command, const std::string& directory) {
  std::vector<std::string> words;
  for (std::string_view word : command.words) {
    if (word == "@") {
      words.push_back(directory + "/" + std::string(kProfileName));
    } else if (word == "#") {
      words.push_back(directory + "/" + std::string(kSourceName));
    } else if (word == "%") {
      words.push_back(directory + "/" + std::string(kLargeName));
    } else if (word == "!") {
      words.push_back(directory + "/" + std::string(kMissingName));
    } else {
      words.emplace_back(word);
    }
  }
  return words;
}

void place_fixtures(const std::string& directory, const CommandCase* command) {
  write_file(directory + "/" + std::string(kProfileName), kSampleProfile);
  write_file(directory + "/" + std::string(kSourceName), kMergeSource);
  if (command != nullptr &&
      std::find(command->words.begin(), command->words.end(), "%") != command->words.end()) {
    write_file(directory + "/" + std::string(kLargeName), generated_profile(2, 20000, 40));
  }
}

std::string read_file(const std::string& path) {
  std::string contents;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return contents;
  char chunk[1 << 16];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    contents.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return contents;
}

void write_file(const std::string& path, std::string_view contents) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t put = write(fd, contents.data() + done, contents.size() - done);
    if (put <= 0) {
      close(fd);
      throw std::runtime_error("cannot write " + path);
    }
    done += static_cast<std::size_t>(put);
  }
  close(fd);
}

std::vector<std::string> list_directory(const std::string& path) {
  std::vector<std::string> names;
  DIR* directory = opendir(path.c_str());
  if (directory == nullptr) return names;
  while (dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  return names;
}

bool path_exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

Snapshot snapshot(const std::string& directory) {
  Snapshot entries;
  for (const std::string& name : list_directory(directory)) {
    std::string path = directory + "/" + name;
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) continue;
    std::string description = "mode ";
    description += std::to_string(status.st_mode);
    description += ": ";
    if (S_ISREG(status.st_mode)) description += read_file(path);
    entries.emplace_back(name, description);
  }
  return entries;
}

std::string describe_difference(const Snapshot& expected, const Snapshot& actual) {
  std::string text;
  auto shorten = [](const std::string& bytes) {
    return bytes.size() <= 300 ? bytes : bytes.substr(0, 300) + "...";
  };
  for (const auto& [name, contents] : expected) {
    auto found = std::find_if(actual.begin(), actual.end(),
                              [&](const auto& entry) { return entry.first == name; });
    if (found == actual.end()) {
      text += "missing: " + name + "\n";
    } else if (found->second != contents) {
      text += "changed: " + name + "\n  expected: " + shorten(contents) +
              "\n  actual:   " + shorten(found->second) + "\n";
    }
  }
  for (const auto& [name, contents] : actual) {
    auto found = std::find_if(expected.begin(), expected.end(),
                              [&](const auto& entry) { return entry.first == name; });
    if (found == expected.end()) text += "extra: " + name + " " + shorten(contents) + "\n";
  }
  return text;
}

std::string generated_profile(std::size_t sections, std::size_t keys, std::size_t value_length) {
  std::string text;
  std::string value(value_length, 'v');
  text.reserve(sections * keys * (value_length + 8));
  for (std::size_t s = 0; s < sections; ++s) {
    text += "[s";
    text += std::to_string(s);
    text += "]\n";
    for (std::size_t k = 0; k < keys; ++k) {
      text += 'k';
      text += std::to_string(k);
      text += '=';
      text += value;
      text += '\n';
    }
  }
  return text;
}

}  // namespace quillbox::test
