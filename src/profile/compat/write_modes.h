// The write modes of <quillbox/profile.h>: the numbers 0 to 10 that
// write_mode and replace_through_scratch take, each standing for a verb.
#pragma once

#include <quillbox/profile.h>

#include <cstdint>
#include <optional>
#include <quillbox/verbs.hpp>

namespace quillbox {

// The verb of a write mode; nullopt for a number that is no mode.
constexpr std::optional<Verb> verb_of_mode(std::int16_t mode) {
  switch (static_cast<WriteModeValue>(mode)) {
    case WriteModeValue::write:
      return Verb::write;
    case WriteModeValue::insert:
      return Verb::prepend;
    case WriteModeValue::append:
      return Verb::append;
    case WriteModeValue::quoted:
      return Verb::write_quoted;
    case WriteModeValue::blind:
      return Verb::write_blind;
    case WriteModeValue::pair:
      return Verb::write_pair;
    case WriteModeValue::comment_key:
      return Verb::comment_out;
    case WriteModeValue::delete_key:
      return Verb::remove;
    case WriteModeValue::delete_pair:
      return Verb::delete_pair;
    case WriteModeValue::comment_pair:
      return Verb::comment_pair;
    case WriteModeValue::delete_section:
      return Verb::remove_section;
  }
  return std::nullopt;
}

}  // namespace quillbox
