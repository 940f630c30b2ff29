// Names given to an open file through its handle, so that no other program
// can slip in between: a second name (a hard link), a rename, and the mark
// that has the system delete the file when it is closed.
#pragma once

#include <windows.h>

#include <string>

namespace quillbox::platform {

enum class Existing { kept, replaced };

// Gives the file open on `file` the name `name` in the folder open on
// `folder` as well as its own, in one step. With Existing::replaced a file
// of that name is replaced: where the system can (Windows 10 1809 and
// later, NTFS), even while other programs hold it open with delete
// sharing, who keep what they opened. ERROR_SUCCESS, or the system's error:
// ERROR_NOT_SUPPORTED where the volume has no hard links,
// ERROR_ALREADY_EXISTS where the name is taken and kept.
DWORD link_by_handle(HANDLE file, HANDLE folder, const std::wstring& name, Existing existing);

// Moves the file open on `file` to the name `name` in the folder open on
// `folder`, in one step, as link_by_handle does (POSIX semantics where the
// system has them); ERROR_SUCCESS or the system's error.
DWORD rename_by_handle(HANDLE file, HANDLE folder, const std::wstring& name, Existing existing);

// Marks the file open on `file` to be deleted when its last handle closes,
// or takes the mark away; false on failure (the error is the thread's).
bool mark_for_deletion(HANDLE file, bool deleted);

}  // namespace quillbox::platform
