#include "profile/batch/section_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "profile/core/edit_rules.h"
#include "profile/core/verb_traits.h"
#include "profile/core/write_texts.h"
#include "profile/line_syntax.h"

namespace quillbox {
namespace {

// Can a key line hold the key? Key names of key lines do not begin with a
// blank. The empty key is the name of the lines that begin with "=".
bool findable(std::string_view key) {
  return key.empty() || !is_blank(key.front());
}

// The key name of the line "key=value": the key without its leading blanks.
std::string_view name_in_key(std::string_view key) {
  return key.substr(first_non_blank(key));
}

// The class of a line as classify_line gives it and, for a key line, its
// key name as key_name_of gives it, from one look for the "=".
LineClass classify(std::string_view line, std::string_view& name) {
  if (line.empty()) return LineClass::other;
  if (line.front() == '[') return LineClass::section_header;
  if (line.front() == ';') return LineClass::comment;
  const void* equals = std::memchr(line.data(), '=', line.size());
  if (equals == nullptr) return LineClass::other;
  // "=" is no blank: the first non-blank byte stands at or before it.
  name = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(equals) - line.data()));
  name.remove_prefix(first_non_blank(name));
  return LineClass::key;
}

// A bit for the first letter of a name, A-Z folded, and one of its own for
// the empty name: names whose bits differ are not equal.
std::uint64_t letter_bit(std::string_view name) {
  if (name.empty()) return std::uint64_t{1} << ('=' & 63);
  return std::uint64_t{1} << (static_cast<unsigned char>(fold_letter(name.front())) & 63);
}

void append_line(std::string& out, std::string_view line) {
  out.append(line).push_back('\n');
}

// A rebuilt list holds the old value and texts that may be written; a NUL
// byte of the old value would cut the value of the write that stores it.
bool unwritable(std::string_view value) {
  return value.find_first_of(std::string_view("\n\x1a\0", 3)) != std::string_view::npos;
}

}  // namespace

std::optional<RebuiltList> rebuilt_value(const Request& edit, ListOrigin origin,
                                         std::string_view value) {
  std::string_view element = edit.value;
  std::optional<std::string_view> list;
  if (origin == ListOrigin::key_value) list = value;
  if (origin == ListOrigin::element) {
    if (breaks_line(element)) return std::nullopt;
    list = element;
  }
  RebuiltList rebuilt = rebuild_list(edit.verb, list, element, edit.data);
  if (rebuilt.count == 0 || unwritable(rebuilt.value)) return std::nullopt;
  return rebuilt;
}

std::int16_t list_result(const RebuiltList& rebuilt) {
  return rebuilt.value.empty() ? std::int16_t{0} : saturate(rebuilt.count);
}

bool SectionRun::carry_out(std::string& lines, bool last, const EditSource& edits,
                           const std::vector<EditRange>& run, EditResults& results) {
  queued_.clear();
  for (EditRange range : run) {
    for (std::size_t i = range.begin; i < range.end; ++i) {
      queued_.push_back({i, edits.edit(i), nullptr});
    }
  }
  start(lines);
  bool wrote = false;
  for (const Queued& queued : queued_) {
    const Request& edit = queued.edit;
    if (!traits_of(edit.verb).is_list_edit) {
      // The write replaces the whole value of a held list.
      if (queued.key != nullptr) queued.key->list = kNone;
      write(queued, edit.value);
      results.set(queued.index, saturate(edit.value.size()));
      results.mark_changed(queued.index);
      wrote = true;
      continue;
    }
    if (keeps_list(queued)) {
      carry_out_list(queued, results, wrote);
      continue;
    }
    if (queued.key != nullptr) write_list(*queued.key);
    // A missing key, or one with an empty value, reads as the element.
    std::optional<std::string_view> found = value(queued.key);
    std::optional<RebuiltList> rebuilt = found && !found->empty()
                                             ? rebuilt_value(edit, ListOrigin::key_value, *found)
                                             : rebuilt_value(edit, ListOrigin::element);
    results.set(queued.index, 0);
    if (!rebuilt) continue;
    write(queued, rebuilt->value);
    results.set(queued.index, list_result(*rebuilt));
    results.mark_changed(queued.index);
    wrote = true;
  }
  if (!wrote) return false;
  write_lists();
  write_text(last, out_);
  lines.swap(out_);
  return true;
}

