#include "profile/batch/section_chain.h"

#include <algorithm>

#include "profile/batch/edit_rules.h"
#include "profile/batch/section_run.h"
#include "profile/line_syntax.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// Ends the section for the rules without making it the profile's last: no
// section is ever named by an empty name, so this header opens none.
constexpr std::string_view kNextHeader = "[]";

template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
  while (!text.empty()) {
    std::size_t feed = text.find('\n');
    visit(text.substr(0, feed));
    text.remove_prefix(feed + 1);
  }
}

std::int16_t result_of(const RewriteRequest& request, std::int16_t result) {
  // comment_profile_key gives only whether it commented an odd number of lines.
  if (request.mode == WriteModeValue::comment_key) return static_cast<std::int16_t>(result & 1);
  return result;
}

}  // namespace

SectionChain::SectionChain(const std::vector<BatchEdit>& edits, std::vector<std::int16_t>& results)
    : edits_(edits), results_(results), sections_(1) {}

void SectionChain::add_section(std::string_view header_line) {
  sections_.emplace_back().lines.append(header_line).push_back('\n');
}

void SectionChain::add_line(std::string_view line) {
  sections_.back().lines.append(line).push_back('\n');
}

void SectionChain::add_edits(const std::vector<std::size_t>& edits) {
  order_.insert(order_.end(), edits.begin(), edits.end());
}

void SectionChain::carry_out(bool ends_profile, bool missing, bool whole_profile) {
  ends_profile_ = ends_profile;
  missing_ = missing;
  whole_profile_ = whole_profile;
  link_sections();
  std::sort(order_.begin(), order_.end());
  for (std::size_t edit : order_) carry_out_edit(edit);
  for (std::size_t s = 0; s != kNone; s = sections_[s].next) carry_out_run(s);
}

void SectionChain::write_to(LineWriter& output) const {
  for (std::size_t s = 0; s != kNone; s = sections_[s].next) {
    if (!output.uses_crlf()) {
      output.write(sections_[s].lines);
      continue;
    }
    for_each_line(sections_[s].lines, [&](std::string_view line) { output.write_line(line); });
  }
}

void SectionChain::link_sections() {
  for (std::size_t s = 1; s < sections_.size(); ++s) {
    sections_[s].previous = s - 1;
    sections_[s - 1].next = s;
    std::string_view header = sections_[s].lines;
    by_name_[std::string(section_name_of(header.substr(0, header.find('\n'))))].sections.push_back(
        s);
  }
  last_ = sections_.size() - 1;
}

// The first section of the name that is still there.
std::size_t SectionChain::first_of(std::string_view section) const {
  auto found = by_name_.find(section);
  if (found == by_name_.end()) return kNone;
  const NameSections& name = found->second;
  return name.first < name.sections.size() ? name.sections[name.first] : kNone;
}

void SectionChain::carry_out_edit(std::size_t edit) {
  std::size_t section = first_of(edits_[edit].request.section);
  if (section == kNone) {
    without_section(edit);
  } else if (edits_[edit].joins_runs()) {
    sections_[section].run.push_back(edit);
  } else {
    carry_out_run(section);
    carry_out_alone(section, edit);
  }
}

// The plain writes and list edits queued for the section. Nothing else
// changes the section, or whether it ends the profile, while they wait.
void SectionChain::carry_out_run(std::size_t section) {
  Held& held = sections_[section];
  if (held.run.empty()) return;
  bool last = ends_profile_ && section == last_;
  if (quillbox::carry_out_run(held.lines, last, edits_, held.run, results_)) rewrote_ = true;
  held.run.clear();
}

// One edit by the rules, over the section's lines and, unless the section
// ends the profile, a header line after them.
void SectionChain::carry_out_alone(std::size_t section, std::size_t edit) {
  const RewriteRequest& request = edits_[edit].request;
  bool last = ends_profile_ && section == last_;
  std::string out;
  TextSink sink(out);
  EditRules<TextSink> rules(sink, request);
  for_each_line(sections_[section].lines, [&](std::string_view line) { rules.take(line); });
  if (!last) rules.take(kNextHeader);
  rules.finish();
  if (!last) out.resize(out.size() - kNextHeader.size() - 1);
  results_[edit] = result_of(request, rules.result());
  rewrote_ = true;
  if (request.mode == WriteModeValue::delete_section) {
    remove_section(section, out);
  } else {
    sections_[section].lines = std::move(out);
  }
}

// What is left of a removed section joins the section before it.
void SectionChain::remove_section(std::size_t section, const std::string& rest) {
  std::size_t previous = sections_[section].previous;
  std::size_t next = sections_[section].next;
  carry_out_run(previous);
  sections_[previous].lines.append(rest);
  sections_[previous].next = next;
  if (next == kNone) {
    last_ = previous;
  } else {
    sections_[next].previous = previous;
  }
  std::string_view header = sections_[section].lines;
  by_name_.find(section_name_of(header.substr(0, header.find('\n'))))->second.first++;
  std::string().swap(sections_[section].lines);
  if (whole_profile_ && last_ == 0 && sections_[0].lines.empty()) emptied_ = true;
}

// An edit whose section is not there: as its command over a profile that
// lacks the section, which adds it at the end or leaves everything alone.
void SectionChain::without_section(std::size_t edit) {
  const BatchEdit& batch = edits_[edit];
  RewriteRequest request = batch.request;
  std::optional<RebuiltList> rebuilt;
  if (batch.list) {
    // A missing profile reads as no list at all, a missing key as the element.
    std::optional<std::string_view> list;
    if (!missing_) list = request.value;
    rebuilt = rebuilt_value(batch, list);
    results_[edit] = 0;
    if (!rebuilt) return;
    request.value = rebuilt->value;
  } else if (missing_ && !adds_lines(request.mode)) {
    results_[edit] = 1;  // nothing to remove from a missing profile
    return;
  }
  std::string text;
  TextSink sink(text);
  EditRules<TextSink> rules(sink, request);
  rules.finish();
  results_[edit] = batch.list ? list_result(*rebuilt) : result_of(request, rules.result());
  rewrote_ = true;
  if (!text.empty()) add_at_end(std::move(text));
}

// Lines that the rules add at the end of the profile: an empty line, the
// header line, the key line. A profile being created has no empty line.
void SectionChain::add_at_end(std::string text) {
  text.erase(0, 1);
  if (missing_) {
    missing_ = false;
  } else {
    carry_out_run(last_);
    sections_[last_].lines.push_back('\n');
  }
  std::size_t added = sections_.size();
  std::string_view header = std::string_view(text).substr(0, text.find('\n'));
  by_name_[std::string(section_name_of(header))].sections.push_back(added);
  Held& section = sections_.emplace_back();
  section.lines = std::move(text);
  section.previous = last_;
  sections_[last_].next = added;
  last_ = added;
}

}  // namespace quillbox
