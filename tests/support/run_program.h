// Runs the built quillbox program in a child process, for command-line tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillbox::test {

struct ProgramResult {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  int signal = 0;   // the signal that ended it, if any
  std::string out;
  std::string err;
};

struct ProgramRun {
  std::vector<std::string> args;           // the words after the program path
  std::optional<std::string> input;        // standard input; nullopt = /dev/null
  std::string directory;                   // working directory; empty = inherit
  std::string program = QUILLBOX_PROGRAM;  // the file that is executed
  std::optional<std::string> argv0;        // argv[0]; nullopt = `program`
};

// Runs the program to its end and collects its output and status.
ProgramResult run_program(const ProgramRun& run);

// A fresh temporary directory, removed with its contents at the end of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& contents) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names of the entries in the directory, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

}  // namespace quillbox::test