void SectionRun::start(std::string_view text) {
  text_ = text;
  // With room for every key, the keys do not move while they are added.
  keys_.reset(queued_.size());
  std::uint64_t first_letters = 0;
  for (Queued& queued : queued_) {
    std::string_view key = queued.edit.key;
    if (!findable(key)) continue;
    queued.key = keys_.try_emplace(key, RunKey{}).first;
    first_letters |= letter_bit(key);
  }
  lines_.clear();
  while (!text.empty()) {
    const void* feed = std::memchr(text.data(), '\n', text.size());
    std::size_t size = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data());
    Line& line = lines_.emplace_back(Line{text.substr(0, size), LineClass::other, nullptr});
    text.remove_prefix(size + 1);
    std::string_view name;
    line.kind = classify(line.text, name);
    if (line.kind != LineClass::key || lines_.size() == 1) continue;
    // Most key lines of a section hold keys that the run does not write.
    if ((first_letters & letter_bit(name)) == 0) continue;
    RunKey* found = keys_.find(name);
    if (found == nullptr || found->line != kNone) continue;
    found->line = lines_.size() - 1;
    line.key = found;
  }
  texts_.clear();
  added_.clear();
  lists_used_ = 0;
  reach_ = 0;
  to_end_ = false;
}

// Can the value that a list edit writes be kept as its list? Not for keys
// that no key line can hold.
bool SectionRun::keeps_list(const Queued& queued) {
  return queued.key != nullptr;
}

// A list edit of a key that a key line can hold, carried out on the list
// that the key's value holds, kept from one list edit of the key to the
// next.
void SectionRun::carry_out_list(const Queued& queued, EditResults& results, bool& wrote) {
  HeldList& held = held_list(*queued.key, queued.edit.value);
  // A list read from the element puts the element into the profile.
  bool breaks = held.from_element && held.last_write == nullptr && breaks_line(queued.edit.value);
  std::optional<ElementList::Written> written;
  if (!breaks) written = edit_list(queued.edit, held.elements);
  if (!written) {
    results.set(queued.index, 0);
    // A key without a value still has none: the next edit starts from its own element.
    if (held.last_write == nullptr && held.from_element) queued.key->list = kNone;
    return;
  }
  // The line takes its place now and its text once the run ends.
  if (held.last_write == nullptr) write(queued, {});
  held.last_write = &queued;
  results.set(queued.index, written->empty_value ? std::int16_t{0} : saturate(written->count));
  results.mark_changed(queued.index);
  wrote = true;
}

std::optional<ElementList::Written> SectionRun::edit_list(const Request& edit,
                                                          ElementList& list) const {
  switch (edit.verb) {
    case Verb::add_to_list:
      return list.add(edit.value);
    case Verb::remove_from_list:
      return list.remove(edit.value);
    case Verb::replace_in_list:
      return list.replace(edit.value, edit.data);
    case Verb::write:
    case Verb::write_quoted:
    case Verb::write_blind:
    case Verb::prepend:
    case Verb::append:
    case Verb::write_pair:
    case Verb::delete_pair:
    case Verb::comment_pair:
    case Verb::comment_out:
    case Verb::remove:
    case Verb::remove_section:
    case Verb::read:
    case Verb::read_section:
    case Verb::list_sections:
    case Verb::list_keys:
    case Verb::clean_up:
    case Verb::merge:
      break;  // no list edit
  }
  return std::nullopt;
}

// The list that the key holds for the next edit: the one held, unless the
// value that it wrote is empty; else the key's value, or the element
// itself when the key is missing or its value empty.
SectionRun::HeldList& SectionRun::held_list(RunKey& key, std::string_view element) {
  std::size_t slot = key.list;
  if (slot != kNone) {
    if (!lists_[slot].elements.empty_value()) return lists_[slot];
    write_list(key);
  } else {
    if (lists_used_ == lists_.size()) lists_.emplace_back();
    slot = lists_used_++;
  }
  key.list = slot;
  HeldList& held = lists_[slot];
  std::optional<std::string_view> found = value(&key);
  held.from_element = !found || found->empty();
  // The stored texts move as they grow: the list keeps a copy of its own.
  held.value.assign(held.from_element ? element : *found);
  held.elements.assign(held.value);
  held.last_write = nullptr;
  return held;
}

