// The launcher on Windows: CreateProcessW with a command line that the C
// runtime's parser takes back apart into the same words, no console,
// standard streams through pipes or NUL, and a time limit enforced by
// TerminateProcess.
// What only POSIX has (users and groups, an address-space limit, sessions,
// /dev/full, a program without argv[0], an input descriptor of the caller,
// the peak-memory meter) is refused with std::invalid_argument. An output
// descriptor of the caller is a descriptor of the C runtime (_open_osfhandle).
#include <io.h>
#include <windows.h>

#include <cwchar>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/program_launch.h"
#include "support/windows_text.h"

namespace quillbox::test {
namespace {

// Owns one handle; null and INVALID_HANDLE_VALUE both stand for none.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() { reset(); }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.release();
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  void reset() {
    if (valid()) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// One standard stream of the child: the end it inherits (none for a
// closed stream) and the end this process keeps for a pipe.
struct Stream {
  OwnedHandle child_end;
  OwnedHandle parent_end;
};

struct Streams {
  Stream in;
  Stream out;
  Stream err;
};

SECURITY_ATTRIBUTES inheritable() {
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.bInheritHandle = TRUE;
  return attributes;
}

OwnedHandle null_device(DWORD access) {
  SECURITY_ATTRIBUTES attributes = inheritable();
  HANDLE handle = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("NUL");
  return OwnedHandle(handle);
}

// A pipe whose child end is inherited; child_reads tells its direction.
Stream pipe_stream(bool child_reads) {
  SECURITY_ATTRIBUTES attributes = inheritable();
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &attributes, 0)) throw std::runtime_error("CreatePipe");
  Stream stream;
  stream.child_end = OwnedHandle(child_reads ? read_end : write_end);
  stream.parent_end = OwnedHandle(child_reads ? write_end : read_end);
  SetHandleInformation(stream.parent_end.get(), HANDLE_FLAG_INHERIT, 0);
  return stream;
}

// The file of the caller's descriptor, inherited through a copy of its
// handle.
Stream caller_descriptor(int descriptor) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  HANDLE copy = nullptr;
  if (handle == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    throw std::invalid_argument("not a descriptor of this process");
  }
  Stream stream;
  stream.child_end = OwnedHandle(copy);
  return stream;
}

Stream open_output(OutputTarget target, int descriptor) {
  Stream stream;
  switch (target) {
    case OutputTarget::capture:
      return pipe_stream(false);
    case OutputTarget::discard:
      stream.child_end = null_device(GENERIC_WRITE);
      return stream;
    case OutputTarget::closed:
      return stream;
    case OutputTarget::descriptor:
      return caller_descriptor(descriptor);
    case OutputTarget::full:
    case OutputTarget::closed_early:
      break;
  }
  throw std::invalid_argument("this output target is not supported on Windows");
}

Stream open_input(const Launch& run) {
  if (run.input) return pipe_stream(true);
  Stream stream;
  stream.child_end = null_device(GENERIC_READ);
  return stream;
}

void refuse_what_only_posix_has(const Launch& run) {
  const bool posix_only = run.empty_argument_vector || run.user || run.group ||
                          !run.supplementary_groups.empty() || run.address_space_limit_kb ||
                          run.input_descriptor >= 0 || run.new_session || run.measure_memory ||
                          !run.ignored_signals.empty() || run.file_size_limit_bytes;
  if (posix_only) throw std::invalid_argument("a field of Launch that only POSIX has");
}

