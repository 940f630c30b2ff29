// Temporary files and the signals of the program that uses the library.
//
// A write (apply(), and every function of <quillbox/profile.h> that changes
// a profile) puts the new contents in a private temporary file beside the
// profile. Where the file system allows it (O_TMPFILE on Linux) that file
// has no name until it replaces the profile, and nothing stays behind when
// the process dies; on Windows the system deletes it when the process ends.
// Elsewhere (file systems without O_TMPFILE, such as sshfs or bindfs) it is
// a hidden file, ".quillbox-" and 16 hexadecimal digits, which stays when
// the process ends in the middle of the write.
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
// On Windows there is nothing to remove: the function does nothing there.
#pragma once

namespace quillbox {

// Removes the named temporary file of every write of this process that is
// under way, on any thread, and no other file (a child made by fork() leaves
// those of its parent's writes alone). It is async-signal-safe on
// POSIX systems: it allocates nothing, takes no lock, keeps errno, and may
// be called from a signal handler on any thread, also one that interrupted
// a write. It returns at once, except when a write on another thread is
// creating its temporary file at that very moment: it waits for that
// creation, 2 s at most in all (a FUSE file system under load answers
// slowly).
//
// Meant for a program that is about to end: once it has begun, no write of
// the process gives a temporary file a name any more, so that none comes
// into being behind it while the handler ends the program. A write that
// needs one (every write where the file system has no O_TMPFILE, and every
// rewrite of a profile, whose unnamed file takes a name for the moment
// before its rename) fails with Error::io ("the program is ending and has
// removed its temporary files", or 0 from the functions of
// <quillbox/profile.h>) and changes nothing. Reads work as before, and so
// do the writes of a child that fork() makes afterwards. A write whose
// temporary file it removed fails when it goes on and leaves its profile as
// it was, unless its new contents had already replaced the profile; a
// write that was creating its file at that moment removes it itself.
//
// Up to 256 writes of one process hold a named temporary file at once. A
// write beyond that waits for one of them to end, as long as it waits for a
// profile's lock (10 s); then it fails with Error::io ("too many writes
// under way") and changes nothing. Writes with an unnamed temporary file
// never wait for named ones.
void remove_temporary_files() noexcept;

}  // namespace quillbox