// Gives the key's line the value of the list it holds, and lets go of it.
void SectionRun::write_list(RunKey& key) {
  if (key.list == kNone) return;
  HeldList& held = lists_[key.list];
  key.list = kNone;
  if (held.last_write != nullptr) write(*held.last_write, held.elements.value());
}

void SectionRun::write_lists() {
  for (Queued& queued : queued_) {
    if (queued.key != nullptr) write_list(*queued.key);
  }
}

// The value of the first key line holding the key, as a reader finds it.
std::optional<std::string_view> SectionRun::value(const RunKey* key) const {
  if (key == nullptr) return std::nullopt;
  if (key->line != kNone)
    return value_of(key->replaced ? stored(key->text) : lines_[key->line].text);
  if (key->added == kNone) return std::nullopt;
  return value_of(stored(added_[key->added]));
}

// The plain write of key=value.
void SectionRun::write(const Queued& queued, std::string_view value) {
  std::string_view key = queued.edit.key;
  if (RunKey* old = queued.key) {
    if (old->line != kNone) {
      std::string_view line = lines_[old->line].text;
      std::size_t indent = first_non_blank(line);
      old->text =
          store(key, value, static_cast<std::size_t>(line.data() - text_.data()), indent, false);
      old->replaced = true;
      reach_ = std::max(reach_, old->line);
      return;
    }
    if (old->added != kNone) {
      StoredText& line = added_[old->added];
      line = store(key, value, line.start, first_non_blank(stored(line)), true);
      to_end_ = true;
      return;
    }
  }
  added_.push_back(store(key, value, 0, 0, false));
  to_end_ = true;
  // Later writes find the line by its key name, which is not the key
  // itself when that begins with blanks.
  RunKey* named = queued.key != nullptr ? queued.key : keys_.find(name_in_key(key));
  if (named != nullptr && named->added == kNone) named->added = added_.size() - 1;
}

// A new key line, "indent key=value", kept after the texts before it. The
// indent is a piece of the old section text, or of the store itself.
SectionRun::StoredText SectionRun::store(std::string_view key, std::string_view value,
                                         std::size_t indent_start, std::size_t indent_size,
                                         bool indent_in_store) {
  std::size_t start = texts_.size();
  std::size_t size = indent_size + key.size() + 1 + value.size();
  texts_.resize(start + size);
  // Sized first: the indent does not move while it is copied.
  const char* indent = (indent_in_store ? texts_.data() : text_.data()) + indent_start;
  char* line = texts_.data() + start;
  std::memcpy(line, indent, indent_size);
  line += indent_size;
  std::memcpy(line, key.data(), key.size());
  line += key.size();
  *line++ = '=';
  if (!value.empty()) std::memcpy(line, value.data(), value.size());
  return {start, size};
}

// The section's new lines. Old lines that stay as they are, in a row, are
// copied as one piece of the old text.
void SectionRun::write_text(bool last, std::string& out) const {
  out.clear();
  // Room for every line, and for the empty line that a section added after
  // this one puts at its end.
  out.reserve(text_.size() + texts_.size() + added_.size() + 1);
  std::size_t walked = to_end_ ? lines_.size() : reach_ + 1;
  std::size_t held = 0;
  OldLines copied(text_, out);
  copied.add(lines_.front().text);
  for (std::size_t i = 1; i < walked; ++i) walk(lines_[i], held, copied);
  if (walked < lines_.size()) {
    copied.add_rest(lines_[walked].text);
    copied.flush();
    return;
  }
  copied.flush();
  for (const StoredText& line : added_) append_line(out, stored(line));
  // The section that ends the profile loses the blank lines closing it.
  if (!last) out.append(held, '\n');
}

// A walked line, as the rules of the write treat it: blank lines are held
// back (and move behind comment lines) until a line with text comes.
void SectionRun::walk(const Line& line, std::size_t& held, OldLines& copied) const {
  if (line.kind == LineClass::comment) {
    copied.add(line.text);
    return;
  }
  if (line.kind == LineClass::other && first_non_blank(line.text) == line.text.size()) {
    ++held;
    return;
  }
  if (held > 0) {
    copied.flush();
    copied.out().append(held, '\n');
    held = 0;
  }
  if (line.key != nullptr && line.key->replaced) {
    copied.flush();
    append_line(copied.out(), stored(line.key->text));
    return;
  }
  copied.add(line.text);
}

}  // namespace quillbox
