// The rules by which every edit of a profile places, changes and removes
// lines: one request carried out over a stream of lines. The single write
// runs them straight from the old file to the new one; a batch runs them over
// the sections it holds in memory. Output is any sink with write(bytes),
// end_line(), write_line(line) and keep_forms_of(line) (see line_writer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <quillbox/verbs.hpp>
#include <string>
#include <string_view>

#include "profile/core/verb_table.h"
#include "profile/line_syntax.h"

namespace quillbox {

enum class EditPhase { before_section, inside_section, finished };

inline bool is_blank_line(std::string_view line) {
  return first_non_blank(line) == line.size();
}

// Does the verb add a key line when the section lacks one?
constexpr bool adds_lines(Verb verb) {
  return traits_of(verb).adds_lines;
}

// "[section]".
template <typename Output>
void write_header_line(Output& output, std::string_view section) {
  output.write("[");
  output.write(section);
  output.write_line("]");
}

// indent, key, "=", the value (in double quotes when quoted), then `after`.
template <typename Output>
void write_key_line(Output& output, std::string_view indent, std::string_view key,
                    std::string_view value, bool quoted, std::string_view after = {}) {
  output.write(indent);
  output.write(key);
  output.write(quoted ? "=\"" : "=");
  output.write(value);
  if (quoted) output.write("\"");
  output.write_line(after);
}

// The state of one request carried out over a stream of lines: the phase,
// the blank lines held back, the result.
template <typename Output>
class EditRules {
 public:
  EditRules(Output& output, const Request& request)
      : output_(output), request_(request), result_(request.value.size()) {}

  EditPhase phase() const { return phase_; }
  std::int16_t result() const { return saturate(result_); }
  // The request changed the profile: it wrote, commented out or removed a
  // line, or removed its section.
  bool acted() const { return acted_; }

  // Applies the first rule that fits the line.
  void take(std::string_view line) {
    LineClass kind = classify_line(line);
    if (phase_ == EditPhase::finished || kind == LineClass::comment) {
      output_.write_line(line);
    } else if (phase_ == EditPhase::before_section) {
      before_section(line, kind);
    } else if (verb() == Verb::write_blind) {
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
  // and its section too when the profile has none of that name. Blank lines
  // still held back at the end of the input are dropped.
  void finish() {
    if (phase_ == EditPhase::finished || !adds_lines(verb())) return;
    if (phase_ == EditPhase::before_section) {
      output_.end_line();
      write_header_line(output_, request_.section);
    }
    write_request_line({});
  }

 private:
  Verb verb() const { return request_.verb; }

  // Rule B: looks for the section's header line (dropped by remove_section).
  void before_section(std::string_view line, LineClass kind) {
    if (kind == LineClass::section_header && header_opens(line, request_.section)) {
      phase_ = EditPhase::inside_section;
      if (verb() == Verb::remove_section) {
        acted_ = true;
        return;
      }
    }
    output_.write_line(line);
  }

  // Rule C: the new key line goes in front of the section's first line that
  // is not a comment line, indented like it.
  void write_blind(std::string_view line) {
    write_request_line(line.substr(0, first_non_blank(line)));
    output_.write_line(line);
    phase_ = EditPhase::finished;
  }

  // Rule D: blank lines are held back; a line with text stays where it is,
  // unless its section is being deleted: then it goes with the key lines.
  void other_line(std::string_view line) {
    if (is_blank_line(line)) {
      ++held_back_;
      return;
    }
    write_held_back();
    if (verb() == Verb::remove_section) return;
    output_.write_line(line);
  }

  // Rule E: the next header ends the section; a new key line goes in front
  // of the blank lines that close it.
  void section_ends(std::string_view header) {
    phase_ = EditPhase::finished;
    if (adds_lines(verb())) write_request_line({});
    write_held_back();
    output_.write_line(header);
  }

  // Rule F.
  void key_line(std::string_view line) {
    write_held_back();
    if (verb() == Verb::remove_section) return;
    if (!key_line_holds(line, request_.key)) {
      output_.write_line(line);
      return;
    }
    key_line_holding_key(line);
  }

  // What a key line of the key becomes, by the verb.
  void key_line_holding_key(std::string_view line) {
    std::string_view indent = line.substr(0, first_non_blank(line));
    bool has_value = names_equal(value_of(line), request_.value);
    switch (verb()) {
      case Verb::write:
        replace_line(line, indent);
        phase_ = EditPhase::finished;
        break;
      case Verb::prepend:
        replace_line(line, indent, value_of(line));
        phase_ = EditPhase::finished;
        break;
      case Verb::append:
        acted_ = true;
        output_.keep_forms_of(line);
        output_.write(line);
        output_.write_line(request_.value);
        output_.keep_forms_of({});
        phase_ = EditPhase::finished;
        break;
      case Verb::write_quoted:
        replace_line(line, indent);
        result_ += 2;
        phase_ = EditPhase::finished;
        break;
      case Verb::write_pair:
        output_.write_line(line);
        if (has_value) phase_ = EditPhase::finished;
        break;
      case Verb::comment_out:
        comment_out(line);
        ++result_;
        break;
      case Verb::remove:
        acted_ = true;
        phase_ = EditPhase::finished;
        break;
      case Verb::delete_pair:
        if (has_value) {
          acted_ = true;
          phase_ = EditPhase::finished;
        } else {
          output_.write_line(line);
        }
        break;
      case Verb::comment_pair:
        if (has_value) {
          comment_out(line);
        } else {
          output_.write_line(line);
        }
        break;
      case Verb::write_blind:
      case Verb::remove_section:
        break;  // handled by rules C and F
      case Verb::add_to_list:
      case Verb::remove_from_list:
      case Verb::replace_in_list:
      case Verb::read:
      case Verb::read_section:
      case Verb::list_sections:
      case Verb::list_keys:
      case Verb::clean_up:
      case Verb::merge:
        break;  // never run by these rules: a list edit runs as the write of its value
    }
  }

  void comment_out(std::string_view line) {
    acted_ = true;
    output_.write(";");
    output_.write_line(line);
  }

  void write_request_line(std::string_view indent, std::string_view after = {}) {
    acted_ = true;
    write_key_line(output_, indent, request_.key, request_.value, verb() == Verb::write_quoted,
                   after);
  }

  // The request's line in place of `line`, which it replaces.
  void replace_line(std::string_view line, std::string_view indent, std::string_view after = {}) {
    output_.keep_forms_of(line);
    write_request_line(indent, after);
    output_.keep_forms_of({});
  }

  // Held-back lines are blank: each goes back as an empty line.
  void write_held_back() {
    for (; held_back_ > 0; --held_back_) output_.end_line();
  }

  Output& output_;
  const Request& request_;
  EditPhase phase_ = EditPhase::before_section;
  std::size_t held_back_ = 0;
  std::size_t result_;
  bool acted_ = false;
};

// Lines gathered in memory, each ended by a line feed.
class TextSink {
 public:
  explicit TextSink(std::string& text) : text_(text) {}
  void write(std::string_view bytes) { text_.append(bytes); }
  void end_line() { text_.push_back('\n'); }
  void write_line(std::string_view line) {
    write(line);
    end_line();
  }
  // Lines in memory are the engine's own text, with no stored form to keep.
  void keep_forms_of(std::string_view) {}

 private:
  std::string& text_;
};

}  // namespace quillbox
