#include "profile/write/rewrite_pass.h"

#include "profile/engine.h"
#include "profile/line_syntax.h"
#include "profile/write/verbatim_copy.h"
#include "text/line_reader.h"
#include "text/line_writer.h"

namespace quillbox {
namespace {

enum class Phase { before_section, inside_section, finished };

bool is_blank_line(std::string_view line) {
  return first_non_blank(line) == line.size();
}

// The state of one pass: the phase, the blank lines held back, the result.
class RewritePass {
 public:
  RewritePass(LineWriter& output, const RewriteRequest& request)
      : output_(output), request_(request), result_(request.value.size()) {}

  Phase phase() const { return phase_; }
  std::int16_t result() const { return saturate(result_); }

  // Applies the first rule that fits the line.
  void take(std::string_view line) {
    LineClass kind = classify_line(line);
    if (phase_ == Phase::finished || kind == LineClass::comment) {
      output_.write_line(line);
    } else if (phase_ == Phase::before_section) {
      before_section(line, kind);
    } else if (mode() == WriteModeValue::blind) {
      write_blind(line);
    } else if (kind == LineClass::other) {
      other_line(line);
    } else if (kind == LineClass::section_header) {
      section_ends(line);
    } else {
      key_line(line);
    }
  }

  // The end of the input: a request not yet carried out adds its key line,
  // and its section too when the profile has none of that name.
  void finish() {
    if (phase_ == Phase::finished || !adds_lines()) return;
    if (phase_ == Phase::before_section) {
      output_.end_line();
      output_.write("[");
      output_.write(request_.section);
      output_.write_line("]");
    }
    write_key_line({});
  }

 private:
  WriteModeValue mode() const { return request_.mode; }
  bool adds_lines() const { return mode() <= WriteModeValue::pair; }

  // Rule B: looks for the section's header line (dropped in mode 10).
  void before_section(std::string_view line, LineClass kind) {
    if (kind == LineClass::section_header && header_opens(line, request_.section)) {
      phase_ = Phase::inside_section;
      if (mode() == WriteModeValue::delete_section) return;
    }
    output_.write_line(line);
  }

  // Rule C: the new key line goes in front of the section's first line that
  // is not a comment line, indented like it.
  void write_blind(std::string_view line) {
    write_key_line(line.substr(0, first_non_blank(line)));
    output_.write_line(line);
    phase_ = Phase::finished;
  }

  // Rule D: blank lines are held back; a line with text stays where it is.
  void other_line(std::string_view line) {
    if (is_blank_line(line)) {
      ++held_back_;
      return;
    }
    write_held_back();
    output_.write_line(line);
  }

  // Rule E: the next header ends the section; a new key line goes in front
  // of the blank lines that close it.
  void section_ends(std::string_view header) {
    phase_ = Phase::finished;
    if (adds_lines()) write_key_line({});
    write_held_back();
    output_.write_line(header);
  }

  // Rule F.
  void key_line(std::string_view line) {
    write_held_back();
    if (mode() == WriteModeValue::delete_section) return;
    if (!key_line_holds(line, request_.key)) {
      output_.write_line(line);
      return;
    }
    key_line_holding_key(line);
  }

  // What a key line of the key becomes, by the mode.
  void key_line_holding_key(std::string_view line) {
    std::string_view indent = line.substr(0, first_non_blank(line));
    bool has_value = names_equal(value_of(line), request_.value);
    switch (mode()) {
      case WriteModeValue::write:
        write_key_line(indent);
        phase_ = Phase::finished;
        break;
      case WriteModeValue::insert:
        write_key_line(indent, value_of(line));
        phase_ = Phase::finished;
        break;
      case WriteModeValue::append:
        output_.write(line);
        output_.write_line(request_.value);
        phase_ = Phase::finished;
        break;
      case WriteModeValue::quoted:
        write_key_line(indent);
        result_ += 2;
        phase_ = Phase::finished;
        break;
      case WriteModeValue::pair:
        output_.write_line(line);
        if (has_value) phase_ = Phase::finished;
        break;
      case WriteModeValue::comment_key:
        comment_out(line);
        ++result_;
        break;
      case WriteModeValue::delete_key:
        phase_ = Phase::finished;
        break;
      case WriteModeValue::delete_pair:
        if (has_value) {
          phase_ = Phase::finished;
        } else {
          output_.write_line(line);
        }
        break;
      case WriteModeValue::comment_pair:
        if (has_value) {
          comment_out(line);
        } else {
          output_.write_line(line);
        }
        break;
      case WriteModeValue::blind:
      case WriteModeValue::delete_section:
        break;  // handled by rules C and F
    }
  }

  void comment_out(std::string_view line) {
    output_.write(";");
    output_.write_line(line);
  }

  // The request's key line: indent, key, "=", the value (quoted in mode 3),
  // then `after`.
  void write_key_line(std::string_view indent, std::string_view after = {}) {
    copy_leading_blanks(indent, indent.size(), output_);
    output_.write(request_.key);
    bool quoted = mode() == WriteModeValue::quoted;
    output_.write(quoted ? "=\"" : "=");
    output_.write(request_.value);
    if (quoted) output_.write("\"");
    output_.write_line(after);
  }

  // Held-back lines are blank: each goes back as an empty line.
  void write_held_back() {
    for (; held_back_ > 0; --held_back_) output_.end_line();
  }

  LineWriter& output_;
  const RewriteRequest& request_;
  Phase phase_ = Phase::before_section;
  std::size_t held_back_ = 0;
  std::size_t result_;
};

std::string_view text_or_empty(const char* text) {
  return text == nullptr ? std::string_view() : std::string_view(text);
}

}  // namespace

std::int16_t run_rewrite_pass(LineReader& input, LineWriter& output, const RewriteRequest& request,
                              CopyPath path) {
  RewritePass pass(output, request);
  std::string_view line;
  for (;;) {
    if (path == CopyPath::in_blocks) {
      if (pass.phase() == Phase::finished) {
        copy_rest(input, output);
        break;
      }
      if (pass.phase() == Phase::before_section) copy_up_to_header(input, output);
    }
    if (!input.next(line)) break;
    pass.take(line);
  }
  pass.finish();
  return pass.result();
}

std::int16_t rewrite_profile(LineReader& input, LineWriter& output, const char* section,
                             const char* key, const char* value, std::int16_t mode) {
  if (mode < 0 || mode > static_cast<std::int16_t>(WriteModeValue::delete_section)) return 0;
  RewriteRequest request{text_or_empty(section), text_or_empty(key), text_or_empty(value),
                         static_cast<WriteModeValue>(mode)};
  return run_rewrite_pass(input, output, request);
}

void copy_leading_blanks(std::string_view line, std::size_t first_non_blank, LineWriter& output) {
  output.write(line.substr(0, first_non_blank));
}

}  // namespace quillbox
