// Telling a file that another program holds (a virus scanner, an indexer,
// an editor: it may let go) from one that this process may not use the way
// it asked (its access list, its read-only mark: that lasts).
#pragma once

#include <windows.h>

#include <string>

namespace quillbox::platform {

enum class Refusal {
  held,     // another program holds the file, or it is going away: it may pass
  for_good  // permissions, a folder, a read-only file, any other error
};

// Why the file at the system path `path` refused `access` with `error`.
// A sharing or lock violation is another program's. Access denied is
// looked into: the file's attributes, an open for the same access with
// all sharing, and an open for its attributes alone, which any access list
// that lets the folder be listed grants, tell a refusal that comes from
// the file's access list or its read-only mark (for good) from one that
// comes from a holder or a pending deletion (held).
Refusal refusal_of(DWORD error, const std::wstring& path, DWORD access);

}  // namespace quillbox::platform
