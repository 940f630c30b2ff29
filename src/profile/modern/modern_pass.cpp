#include "profile/modern/modern_pass.h"

#include <string_view>

#include "profile/batch/queued_edits.h"
#include "profile/core/line_blocks.h"
#include "profile/line_syntax.h"
#include "profile/modern/modern_plan.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

// Writes lines with their line ends held back by one line, so that a last
// line without a line feed keeps going without one when nothing follows it.
class LineCopy {
 public:
  LineCopy(LineReader& input, LineWriter& output) : input_(input), output_(output) {}

  // Copies up to `count` old lines as they stand; the number copied.
  std::size_t copy(std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      if (!input_.stored_lines().empty()) {
        end_line();
        done += copy_buffered_lines(input_, output_, count - done, &blank_);
        any_ = true;
        continue;
      }
      std::string_view line;
      if (!input_.next(line)) break;
      end_line();
      output_.write(line);
      wrote(line);
      ++done;
    }
    return done;
  }

  // Passes over up to `count` old lines.
  std::size_t skip(std::size_t count) {
    std::size_t done = 0;
    std::string_view line;
    while (done < count && input_.next(line)) ++done;
    return done;
  }

  // The next old line, as it stands or as the plan has it.
  void keep(const PlannedLine& planned) {
    std::string_view line;
    if (!input_.next(line)) return;
    end_line();
    if (planned.replaced) {
      output_.keep_forms_of(line);
      output_.write(planned.text);
      output_.keep_forms_of({});
      wrote(planned.text);
    } else {
      output_.write(line);
      wrote(line);
    }
  }

  void add(std::string_view text) {
    end_line();
    output_.write(text);
    held_ = any_ = true;
    unended_ = false;
    blank_ = first_non_blank(text) == text.size();
  }

  // An empty line, unless nothing or a blank line comes before.
  void separate() {
    if (any_ && !blank_) add({});
  }

  void finish() {
    if (!unended_) end_line();
  }

 private:
  void end_line() {
    if (held_) output_.end_line();
    held_ = false;
  }

  void wrote(std::string_view line) {
    held_ = any_ = true;
    unended_ = !input_.last_had_line_feed();
    blank_ = first_non_blank(line) == line.size();
  }

  LineReader& input_;
  LineWriter& output_;
  bool held_ = false;     // a line is written but not yet its line end
  bool unended_ = false;  // ... and it is the old last line, which had none
  bool blank_ = false;    // the last line written is blank
  bool any_ = false;      // some line was written
};

void copy_with_plan(LineReader& input, LineWriter& output, const ModernPlan& plan) {
  LineCopy copy(input, output);
  std::size_t at = 0;  // the number of the next old line
  for (const Occurrence* occurrence : plan.in_order()) {
    at += copy.copy(occurrence->first - at);
    if (occurrence->separated) copy.separate();
    for (const PlannedLine& line : occurrence->lines) {
      if (line.origin == kAddedLine) {
        copy.add(line.text);
        continue;
      }
      at += copy.skip(line.origin - at);
      copy.keep(line);
      ++at;
    }
    at += copy.skip(occurrence->end - at);
  }
  copy.copy(static_cast<std::size_t>(-1));
  copy.finish();
}

constexpr std::string_view kNoSecondRead = "the profile could not be read again from its start";

}  // namespace

ProfilePass modern_pass(const EditSource& edits, EditResults& results) {
  return [&edits, &results](LineReader& input, LineWriter& output, bool& ok) -> std::int16_t {
    results.clear();
    ModernPlan plan(edits);
    each_line(input, [&plan](std::string_view line) { plan.take(line); });
    plan.end_scan();
    if (input.failed()) return 0;
    plan.carry_out(edits, results);
    if (!plan.changed()) {
      ok = false;
      return 0;
    }
    if (!input.rewind()) {
      output.refuse(kNoSecondRead);
      return 0;
    }
    copy_with_plan(input, output, plan);
    check_texts_put_in(edits, results, output);
    return 1;
  };
}

}  // namespace quillbox
