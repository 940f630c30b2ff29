#include "profile/batch/section_run.h"

#include <algorithm>

#include "profile/batch/edit_rules.h"
#include "profile/line_syntax.h"
#include "profile/merge/merge_names.h"

namespace quillbox {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Can a key line hold the key? Key names of key lines hold no "=" and do
// not begin with a blank.
bool findable(std::string_view key) {
  return !key.empty() && !is_blank(key.front()) && key.find('=') == std::string_view::npos;
}

std::string_view indent_of(std::string_view line) {
  return line.substr(0, first_non_blank(line));
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  while (!text.empty()) {
    std::size_t feed = text.find('\n');
    lines.push_back(text.substr(0, feed));
    text.remove_prefix(feed + 1);
  }
  return lines;
}

// A line's text kept in the run's store of texts.
struct StoredText {
  std::size_t start = 0;
  std::size_t size = 0;
};

// The first old key line of a key that the run writes, and the text its
// last write gave it.
struct OldKey {
  std::size_t line = kNone;
  bool replaced = false;
  StoredText text;
};

// The section as the edits of the run leave it, kept as the changes to its
// old lines: the first key line of each key the run writes takes the text
// of its last write, keys the section lacks are added at its end, and the
// lines that some write walked past have their blank lines moved. A write
// walks the section up to the key line it replaces, or to its end.
class SectionRun {
 public:
  SectionRun(std::string_view text, const std::vector<BatchEdit>& edits,
             const std::vector<std::size_t>& run)
      : text_(text), lines_(split_lines(text)) {
    keys_.reserve(run.size());
    for (std::size_t index : run) {
      std::string_view key = edits[index].request.key;
      if (findable(key)) keys_.try_emplace(std::string(key));
    }
    for (std::size_t i = 1; i < lines_.size(); ++i) {
      if (classify_line(lines_[i]) != LineClass::key) continue;
      auto found = keys_.find(key_name_of(lines_[i]));
      if (found != keys_.end() && found->second.line == kNone) found->second.line = i;
    }
  }

  // The value of the first key line holding the key, as a reader finds it.
  std::optional<std::string_view> value(std::string_view key) const {
    if (!findable(key)) return std::nullopt;
    const OldKey& old = keys_.find(key)->second;
    if (old.line != kNone) return value_of(old.replaced ? stored(old.text) : lines_[old.line]);
    auto added = added_keys_.find(key);
    if (added == added_keys_.end()) return std::nullopt;
    return value_of(stored(added_[added->second]));
  }

  // The plain write of key=value.
  void write(std::string_view key, std::string_view value) {
    if (findable(key)) {
      OldKey& old = keys_.find(key)->second;
      if (old.line != kNone) {
        old.text = store(indent_of(lines_[old.line]), key, value);
        old.replaced = true;
        reach_ = std::max(reach_, old.line);
        return;
      }
      auto added = added_keys_.find(key);
      if (added != added_keys_.end()) {
        StoredText& line = added_[added->second];
        line = store(indent_of(stored(line)), key, value);
        to_end_ = true;
        return;
      }
    }
    added_.push_back(store({}, key, value));
    std::string_view line = stored(added_.back());
    // A key that begins with ";" adds a comment line, which no write finds.
    if (classify_line(line) == LineClass::key) {
      added_keys_.try_emplace(std::string(key_name_of(line)), added_.size() - 1);
    }
    to_end_ = true;
  }

  // The section's new lines.
  std::string text(bool last) const {
    std::string out;
    out.reserve(text_.size() + texts_.size());
    out.append(lines_.front()).push_back('\n');
    std::size_t walked = to_end_ ? lines_.size() : reach_ + 1;
    std::size_t held = 0;
    for (std::size_t i = 1; i < walked; ++i) walk(lines_[i], i, held, out);
    if (walked < lines_.size()) {
      out.append(text_.substr(static_cast<std::size_t>(lines_[walked].data() - text_.data())));
      return out;
    }
    for (const StoredText& line : added_) out.append(stored(line)).push_back('\n');
    // The section that ends the profile loses the blank lines closing it.
    if (!last) out.append(held, '\n');
    return out;
  }

 private:
  // A new key line, "indent key=value", kept after the texts before it. The
  // indent may lie in the store itself.
  StoredText store(std::string_view indent, std::string_view key, std::string_view value) {
    std::string own_indent(indent);
    std::size_t start = texts_.size();
    TextSink sink(texts_);
    write_key_line(sink, own_indent, key, value, false);
    texts_.pop_back();
    return {start, texts_.size() - start};
  }

  std::string_view stored(StoredText text) const {
    return std::string_view(texts_).substr(text.start, text.size);
  }

  // A walked line, as the rules of the write treat it.
  void walk(std::string_view line, std::size_t i, std::size_t& held, std::string& out) const {
    LineClass kind = classify_line(line);
    if (kind == LineClass::comment) {
      out.append(line).push_back('\n');
      return;
    }
    if (kind == LineClass::other && is_blank_line(line)) {
      ++held;
      return;
    }
    out.append(held, '\n');
    held = 0;
    if (kind == LineClass::key) {
      auto found = keys_.find(key_name_of(line));
      if (found != keys_.end() && found->second.line == i && found->second.replaced) {
        out.append(stored(found->second.text)).push_back('\n');
        return;
      }
    }
    out.append(line).push_back('\n');
  }

  std::string_view text_;
  std::vector<std::string_view> lines_;
  FoldedMap<OldKey> keys_;
  std::string texts_;  // the new key lines, one after another
  std::vector<StoredText> added_;
  FoldedMap<std::size_t> added_keys_;  // the first added line of each key
  std::size_t reach_ = 0;              // the furthest old line replaced (0: none)
  bool to_end_ = false;                // some write walked the whole section
};

bool unwritable(std::string_view value) {
  return breaks_line(value) || value.find('\0') != std::string_view::npos;
}

}  // namespace

std::optional<RebuiltList> rebuilt_value(const BatchEdit& edit,
                                         std::optional<std::string_view> list) {
  RebuiltList rebuilt = rebuild_list(*edit.list, list, edit.request.value, edit.data);
  if (rebuilt.count == 0 || unwritable(rebuilt.value)) return std::nullopt;
  return rebuilt;
}

std::int16_t list_result(const RebuiltList& rebuilt) {
  return rebuilt.value.empty() ? std::int16_t{0} : saturate(rebuilt.count);
}

bool carry_out_run(std::string& lines, bool last, const std::vector<BatchEdit>& edits,
                   const std::vector<std::size_t>& run, std::vector<std::int16_t>& results) {
  SectionRun section(lines, edits, run);
  bool wrote = false;
  for (std::size_t index : run) {
    const BatchEdit& edit = edits[index];
    const RewriteRequest& request = edit.request;
    if (!edit.list) {
      section.write(request.key, request.value);
      results[index] = saturate(request.value.size());
      wrote = true;
      continue;
    }
    // A missing key, or one with an empty value, reads as the element.
    std::optional<std::string_view> value = section.value(request.key);
    std::optional<RebuiltList> rebuilt =
        rebuilt_value(edit, value && !value->empty() ? *value : request.value);
    results[index] = 0;
    if (!rebuilt) continue;
    section.write(request.key, rebuilt->value);
    results[index] = list_result(*rebuilt);
    wrote = true;
  }
  if (wrote) lines = section.text(last);
  return wrote;
}

}  // namespace quillbox
