// The benchmark's list batch: COUNT add_to_list edits of one key, each with
// an element of its own, in one quillbox::apply; the profile lacks the key
// at first.
// Usage: quillbox_list_bench PROFILE COUNT
// Exit status 0 when every edit gave its count of elements, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <quillbox/quillbox.hpp>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quillbox_list_bench PROFILE COUNT\n");
    return 2;
  }
  const long count = std::atol(argv[2]);
  if (count <= 0) return 2;
  quillbox::Edits edits;
  char element[32];
  for (long i = 0; i < count; ++i) {
    std::snprintf(element, sizeof element, "e%06ld", i);
    edits.add_to_list("Paths", "Plugins", element);
  }
  quillbox::Result<quillbox::Applied> applied = quillbox::apply(argv[1], edits);
  if (!applied) return 1;
  for (long i = 0; i < count; ++i) {
    long expected = i + 1 > 32767 ? 32767 : i + 1;
    if (applied->results[static_cast<std::size_t>(i)] != expected) return 1;
  }
  return 0;
}
