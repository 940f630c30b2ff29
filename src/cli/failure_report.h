// Why a command did nothing, when a failure rather than a plain "nothing
// there" stopped it: one line on standard error, in the form of the
// program's other messages.
#pragma once

#include <quillbox/result.hpp>

namespace quillbox::cli {

// Writes "<name> : <message>" (after an empty line) to standard error.
void report_failure(const Failure& failure);

// The same for the failure of a read: a file that is not there is no
// failure of the read, which just finds nothing.
void report_read_failure(const Failure& failure);

}  // namespace quillbox::cli
