// Temporary files and the signals of the program that uses the library.
//
// A write (apply(), and every function of <quillbox/profile.h> that changes
// a profile) puts the new contents in a private temporary file beside the
// profile. Where the file system allows it (O_TMPFILE on Linux) that file
// has no name until it replaces the profile, and nothing stays behind when
// the process dies. Elsewhere (file systems without it, such as sshfs or
// bindfs, and on Windows) it is a hidden file, ".quillbox-" and 16
// hexadecimal digits, which stays when the process ends in the middle of the
// write.
//
// The library installs no signal handler and changes no signal mask. A
// program that wants those files removed when a signal ends it calls
// remove_temporary_files() from its own handler and then ends as the signal
// would:
//
//   void on_terminate(int signal_number) {
//     quillbox::remove_temporary_files();
//     signal(signal_number, SIG_DFL);
//     raise(signal_number);
//   }
//
// On Windows it calls it from its console control handler
// (SetConsoleCtrlHandler), which runs on a thread of its own.
#pragma once

namespace quillbox {

// Removes the named temporary file of every write of this process that is
// under way, on any thread, and no other file (a child made by fork() leaves
// those of its parent's writes alone). It is async-signal-safe on
// POSIX systems: it allocates nothing, takes no lock, keeps errno, and may
// be called from a signal handler on any thread, also one that interrupted
// a write. It returns at once, except when a write is creating its
// temporary file at that very moment: it waits for that creation, 100 ms at
// most.
//
// Meant for a program that is about to end. A write whose temporary file it
// removed fails when it goes on (Error::io, or 0 from the functions of
// <quillbox/profile.h>) and leaves its profile as it was, unless its new
// contents had already replaced the profile; a write that was creating its
// file at that moment removes it itself. Writes with an unnamed temporary
// file, and later writes, work as before.
//
// Up to 256 writes of one process may hold a named temporary file at once;
// a write beyond that fails with Error::io and changes nothing.
void remove_temporary_files() noexcept;

}  // namespace quillbox
