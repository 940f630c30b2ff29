#include "profile/batch/section_chain.h"

#include <algorithm>

#include "platform/platform.h"
#include "profile/core/edit_rules.h"
#include "profile/core/verb_traits.h"
#include "profile/line_syntax.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
  while (!text.empty()) {
    std::size_t feed = text.find('\n');
    visit(text.substr(0, feed));
    text.remove_prefix(feed + 1);
  }
}

void add_to_run(std::vector<EditRange>& run, std::size_t edit) {
  if (!run.empty() && run.back().end == edit) {
    ++run.back().end;
    return;
  }
  run.push_back({edit, edit + 1});
}

}  // namespace

SectionChain::SectionChain(const EditSource& edits, EditResults& results, LineWriter& output)
    : edits_(edits), results_(results), output_(output), sections_(1) {}

void SectionChain::reset() {
  count_ = 1;
  Held& front = sections_.front();
  front.lines.clear();
  front.run.clear();
  front.next = kNone;
  order_.clear();
  by_name_.reset();
  last_ = 0;
  rewrote_ = false;
  emptied_ = false;
}

SectionChain::Held& SectionChain::new_section() {
  if (count_ == sections_.size()) sections_.emplace_back();
  Held& held = sections_[count_++];
  held.lines.clear();
  held.name.clear();
  held.run.clear();
  held.previous = held.next = held.next_of_name = kNone;
  return held;
}

void SectionChain::add_section(std::string_view header_line) {
  new_section().lines.append(header_line).push_back('\n');
}

void SectionChain::add_line(std::string_view line) {
  sections_[count_ - 1].lines.append(line).push_back('\n');
}

void SectionChain::add_lines(std::string_view lines) {
  sections_[count_ - 1].lines.append(lines);
}

void SectionChain::add_edits(EditRange edits) {
  order_.push_back(edits);
}

void SectionChain::carry_out(Place place) {
  ends_profile_ = place.ends_profile;
  missing_ = place.missing;
  whole_profile_ = place.whole_profile;
  link_sections();
  std::sort(order_.begin(), order_.end(),
            [](EditRange a, EditRange b) { return a.begin < b.begin; });
  if (ends_profile_) plan_write_out();
  for (std::size_t r = 0; r < order_.size(); ++r) {
    carry_out_range(order_[r]);
    if (ends_profile_) write_finished(r);
  }
  for (std::size_t s = 0; s != kNone; s = sections_[s].next) carry_out_run(s);
}

void SectionChain::write_out() {
  // Once the whole profile was empty, every line takes the system's line end.
  if (emptied_) output_.use_crlf(platform::lines_end_with_crlf());
  for (std::size_t s = 0; s != kNone; s = sections_[s].next) write_section(s);
}

void SectionChain::write_section(std::size_t section) {
  const std::string& lines = sections_[section].lines;
  if (!output_.uses_crlf()) {
    output_.write(lines);
    return;
  }
  for_each_line(lines, [&](std::string_view line) { output_.write_line(line); });
}

void SectionChain::plan_write_out() {
  last_range_.reset(order_.size());
  last_removal_ = kNone;
  for (std::size_t r = 0; r < order_.size(); ++r) {
    *last_range_.try_emplace(edits_.section(order_[r].begin), r).first = r;
    // Only the last edit of a range can remove a section.
    if (edits_.verb(order_[r].end - 1) == Verb::remove_section) last_removal_ = r;
  }
}

// Writes out the sections at the front of the chain that the edits after
// range `range` cannot change, and lets go of them: those that no later
// edit reaches, but not the last section, to whose end an added section
// puts an empty line. Only a removal changes the lines in front of a
// section, so there must be none to come.
void SectionChain::write_finished(std::size_t range) {
  if ((last_removal_ != kNone && last_removal_ > range) || last_ == 0) return;
  std::size_t first = sections_[0].next;
  std::size_t kept = first;
  while (kept != last_) {
    const std::size_t* last_use = last_range_.find(sections_[kept].name);
    if (last_use != nullptr && *last_use > range) break;
    kept = sections_[kept].next;
  }
  if (kept == first && sections_[0].lines.empty()) return;
  if (emptied_) output_.use_crlf(platform::lines_end_with_crlf());
  write_section(0);
  sections_[0].lines.clear();
  for (std::size_t s = first; s != kept; s = sections_[s].next) {
    carry_out_run(s);
    write_section(s);
    std::string().swap(sections_[s].lines);
  }
  sections_[0].next = kept;
  sections_[kept].previous = 0;
  // Lines stand in front of the chain now.
  whole_profile_ = false;
}

// Takes the name from the section's header line and puts the section last
// among those of its name.
void SectionChain::name_section(std::size_t section) {
  Held& held = sections_[section];
  std::string_view lines = held.lines;
  held.name.assign(section_name_of(lines.substr(0, lines.find('\n'))));
  NameSections& name = *by_name_.try_emplace(held.name, NameSections{}).first;
  if (name.first == kNone) {
    name.first = section;
  } else {
    sections_[name.last].next_of_name = section;
  }
  name.last = section;
}

