// The outcome of a Quillbox call: a value, or the reason there is none.
#pragma once

#include <stdexcept>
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

// Thrown by Result::value() when the result holds an error.
class BadResultAccess : public std::logic_error {
 public:
  explicit BadResultAccess(Error error)
      : std::logic_error("quillbox: result holds an error"), error_(error) {}
  Error error() const { return error_; }

 private:
  Error error_;
};

template <class T>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, error) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return checked(); }
  const T& value() const& { return const_cast<Result*>(this)->checked(); }
  T&& value() && { return std::move(checked()); }

  T& operator*() & { return *std::get_if<0>(&state_); }
  const T& operator*() const& { return *std::get_if<0>(&state_); }
  T* operator->() { return std::get_if<0>(&state_); }
  const T* operator->() const { return std::get_if<0>(&state_); }

  // The reason; meaningful only when !has_value().
  Error error() const { return has_value() ? Error::io : *std::get_if<1>(&state_); }

 private:
  T& checked() {
    if (!has_value()) throw BadResultAccess(error());
    return *std::get_if<0>(&state_);
  }

  std::variant<T, Error> state_;
};

}  // namespace quillbox
