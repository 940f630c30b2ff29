// The operands of one command in their places, as its function takes them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_words.h"

namespace quillbox::cli {

class Operands {
 public:
  // The first `taken` operands of the command words; the places after them
  // stay empty, so that words a command does not take never change what it
  // does or gives.
  Operands(const CommandWords& command, std::size_t taken) {
    for (std::size_t i = 0; i < taken && i < places_.size(); ++i) places_[i] = command.word(1 + i);
  }

  // Every word after the command word, for a command that reads options and
  // its operands itself.
  explicit Operands(const CommandWords& command)
      : words_(std::span<const std::string>(command.words).subspan(command.words.empty() ? 0 : 1)),
        all_text_(std::find(command.not_text.begin(), command.not_text.end(), true) ==
                  command.not_text.end()) {}

  std::span<const std::string> words() const { return words_; }
  // Is every word text (see CommandWords::not_text)?
  bool all_text() const { return all_text_; }

  std::string_view file() const { return places_[0]; }  // the profile; merge's target
  std::string_view section() const { return places_[1]; }
  std::string_view source() const { return places_[1]; }  // merge's source profile
  std::string_view key() const { return places_[2]; }
  std::string_view value() const { return places_[3]; }  // the element of the list commands
  std::string_view data() const { return places_[4]; }   // replace_in_list's new element

  // A value read from standard input takes the value's place.
  void set_value(std::string_view value) { places_[3] = value; }

  // The place of the value among the command words (after the command word).
  static constexpr std::size_t kValueWord = 4;

 private:
  std::array<std::string_view, kMostWords - 1> places_{};
  std::span<const std::string> words_;
  bool all_text_ = true;
};

}  // namespace quillbox::cli