// A word after argv[0], quoted so that the C runtime gives it back as it
// is: backslashes stand for themselves except before a quote, where each
// pair gives one and an odd one escapes the quote.
void append_word(std::wstring& line, const std::wstring& word) {
  line += L' ';
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += word;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

// argv[0], which the C runtime splits at quotes alone: it cannot hold one.
std::wstring first_word(const std::wstring& word) {
  if (word.find(L'"') != std::wstring::npos) {
    throw std::invalid_argument("argv[0] cannot hold a quote on Windows");
  }
  if (!word.empty() && word.find_first_of(L" \t") == std::wstring::npos) return word;
  return L'"' + word + L'"';
}

// The program's path as a user types it at a prompt: without ".exe".
std::wstring typed_name(const std::wstring& program) {
  const std::wstring suffix = L".exe";
  if (program.size() > suffix.size() &&
      CompareStringOrdinal(program.c_str() + program.size() - suffix.size(), -1, suffix.c_str(), -1,
                           TRUE) == CSTR_EQUAL) {
    return program.substr(0, program.size() - suffix.size());
  }
  return program;
}

std::wstring command_line(const Launch& run) {
  std::wstring line =
      first_word(run.argv0 ? wide_text(*run.argv0) : typed_name(windows_path(run.program)));
  for (const std::string& arg : run.args) append_word(line, wide_word(arg));
  return line;
}

std::wstring name_of(const std::wstring& entry) {
  // Entries such as "=C:=C:\dir" begin with their "=".
  return entry.substr(0, entry.find(L'=', 1));
}

bool same_name(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The environment block of the child; empty when it simply inherits ours.
std::wstring environment_block(const Launch& run) {
  if (run.inherit_environment && run.environment.empty()) return {};
  std::vector<std::wstring> extra;
  for (const std::string& entry : run.environment) extra.push_back(wide_text(entry));
  std::wstring block;
  if (run.inherit_environment) {
    wchar_t* ours = GetEnvironmentStringsW();
    for (const wchar_t* entry = ours; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring name = name_of(entry);
      bool replaced = false;
      for (const std::wstring& added : extra)
        replaced = replaced || same_name(name, name_of(added));
      if (!replaced) block.append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(ours);
  }
  for (const std::wstring& added : extra) block.append(added).push_back(L'\0');
  if (block.empty()) block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// Inheritable handles exist only while this lock is held, so that a child
// started on another thread cannot inherit the pipes of this one (which
// would keep them open after this child has ended).
std::mutex spawning;

// Starts the program with the child ends of the streams, which are closed
// here once the child has them.
OwnedHandle spawn(const Launch& run, Streams& streams) {
  std::wstring program = windows_path(run.program);
  std::wstring line = command_line(run);
  std::wstring environment = environment_block(run);
  std::wstring directory = windows_path(run.directory);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = streams.in.child_end.get();
  startup.hStdOutput = streams.out.child_end.get();
  startup.hStdError = streams.err.child_end.get();
  PROCESS_INFORMATION process{};
  // Without a console, as under CI, also where the tests run in one: a
  // program with a console writes to a pipe in the console's code page.
  // The tests of a console start the program through a console host.
  const DWORD flags = CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS;
  const BOOL started =
      CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                     environment.empty() ? nullptr : environment.data(),
                     directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  const DWORD error = GetLastError();
  streams.in.child_end.reset();
  streams.out.child_end.reset();
  streams.err.child_end.reset();
  if (!started) throw std::runtime_error("CreateProcessW failed: " + std::to_string(error));
  CloseHandle(process.hThread);
  return OwnedHandle(process.hProcess);
}

// Reads the pipe to its end on a thread of its own, so that neither output
// pipe can fill while the other is read.
std::thread drain(OwnedHandle& pipe, std::string& text) {
  if (!pipe.valid()) return {};
  return std::thread([&pipe, &text] {
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(pipe.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) {
      text.append(chunk, got);
    }
    pipe.reset();
  });
}

// Writes the input on a thread of its own and closes the pipe after it.
std::thread feed(OwnedHandle& pipe, const std::string& input) {
  if (!pipe.valid()) return {};
  return std::thread([&pipe, &input] {
    std::size_t sent = 0;
    while (sent < input.size()) {
      const std::size_t left = input.size() - sent;
      const DWORD piece = left > 65536 ? 65536 : static_cast<DWORD>(left);
      DWORD put = 0;
      if (!WriteFile(pipe.get(), input.data() + sent, piece, &put, nullptr) || put == 0) break;
      sent += put;
    }
    pipe.reset();
  });
}

// Waits for the process; past the limit, ends it. Closes the handle.
Outcome reap(OwnedHandle process, std::optional<double> limit_seconds) {
  Outcome outcome;
  DWORD wait = INFINITE;
  if (limit_seconds) wait = static_cast<DWORD>(*limit_seconds * 1000);
  if (WaitForSingleObject(process.get(), wait) == WAIT_TIMEOUT) {
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), INFINITE);
    outcome.timed_out = true;
    return outcome;
  }
  DWORD code = 0;
  if (GetExitCodeProcess(process.get(), &code)) outcome.status = static_cast<int>(code);
  return outcome;
}

OutputTarget unread(OutputTarget target) {
  return target == OutputTarget::capture ? OutputTarget::discard : target;
}

OwnedHandle spawn_with_streams(const Launch& run, Streams& streams) {
  std::lock_guard<std::mutex> held(spawning);
  streams.in = open_input(run);
  streams.out = open_output(run.out, run.out_descriptor);
  streams.err = open_output(run.err, run.err_descriptor);
  return spawn(run, streams);
}

}  // namespace

Outcome launch(const Launch& run) {
  refuse_what_only_posix_has(run);
  Streams streams;
  OwnedHandle process = spawn_with_streams(run, streams);
  const std::string input = run.input.value_or("");
  std::string out;
  std::string err;
  std::thread feeder = feed(streams.in.parent_end, input);
  std::thread out_reader = drain(streams.out.parent_end, out);
  std::thread err_reader = drain(streams.err.parent_end, err);
  Outcome outcome = reap(std::move(process), run.time_limit_seconds);
  for (std::thread* thread : {&feeder, &out_reader, &err_reader}) {
    if (thread->joinable()) thread->join();
  }
  outcome.out = std::move(out);
  outcome.err = std::move(err);
  return outcome;
}

Process start(const Launch& run) {
  refuse_what_only_posix_has(run);
  Launch quiet = run;
  quiet.out = unread(run.out);
  quiet.err = unread(run.err);
  quiet.input.reset();
  Streams streams;
  return spawn_with_streams(quiet, streams).release();
}

Outcome finish(Process process, std::optional<double> time_limit_seconds) {
  return reap(OwnedHandle(process), time_limit_seconds);
}

std::optional<uid_t> unprivileged_user() {
  return std::nullopt;
}

}  // namespace quillbox::test
