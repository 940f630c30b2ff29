// quillbox::remove_temporary_files() on Windows, as the program's console
// control handler runs it, at the steps of a write: just after the
// temporary file is created, just before and just after it is renamed over
// the profile. It removes the temporary file or finds nothing, never the
// profile or a file beside it; the write then fails with the profile as it
// was, or has already replaced it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <quillbox/quillbox.hpp>
#include <string>
#include <vector>

#include "platform/windows/system_calls.h"
#include "support/temp_dir.h"

namespace quillbox {
namespace {

using platform::real_calls;

enum class Step { created, before_rename, after_rename };

Step clean_up_step = Step::created;

bool is_temporary_path(LPCWSTR path) {
  return std::wcsstr(path, L"\\.quillbox-") != nullptr;
}

HANDLE WINAPI create_watched(LPCWSTR name, DWORD access, DWORD sharing,
                             LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                             HANDLE model) {
  HANDLE handle =
      real_calls().CreateFileW(name, access, sharing, security, disposition, flags, model);
  if (clean_up_step == Step::created && disposition == CREATE_NEW && is_temporary_path(name)) {
    remove_temporary_files();
  }
  return handle;
}

BOOL WINAPI move_watched(LPCWSTR from, LPCWSTR to, DWORD flags) {
  const bool temporary = is_temporary_path(from);
  if (temporary && clean_up_step == Step::before_rename) remove_temporary_files();
  const BOOL moved = real_calls().MoveFileExW(from, to, flags);
  const DWORD error = GetLastError();
  if (temporary && clean_up_step == Step::after_rename) remove_temporary_files();
  SetLastError(error);
  return moved;
}

TEST(WindowsTemporaryCleanUp, RemovesTheTemporaryFileOrNothingAtEachStep) {
  const std::pair<Step, bool> cases[] = {
      {Step::created, false}, {Step::before_rename, false}, {Step::after_rename, true}};
  for (const auto& [step, written] : cases) {
    SCOPED_TRACE(static_cast<int>(step));
    test::TempDir dir;
    dir.write("app.ini", "[S]\r\nk=old\r\n");
    dir.write("neighbour.ini", "[N]\r\nn=1\r\n");
    clean_up_step = step;
    platform::calls().CreateFileW = create_watched;
    platform::calls().MoveFileExW = move_watched;
    Edits edits;
    edits.write("S", "k", "new");
    auto applied = quillbox::apply(dir.file("app.ini"), edits);
    platform::calls() = real_calls();

    EXPECT_EQ(applied.has_value(), written);
    EXPECT_EQ(dir.read("app.ini"), written ? "[S]\r\nk=new\r\n" : "[S]\r\nk=old\r\n");
    EXPECT_EQ(dir.read("neighbour.ini"), "[N]\r\nn=1\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"app.ini", "neighbour.ini"}));
  }
}

}  // namespace
}  // namespace quillbox
