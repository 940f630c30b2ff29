// The outcome of a Quillbox call: a value, or why there is none.
//
// A failure carries its kind (Error), the file it concerns, the system's
// error code where the system gave the reason (errno on POSIX systems, the
// Windows error on Windows, as a std::error_code), and a message built from
// them, such as "cannot replace 'app.ini': Permission denied".
//
// A message is one line of text that can go to a terminal or a log as it
// is: the file name or word it repeats is shown through escape_controls(),
// so that no name can end the line, forge another one or act on the
// terminal. The names that the calls take and give stay as they were
// given; only their copy in the message is escaped.
#pragma once

#include <cassert>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <variant>

namespace quillbox {

enum class Error {
  missing,        // the profile does not exist
  unreadable,     // it exists but cannot be opened or read
  refused,        // it may not be changed so, or an edit's text can never be written
  locked,         // another writer held it for the whole wait
  io,             // writing, flushing or replacing it failed; it is unchanged
  out_of_memory,  // memory ran out on the way; the profile is unchanged
};

// The kind in a word or two: "missing", "unreadable", "refused", "locked",
// "io", "out of memory".
constexpr std::string_view to_string(Error error) {
  switch (error) {
    case Error::missing:
      return "missing";
    case Error::unreadable:
      return "unreadable";
    case Error::refused:
      return "refused";
    case Error::locked:
      return "locked";
    case Error::io:
      return "io";
    case Error::out_of_memory:
      return "out of memory";
  }
  return "io";
}

// A name or word as a message shows it: each control character escaped,
// every other byte kept. Tab, line feed and carriage return become \t, \n
// and \r; every other byte below 0x20, DEL (0x7F), each byte of a C1
// control (U+0080 to U+009F, in UTF-8 the bytes C2 80 to C2 9F) and a byte
// 0x80 to 0x9F that belongs to no UTF-8 character become \x and two
// lower-case hexadecimal digits ("\x1b"). A backslash stays a backslash,
// so that a Windows path reads as it was typed: in a message "\n" is a line
// feed of the name or a backslash followed by "n".
//   escape_controls("a\nb\x1b[2J") == "a\\nb\\x1b[2J"
std::string escape_controls(std::string_view text);

// A failure: its kind, its message, and the system's code where the system
// gave the reason (empty otherwise). The message of a failure that the
// library makes shows its file name escaped; one made by a caller is kept
// as the caller gave it.
class Failure {
 public:
  Failure(Error kind, std::string message, std::error_code cause = {})
      : kind_(kind), message_(std::move(message)), cause_(cause) {}

  Error kind() const { return kind_; }
  const std::string& message() const { return message_; }
  std::error_code system_error() const { return cause_; }

 private:
  Error kind_;
  std::string message_;
  std::error_code cause_;
};

// Thrown by Result::value() when the result holds a failure.
class BadResultAccess : public std::logic_error {
 public:
  explicit BadResultAccess(const Failure& failure)
      : std::logic_error("quillbox: " + failure.message()), error_(failure.kind()) {}
  Error error() const { return error_; }

 private:
  Error error_;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}
  // A failure of that kind, whose message is the kind.
  Result(Error error) : Result(Failure(error, std::string(to_string(error)))) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return checked(); }
  const T& value() const& { return const_cast<Result*>(this)->checked(); }
  T&& value() && { return std::move(checked()); }

  // The value, or `fallback` when there is none.
  template <class U>
  T value_or(U&& fallback) const& {
    return has_value() ? **this : static_cast<T>(std::forward<U>(fallback));
  }
  template <class U>
  T value_or(U&& fallback) && {
    return has_value() ? std::move(**this) : static_cast<T>(std::forward<U>(fallback));
  }

  // The value; the result must hold one.
  T& operator*() & { return *std::get_if<0>(&state_); }
  const T& operator*() const& { return *std::get_if<0>(&state_); }
  T* operator->() { return std::get_if<0>(&state_); }
  const T* operator->() const { return std::get_if<0>(&state_); }

  // The failure's kind, message and system code; the result must hold a
  // failure (asking a result that holds a value is a fault of the caller).
  Error error() const { return failure().kind(); }
  const std::string& message() const { return failure().message(); }
  std::error_code system_error() const { return failure().system_error(); }
  const Failure& failure() const {
    assert(!has_value() && "quillbox: error() asked of a result that holds a value");
    return *std::get_if<1>(&state_);
  }

 private:
  T& checked() {
    if (!has_value()) throw BadResultAccess(failure());
    return *std::get_if<0>(&state_);
  }

  std::variant<T, Failure> state_;
};

}  // namespace quillbox
