// The benchmark's modern reads and edits through the C++ interface:
//   quillbox_modern_bench get FILE SECTION KEY          prints the value
//   quillbox_modern_bench set FILE SECTION KEY VALUE
//   quillbox_modern_bench apply FILE SECTIONS COUNT VALUE
// (COUNT sets spread over the large workload's sections, in one apply).
// Exit status 0 when the value was found or every edit landed, 1 when not,
// 2 for wrong use.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <quillbox/quillbox.hpp>
#include <string>

namespace {

std::string numbered(const char* prefix, long number, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*ld", prefix, width, number);
  return text;
}

int get(const char* file, const char* section, const char* key) {
  auto found = quillbox::value(file, section, key, quillbox::Syntax::modern);
  if (!found || !*found) return 1;
  std::fwrite((*found)->data(), 1, (*found)->size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

int applied(const quillbox::Edits& edits, const char* file) {
  auto done = quillbox::apply(file, edits);
  if (!done) return 1;
  for (std::int16_t result : done->results) {
    if (result == 0) return 1;
  }
  return 0;
}

int apply_many(const char* file, long sections, long count, const char* value) {
  if (sections <= 0 || count <= 0) return 2;
  quillbox::Edits edits;
  for (long i = 0; i < count; ++i) {
    edits.set(numbered("s", i * sections / count, 5), numbered("k", i % 50, 2), value);
  }
  return applied(edits, file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "get") == 0) return get(argv[2], argv[3], argv[4]);
  if (argc == 6 && std::strcmp(argv[1], "set") == 0) {
    return applied(quillbox::Edits().set(argv[3], argv[4], argv[5]), argv[2]);
  }
  if (argc == 6 && std::strcmp(argv[1], "apply") == 0) {
    return apply_many(argv[2], std::atol(argv[3]), std::atol(argv[4]), argv[5]);
  }
  std::fprintf(stderr,
               "usage: quillbox_modern_bench get FILE SECTION KEY | set FILE SECTION KEY VALUE | "
               "apply FILE SECTIONS COUNT VALUE\n");
  return 2;
}
