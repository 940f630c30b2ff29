// Batches of modern edits on any profile text: a batch that can be written
// gives a text that reads back as its last edit of each key meant, the
// same batch again changes nothing (where that can hold), a batch that
// changes nothing leaves every byte, and apply on a file gives what
// edit_text gives.
#include <quillbox/edits.hpp>
#include <quillbox/reading.hpp>

#include "fuzz_support.h"
#include "profile/line_syntax.h"

namespace {

using quillbox::Edits;
using quillbox::Request;
using quillbox::Verb;
using quillbox::fuzz::check;

void queue(Edits& edits, std::uint8_t choice, const std::string& section, const std::string& key,
           const std::string& value) {
  switch (choice % 8) {
    case 0:
      edits.set(section, key, value);
      break;
    case 1:
      edits.set(section, key, value, static_cast<std::uint8_t>(choice >> 5));
      break;
    case 2:
      edits.add(section, key, value);
      break;
    case 3:
      edits.unset(section, key);
      break;
    case 4:
      edits.unset_section(section);
      break;
    case 5:
      edits.comment(section, key);
      break;
    case 6:
      edits.uncomment(section, key);
      break;
    default:
      edits.set(section, key, value, quillbox::edit_flags::all);
      break;
  }
}

// A batch of sets, unsets and uncomments of distinct keys gives the same
// text again. (Where a batch adds lines, comments a key out, removes a
// section, or edits a key twice, a second run may rightly differ: an unset
// key that is set again goes after the section's last key line.)
bool repeats(const Edits& edits) {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Verb verb = edits[i].verb;
    if (verb == Verb::add || verb == Verb::comment || verb == Verb::unset_section) return false;
    for (std::size_t j = i + 1; j < edits.size(); ++j) {
      if (quillbox::names_equal(edits[j].section, edits[i].section) &&
          quillbox::names_equal(edits[j].key, edits[i].key)) {
        return false;
      }
    }
  }
  return true;
}

// The last edit of the batch that reaches this key decides what it reads.
void check_read_back(const Edits& edits, const quillbox::Profile& profile,
                     const std::string& text) {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Request e = edits[i];
    if (e.verb == Verb::unset_section) continue;
    bool last = true;
    for (std::size_t j = i + 1; j < edits.size(); ++j) {
      const Request later = edits[j];
      if (quillbox::names_equal(later.section, e.section) &&
          (later.verb == Verb::unset_section || quillbox::names_equal(later.key, e.key))) {
        last = false;
      }
    }
    if (!last) continue;
    std::optional<std::string_view> read = profile.value(e.section, e.key);
    const bool sets = (e.verb == Verb::set && (e.flags & quillbox::edit_flags::existing) == 0) ||
                      e.verb == Verb::add;
    if (sets)
      check(read == std::optional<std::string_view>(e.value), "a set reads back",
            quillbox::fuzz::quoted(text));
    if (e.verb == Verb::unset || e.verb == Verb::comment) {
      check(!read, "an unset or commented key is gone", quillbox::fuzz::quoted(text));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  Edits edits;
  const int count = input.byte() % 5 + 1;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t choice = input.byte();
    const std::string section = input.text();
    const std::string key = input.text();
    const std::string value = input.text();
    queue(edits, choice, section, key, value);
  }
  const std::string old_text = input.rest();
  quillbox::Result<quillbox::Edited> edited = quillbox::edit_text(old_text, edits);
  if (!edited) {
    check(edited.failure().kind() == quillbox::Error::refused, "only a refusal fails");
    return 0;
  }
  const std::string& text = edited->text;
  // A text that begins with a NUL beside an ASCII byte once lines are
  // added reads as UTF-16 without a mark: no longer the text edited.
  if (quillbox::fuzz::read_as_utf16(text) != quillbox::fuzz::read_as_utf16(old_text)) return 0;
  bool any = false;
  for (bool changed : edited->applied.changed) any = any || changed;
  if (!any) check(text == old_text, "no change keeps every byte", quillbox::fuzz::quoted(old_text));

  quillbox::Result<quillbox::Profile> profile =
      quillbox::Profile::parse(text, quillbox::Syntax::modern);
  check(static_cast<bool>(profile), "the result parses");
  check_read_back(edits, *profile, text);

  // Lines copied one by one take the first line's line end (as every
  // rewrite does), so a text that mixes them changes on each run.
  if (repeats(edits) && old_text.find('\r') == std::string::npos) {
    quillbox::Result<quillbox::Edited> again = quillbox::edit_text(text, edits);
    check(again && again->text == text, "the batch again changes nothing",
          quillbox::fuzz::quoted(text));
  }

  const std::string path = quillbox::fuzz::scratch_directory() + "/modern.ini";
  quillbox::fuzz::put_file(path, old_text);
  quillbox::Result<quillbox::Applied> applied = quillbox::apply(path, edits);
  check(applied && applied->results == edited->applied.results, "apply gives edit_text's results");
  check(quillbox::fuzz::get_file(path) == text, "apply gives edit_text's bytes",
        quillbox::fuzz::quoted(text));
  return 0;
}
