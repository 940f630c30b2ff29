#include <quillbox/temporary_files.hpp>

#include "platform/temporary_registry.h"

namespace quillbox {

void remove_temporary_files() noexcept {
  platform::remove_recorded_names();
}

}  // namespace quillbox
