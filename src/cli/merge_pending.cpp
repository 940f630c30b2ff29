// TEMPORARY: placeholder for the merge, which is built on another branch. It
// does nothing and reports "nothing done" so that the program links until the
// real merge replaces this file. Delete this file when it lands.
#include "merge.h"

namespace quillbox::cli {

std::int16_t merge_profiles(const char*, const char*) {
  return 0;
}

}  // namespace quillbox::cli
