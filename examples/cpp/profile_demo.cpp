// Shows the Quillbox engine from a program of its own: lists a profile,
// reads a number, writes a key and a list element, and reads them back.
// Usage: profile_demo PROFILE
#include <quillbox/profile.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Prints every section of the profile with its keys and their values.
bool print_profile(const char* file) {
  std::vector<std::string> sections;
  if (!quillbox::list_profile_sections(file, sections)) return false;
  for (const std::string& section : sections) {
    std::printf("[%s]\n", section.c_str());
    std::vector<std::string> keys;
    quillbox::list_profile_keys(file, section, keys);
    for (const std::string& key : keys) {
      std::string value;
      quillbox::find_profile_value(file, section, key, value);
      std::printf("  %s = %s\n", key.c_str(), value.c_str());
    }
  }
  return true;
}

// Reads the key back and says whether it holds the expected value.
bool holds(const char* file, const char* section, const char* key, const std::string& expected) {
  std::string value;
  quillbox::find_profile_value(file, section, key, value);
  std::printf("%s/%s = %s\n", section, key, value.c_str());
  return value == expected;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: profile_demo PROFILE\n");
    return 2;
  }
  const char* file = argv[1];
  if (!print_profile(file)) {
    std::fprintf(stderr, "profile_demo: cannot read %s\n", file);
    return 1;
  }

  // The engine's results are counts: 0 means nothing found or nothing done.
  const int width = quillbox::read_profile_int("Window", "Width", 640, file);
  const std::string doubled = std::to_string(width * 2);
  bool ok = quillbox::write_profile_string("Window", "Width", doubled.c_str(), file) != 0;
  ok = quillbox::add_to_profile_list(file, "Paths", "Plugins", "demo", nullptr) != 0 && ok;
  ok = quillbox::write_profile_quoted("Demo", "Greeting", "hello, world", file) != 0 && ok;

  ok = holds(file, "Window", "Width", doubled) && ok;
  ok = holds(file, "Demo", "Greeting", "\"hello, world\"") && ok;
  char plugins[256];
  quillbox::read_profile_string("Paths", "Plugins", "", plugins,
                                static_cast<std::int16_t>(sizeof plugins), file);
  std::printf("Paths/Plugins = %s\n", plugins);
  if (!ok) std::fprintf(stderr, "profile_demo: a write did not land\n");
  return ok ? 0 : 1;
}
