#include "cli/banner.h"

namespace quillbox::cli {

std::string_view banner() {
  return "Quillbox v2.5";
}

}  // namespace quillbox::cli
