// The benchmark's load: reads PROFILE whole with Profile::load and finds
// the value of "k" in every section by the section's name.
// Usage: quillbox_load_bench PROFILE
// Exit status 0 when every section gave its value, 1 otherwise.
#include <cstdio>
#include <quillbox/quillbox.hpp>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quillbox_load_bench PROFILE\n");
    return 2;
  }
  quillbox::Result<quillbox::Profile> profile = quillbox::Profile::load(argv[1]);
  if (!profile) return 1;
  for (std::string_view section : profile->sections()) {
    if (!profile->value(section, "k")) return 1;
  }
  return 0;
}