void SectionChain::link_sections() {
  for (std::size_t s = 1; s < count_; ++s) {
    sections_[s].previous = s - 1;
    sections_[s - 1].next = s;
    name_section(s);
  }
  last_ = count_ - 1;
}

// The first section of the name that is still there.
std::size_t SectionChain::first_of(std::string_view section) const {
  const NameSections* found = by_name_.find(section);
  return found == nullptr ? kNone : found->first;
}

// Edits in a row into one section name. Only the edits that add a section
// of the name or remove one change which section they reach.
void SectionChain::carry_out_range(EditRange range) {
  std::size_t section = kNone;
  bool known = false;
  for (std::size_t i = range.begin; i < range.end; ++i) {
    if (!known) section = first_of(edits_.section(i));
    known = true;
    if (section != kNone && joins_runs(edits_.verb(i))) {
      add_to_run(sections_[section].run, i);
      continue;
    }
    Request edit = edits_.edit(i);
    known = false;
    if (section == kNone) {
      without_section(i, edit);
    } else {
      carry_out_run(section);
      carry_out_alone(section, i, edit);
    }
  }
}

// The plain writes and list edits queued for the section. Nothing else
// changes the section, or whether it ends the profile, while they wait.
void SectionChain::carry_out_run(std::size_t section) {
  Held& held = sections_[section];
  if (held.run.empty()) return;
  bool last = ends_profile_ && section == last_;
  if (run_.carry_out(held.lines, last, edits_, held.run, results_)) rewrote_ = true;
  held.run.clear();
}

// One edit by the rules, over the section's lines.
void SectionChain::carry_out_alone(std::size_t section, std::size_t edit, const Request& request) {
  bool last = ends_profile_ && section == last_;
  scratch_.clear();
  TextSink sink(scratch_);
  OneRequest<> keys(request);
  EditRules<TextSink, OneRequest<>> rules(sink, keys);
  std::string_view lines = sections_[section].lines;
  const std::size_t header_end = lines.find('\n');
  rules.open(lines.substr(0, header_end));
  lines.remove_prefix(header_end + 1);
  for_each_line(lines, [&](std::string_view line) {
    if (rules.finished()) {
      sink.write_line(line);
    } else {
      rules.take(line);
    }
  });
  rules.close(last ? SectionEnd::profile : SectionEnd::next_header);
  results_.set(edit, command_result(request.verb, keys.result(rules.counts())));
  if (rules.acted()) results_.mark_changed(edit);
  rewrote_ = true;
  if (request.verb == Verb::remove_section) {
    remove_section(section);
  } else {
    sections_[section].lines.swap(scratch_);
  }
}

// What is left of a removed section (in scratch_) joins the section
// before it.
void SectionChain::remove_section(std::size_t section) {
  Held& removed = sections_[section];
  std::size_t previous = removed.previous;
  std::size_t next = removed.next;
  carry_out_run(previous);
  sections_[previous].lines.append(scratch_);
  sections_[previous].next = next;
  if (next == kNone) {
    last_ = previous;
  } else {
    sections_[next].previous = previous;
  }
  by_name_.find(removed.name)->first = removed.next_of_name;
  removed.lines.clear();
  if (whole_profile_ && last_ == 0 && sections_[0].lines.empty()) emptied_ = true;
}

// An edit whose section is not there: as its command over a profile that
// lacks the section, which adds it at the end or leaves everything alone.
void SectionChain::without_section(std::size_t edit, const Request& asked) {
  Request request = asked;
  std::optional<ElementList::Written> listed;
  std::string list_value;
  const bool list = traits_of(asked.verb).is_list_edit;
  if (list) {
    // A missing profile holds no list at all, a missing key reads as the element.
    if (missing_) {
      list_.read_without_profile();
    } else {
      list_.read(std::nullopt);
    }
    listed = list_.edit(asked);
    results_.set(edit, 0);
    if (!listed) return;
    list_value = list_.value();
    request = write_of_list(asked, list_value);
  } else if (missing_ && !adds_lines(request.verb)) {
    results_.set(edit, kNothingToRemove);
    return;
  }
  scratch_.clear();
  TextSink sink(scratch_);
  OneRequest<> keys(request);
  EditRules<TextSink, OneRequest<>> rules(sink, keys);
  rules.add_section(request.section, true);
  results_.set(edit, list ? ListValue::result(*listed)
                          : command_result(request.verb, keys.result(rules.counts())));
  if (rules.acted()) results_.mark_changed(edit);
  rewrote_ = true;
  if (!scratch_.empty()) add_at_end(scratch_);
}

// A section added at the end of the profile, after the separator, which
// joins the section before it. A profile being created has none.
void SectionChain::add_at_end(std::string_view text) {
  if (missing_) {
    missing_ = false;
  } else {
    carry_out_run(last_);
    TextSink previous(sections_[last_].lines);
    ClassicSyntax().write_separator(previous);
  }
  std::size_t added = count_;
  Held& section = new_section();
  section.lines.assign(text);
  section.previous = last_;
  sections_[last_].next = added;
  last_ = added;
  name_section(added);
}

}  // namespace quillbox
