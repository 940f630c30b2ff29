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

// A bit for the first letter of a name, A-Z folded, and one of its own for
// the empty name: names whose bits differ are not equal.
std::uint64_t letter_bit(std::string_view name) {
  if (name.empty()) return std::uint64_t{1} << ('=' & 63);
  return std::uint64_t{1} << (static_cast<unsigned char>(fold_letter(name.front())) & 63);
}

// Lines gathered into `out`. Old lines that follow one another in the old
// text are copied as one piece of it.
class SectionSink {
 public:
  SectionSink(std::string_view old, std::string& out) : old_(old), out_(out) {}

  void write(std::string_view bytes) {
    flush();
    out_.append(bytes);
  }
  void end_line() {
    flush();
    out_.push_back('\n');
  }
  // A line of the old text is followed by its line feed there.
  void write_line(std::string_view line) {
    if (!is_old(line)) {
      write(line);
      end_line();
      return;
    }
    if (line.data() != pending_end()) flush();
    if (pending_size_ == 0) pending_ = line.data();
    pending_size_ += line.size() + 1;
  }
  // The sections in memory are the engine's own text, with no stored form
  // to keep.
  void keep_forms_of(std::string_view) {}
  // The old text from this old line on.
  void write_rest(std::string_view line) {
    if (line.data() != pending_end()) flush();
    if (pending_size_ == 0) pending_ = line.data();
    pending_size_ = static_cast<std::size_t>(old_.data() + old_.size() - pending_);
  }
  void flush() {
    if (pending_size_ == 0) return;
    out_.append(pending_, pending_size_);
    pending_size_ = 0;
  }

 private:
  bool is_old(std::string_view line) const {
    return line.data() >= old_.data() && line.data() + line.size() < old_.data() + old_.size();
  }
  const char* pending_end() const { return pending_ + pending_size_; }

  std::string_view old_;
  std::string& out_;
  const char* pending_ = nullptr;
  std::size_t pending_size_ = 0;
};

}  // namespace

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
      results.set(queued.index, pass_result(edit, {}));
      results.mark_changed(queued.index);
      wrote = true;
      continue;
    }
    if (queued.key != nullptr) {
      carry_out_list(queued, results, wrote);
    } else {
      carry_out_alone(queued, results, wrote);
    }
  }
  if (!wrote) return false;
  write_lists();
  write_text(last);
  lines.swap(out_);
  return true;
}

void SectionRun::start(std::string_view text) {
  text_ = text;
  // With room for every key, the keys do not move while they are added.
  keys_.reset(queued_.size());
  keys_by_index_.clear();
  first_letters_ = 0;
  for (Queued& queued : queued_) {
    std::string_view key = queued.edit.key;
    if (!findable(key)) continue;
    RunKey fresh;
    fresh.index = keys_by_index_.size();
    auto [found, added] = keys_.try_emplace(key, fresh);
    if (added) keys_by_index_.push_back(found);
    queued.key = found;
    first_letters_ |= letter_bit(key);
  }
  const ClassicSyntax syntax;
  lines_.clear();
  while (!text.empty()) {
    const void* feed = std::memchr(text.data(), '\n', text.size());
    std::size_t size = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data());
    Line& line = lines_.emplace_back(Line{text.substr(0, size), LineClass::other});
    text.remove_prefix(size + 1);
    std::string_view name;
    line.kind = syntax.classify(line.text, name);
    if (line.kind != LineClass::key || lines_.size() == 1) continue;
    // Most key lines of a section hold keys that the run does not write.
    if ((first_letters_ & letter_bit(name)) == 0) continue;
    RunKey* found = keys_.find(name);
    if (found == nullptr || found->line != kNone) continue;
    found->line = lines_.size() - 1;
  }
  texts_.clear();
  added_.clear();
  lists_used_ = 0;
  pending_ = 0;
}

// A list edit of a key that a key line can hold, carried out on the list
// that the key's value holds, kept from one list edit of the key to the
// next.
void SectionRun::carry_out_list(const Queued& queued, EditResults& results, bool& wrote) {
  HeldList& held = held_list(*queued.key);
  std::optional<ElementList::Written> written = held.list.edit(queued.edit);
  results.set(queued.index, 0);
  if (!written) return;
  // The line takes its place now and its text once the run ends.
  if (held.last_write == nullptr) write(queued, {});
  held.last_write = &queued;
  results.set(queued.index, ListValue::result(*written));
  results.mark_changed(queued.index);
  wrote = true;
}

// A list edit of a key that no key line can hold: every edit of it reads
// the list anew.
void SectionRun::carry_out_alone(const Queued& queued, EditResults& results, bool& wrote) {
  lone_.read(value(queued.key));
  std::optional<ElementList::Written> written = lone_.edit(queued.edit);
  results.set(queued.index, 0);
  if (!written) return;
  write(queued, lone_.value());
  results.set(queued.index, ListValue::result(*written));
  results.mark_changed(queued.index);
  wrote = true;
}

