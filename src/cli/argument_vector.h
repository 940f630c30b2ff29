// The words of one command, gathered from the command line or from a
// response file (@filename, one word per line).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillbox::cli {

// The fixed roles of the seven slots.
enum class Slot : std::uint8_t {
  program = 0,
  command = 1,
  file = 2,     // the target file for merge
  section = 3,  // the source file for merge
  key = 4,
  value = 5,  // the element for the list commands
  data = 6,
};

inline constexpr std::size_t kSlotCount = 7;

struct ArgumentVector {
  std::array<std::optional<std::string>, kSlotCount> words;
  // Slots in use counted from slot 0, which counts even when it stays empty
  // (response file): the number of operands is always count - 2.
  std::int16_t count = 0;
  std::int16_t collected = 0;  // 1 once words were gathered
  // 0: go on to the command lookup; 1: help shown (no arguments); 5: the
  // response file could not be read.
  std::int16_t status = 0;
  // Slots whose command-line word is not text: Windows can hand over a
  // word that UTF-8 cannot carry (an unpaired surrogate). Such a word is
  // kept for messages, and no command takes it as a name or a value.
  std::array<bool, kSlotCount> not_text{};

  // The word of a slot as the engine takes it: nullptr for an empty slot.
  const char* text(Slot slot) const;
  // The same word as a view up to its first NUL; empty for an empty slot.
  std::string_view view(Slot slot) const;
};

// Fills the vector from the command line (or the response file that argv[1]
// names as @filename) and sets its status; with no argument at all it shows
// the help pages instead. not_text[i]: argv[i] is not text (absent entries
// are text); a response file named by such a word cannot be opened.
// Returns the vector.
ArgumentVector& collect_arguments(int argc, char** argv, ArgumentVector& vector,
                                  const std::vector<bool>& not_text = {});

// Copies argv[0..6] into the slots; later words are dropped. Returns 0.
std::int16_t collect_command_line(int argc, char** argv, ArgumentVector& vector);

// Takes up to six words, one per line, into slots 1-6: lines beginning with
// ';' are skipped, every other line is taken whole. Returns 0, or 5 after
// writing a message when the file cannot be opened or read.
std::int16_t read_response_file(std::string_view name, ArgumentVector& vector);

// Empties slots 0 to count - 1 and sets count to 0.
void free_arguments(ArgumentVector& vector);

}  // namespace quillbox::cli
