// The benchmark's batch: applies COUNT plain writes to a profile of the
// large workload's shape in one quillbox::apply, spread over its sections.
// Usage: quillbox_apply_bench PROFILE SECTIONS COUNT VALUE
// Exit status 0 when every write landed, 1 otherwise.
#include <cstdio>
#include <cstdlib>
#include <quillbox/quillbox.hpp>
#include <string>

namespace {

std::string numbered(const char* prefix, long number, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*ld", prefix, width, number);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: quillbox_apply_bench PROFILE SECTIONS COUNT VALUE\n");
    return 2;
  }
  const long sections = std::atol(argv[2]);
  const long count = std::atol(argv[3]);
  if (sections <= 0 || count <= 0) return 2;
  quillbox::Edits edits;
  for (long i = 0; i < count; ++i) {
    long section = i * sections / count;
    edits.write(numbered("s", section, 5), numbered("k", i % 50, 2), argv[4]);
  }
  quillbox::Result<quillbox::Applied> applied = quillbox::apply(argv[1], edits);
  if (!applied) return 1;
  for (std::int16_t result : applied->results) {
    if (result == 0) return 1;
  }
  return 0;
}