// The list that the key holds for the next edit: the one held, unless the
// value that it wrote is empty; else the one the key's value holds.
SectionRun::HeldList& SectionRun::held_list(RunKey& key) {
  std::size_t slot = key.list;
  if (slot != kNone) {
    if (!lists_[slot].list.empty_value()) return lists_[slot];
    write_list(key);
  } else {
    if (lists_used_ == lists_.size()) lists_.emplace_back();
    slot = lists_used_++;
  }
  key.list = slot;
  HeldList& held = lists_[slot];
  held.list.read(value(&key));
  held.last_write = nullptr;
  return held;
}

// Gives the key's line the value of the list it holds, and lets go of it.
void SectionRun::write_list(RunKey& key) {
  if (key.list == kNone) return;
  HeldList& held = lists_[key.list];
  key.list = kNone;
  if (held.last_write != nullptr) write(*held.last_write, held.list.value());
}

void SectionRun::write_lists() {
  for (Queued& queued : queued_) {
    if (queued.key != nullptr) write_list(*queued.key);
  }
}

// The value of the first key line holding the key, as a reader finds it.
std::optional<std::string_view> SectionRun::value(const RunKey* key) const {
  const ClassicSyntax syntax;
  if (key == nullptr) return std::nullopt;
  if (key->line != kNone) {
    if (key->written) return syntax.read_back(stored(key->value));
    return syntax.value_of(lines_[key->line].text);
  }
  if (key->added == kNone) return std::nullopt;
  return syntax.read_back(stored(added_[key->added].value));
}

// The plain write of key=value.
void SectionRun::write(const Queued& queued, std::string_view value) {
  std::string_view key = queued.edit.key;
  if (RunKey* old = queued.key) {
    if (old->line != kNone) {
      if (!old->written) ++pending_;
      old->written = true;
      old->spelling = key;
      old->value = store(value);
      return;
    }
    if (old->added != kNone) {
      // The line keeps the blanks it begins with: those of the key that
      // added it (which a later key then no longer has), or its indent.
      AddedLine& line = added_[old->added];
      if (line.indent.empty()) line.indent = line.key.substr(0, first_non_blank(line.key));
      line.key = key;
      line.value = store(value);
      return;
    }
  }
  added_.push_back({{}, key, store(value)});
  // Later writes find the line by its key name, which is not the key
  // itself when that begins with blanks.
  RunKey* named = queued.key != nullptr ? queued.key : keys_.find(name_in_key(key));
  if (named != nullptr && named->added == kNone) named->added = added_.size() - 1;
}

SectionRun::StoredText SectionRun::store(std::string_view value) {
  StoredText text{texts_.size(), value.size()};
  texts_.append(value);
  return text;
}

// The run as the rules take it: the first old key line of each key that it
// writes takes the key and value of its last write, and the lines it adds
// go to the section's end.
class RunKeys {
 public:
  explicit RunKeys(SectionRun& run) : run_(run) {}

  SectionEdit edit() const { return SectionEdit::keys; }

  std::optional<KeyEdit> find(std::string_view name) const {
    // Most key lines of a section hold keys that the run does not write.
    if ((run_.first_letters_ & letter_bit(name)) == 0) return std::nullopt;
    SectionRun::RunKey* key = run_.keys_.find(name);
    if (key == nullptr || !key->written || key->taken) return std::nullopt;
    return KeyEdit{write_of(key->spelling, key->value), key->index};
  }
  void finish(std::size_t key) {
    run_.keys_by_index_[key]->taken = true;
    --run_.pending_;
  }
  bool finished() const { return run_.pending_ == 0 && run_.added_.empty(); }
  bool adds_lines() const { return !run_.added_.empty(); }

  template <typename Visit>
  void each_added(Visit visit) const {
    for (const SectionRun::AddedLine& line : run_.added_) {
      visit(write_of(line.key, line.value), line.indent);
    }
  }

 private:
  Request write_of(std::string_view key, SectionRun::StoredText value) const {
    return {Verb::write, {}, key, run_.stored(value), {}};
  }

  SectionRun& run_;
};

// The section's new lines, by the rules: they walk it as far as its lines
// change, and the rest is copied as one piece of the old text.
void SectionRun::write_text(bool last) {
  out_.clear();
  // Room for every line, and for the empty line that a section added after
  // this one puts at its end.
  out_.reserve(text_.size() + texts_.size() + 8 * added_.size() + 1);
  SectionSink sink(text_, out_);
  RunKeys keys(*this);
  EditRules<SectionSink, RunKeys> rules(sink, keys);
  rules.open(lines_.front().text);
  std::size_t next = 1;
  for (; next < lines_.size() && !rules.finished(); ++next) rules.take(lines_[next].text);
  if (next < lines_.size()) {
    sink.write_rest(lines_[next].text);
  } else {
    rules.close(last ? SectionEnd::profile : SectionEnd::next_header);
  }
  sink.flush();
}

}  // namespace quillbox
