#include "cli/shell_assignment.h"

namespace quillbox::cli {
namespace {

bool is_name_byte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::string shell_name(std::string_view key) {
  std::string name;
  if (key.empty() || (key.front() >= '0' && key.front() <= '9')) name += '_';
  for (const char c : key) name += is_name_byte(c) ? c : '_';
  return name;
}

std::string shell_quoted(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

}  // namespace quillbox::cli
