// Quillbox's C++ interface: read profiles (INI files) and change them with
// batches of edits, each batch one locked, atomic, crash-safe replacement.
//
//   auto profile = quillbox::Profile::load("app.ini");
//   if (profile) for (auto section : profile->sections()) ...
//   quillbox::Edits edits;
//   edits.write("Colors", "Width", "12").remove("Colors", "Old");
//   auto applied = quillbox::apply("app.ini", edits);
//
// One door for each job. Reading: Profile, value and value<T>, read_lines
// and the visit_ functions (<quillbox/reading.hpp>). Changing: Edits with
// apply, edit_text for a text in memory, merge and clean_up
// (<quillbox/edits.hpp>). Every function names its file by a FileName
// (<quillbox/file_name.hpp>): UTF-8 text or a std::filesystem::path.
//
// No globals, no out-parameters: results come back as Result<T>, whose
// failure names the file and the system's reason.
//
// A good citizen of the program that uses it, the library changes nothing
// of the process: no umask, no signal handler, no signal mask, no global
// setting. Every function of this interface may be called from several
// threads at once, on one profile or on many: writers of one profile take
// turns through its lock, and each call keeps its state to itself.
// Memory that runs out becomes Error::out_of_memory, with the profile as it
// was. A program that wants temporary files removed when a signal ends it
// calls remove_temporary_files() from its handler. (The older functions of
// <quillbox/profile.h> are not reentrant: their write_mode and
// section_dump_flag are process-wide, as that interface defines them.)
#pragma once

#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>
#include <quillbox/reading.hpp>
#include <quillbox/result.hpp>
#include <quillbox/syntax.hpp>
#include <quillbox/temporary_files.hpp>
#include <quillbox/verbs.hpp>
