#include <quillbox/profile.h>

#include <string>

namespace quillbox {
namespace {

constexpr bool is_letter(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void make_scratch_name(const char* path, std::string& scratch) {
  scratch = path == nullptr ? "" : path;
  bool changed = false;
  // Only the file's own name changes, never the path's first character:
  // each character whose successor is a letter becomes that letter.
  for (std::size_t at = scratch.size(); at-- > 1;) {
    char c = scratch[at];
    if (c == '\\' || c == '/') break;
    int next = static_cast<unsigned char>(c) + 1;
    if (c != '.' && is_letter(next)) {
      scratch[at] = static_cast<char>(next);
      changed = true;
    }
  }
  if (!changed) scratch += '~';
}

}  // namespace quillbox
