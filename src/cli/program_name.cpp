#include "cli/program_name.h"

#include <quillbox/result.hpp>

namespace quillbox::cli {
namespace {

std::string& base_name() {
  static std::string name;
  return name;
}

}  // namespace

std::string_view program_name_of(std::string_view path) {
  std::size_t cut = path.rfind('\\');
  if (cut == std::string_view::npos) cut = path.rfind('/');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

void set_program_base_name(std::string_view name) {
  base_name() = escape_controls(name);
}

std::string_view program_base_name() {
  return base_name();
}

}  // namespace quillbox::cli
