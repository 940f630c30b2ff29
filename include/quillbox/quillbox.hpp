// Quillbox's C++ interface: read profiles (INI files) and change them with
// batches of edits, each batch one locked, atomic, crash-safe replacement.
//
//   auto profile = quillbox::Profile::load("app.ini");
//   if (profile) for (auto section : profile->sections()) ...
//   quillbox::Edits edits;
//   edits.write("Colors", "Width", "12").remove("Colors", "Old");
//   auto applied = quillbox::apply("app.ini", edits);
//
// No globals, no out-parameters: results come back as Result<T>. The library
// installs no signal handler: a program that wants temporary files removed
// when a signal ends it calls remove_temporary_files() from its handler.
#pragma once

#include <quillbox/carry_out.hpp>
#include <quillbox/edits.hpp>
#include <quillbox/file_name.hpp>
#include <quillbox/reading.hpp>
#include <quillbox/result.hpp>
#include <quillbox/temporary_files.hpp>
#include <quillbox/utf8_path.hpp>
#include <quillbox/verbs.hpp>
