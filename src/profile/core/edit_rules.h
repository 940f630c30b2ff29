// The rules by which every edit of a profile places, changes and removes
// lines: a run of requests for one section carried out over that section's
// lines. They decide what becomes of each line; their callers only find the
// section, feed it its lines and copy what the rules leave alone. The single
// write streams a section from the old file to the new one, a batch gives
// the sections it holds in memory, a merge the target's sections that its
// source writes into. What a line is, and how the lines written are spelled,
// the rules ask of the syntax (syntax.h).
//
// Output is any sink with write(bytes), end_line(), write_line(line) and
// keep_forms_of(old_line) (see line_writer.h).
// Keys is the run: the requests by the key names they edit, with
//   SectionEdit edit() const;    what the run does to the section itself
//   std::optional<KeyEdit> find(std::string_view name);
//                                the request that a key line of that name
//                                takes, none once its key needs no more lines
//   void finish(std::size_t key);  the key's request needs no more lines
//   bool finished() const;       no request needs another line
//   bool adds_lines() const;     some request adds its key line where the
//                                section lacks it
//   void each_added(Visit);      visit(request, indent) for each request whose
//                                key the section lacks and that adds its line
//                                there, in order
// OneRequest below is the run of one request of any verb.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <quillbox/verbs.hpp>
#include <string>
#include <string_view>

#include "profile/core/edit_results.h"
#include "profile/core/syntax.h"
#include "profile/core/verb_traits.h"

namespace quillbox {

// What a run does to its section beside editing key lines.
enum class SectionEdit {
  keys,         // only key lines change, and key lines are added
  blind_write,  // a key line goes in front of the section's first line that is no comment
  removal,      // the section goes: its header, key lines and other lines with text
};

// How a section ends: at the next header line, or with the profile.
enum class SectionEnd { next_header, profile };

// A request that a key line takes, and the run's handle of its key.
struct KeyEdit {
  Request request;
  std::size_t key = 0;
};

// A line held whole, handled as a line given in pieces is.
struct WholeLine {
  std::string_view text;
  template <typename Output>
  void copy_to(Output& output) const {
    output.write_line(text);
  }
  void skip() const {}
  // Its text, where a writer finds the forms that the line's characters
  // are stored in.
  template <typename Output>
  void pass_forms_to(Output& output) const {
    output.keep_forms_of(text);
  }
};

// Does the verb add a key line when the section lacks one?
constexpr bool adds_lines(Verb verb) {
  return traits_of(verb).adds_lines;
}

template <typename Output, typename Keys, typename Syntax = ClassicSyntax>
class EditRules {
 public:
  EditRules(Output& output, Keys& keys, Syntax syntax = Syntax())
      : output_(output), keys_(keys), syntax_(syntax), edit_(keys.edit()) {}

  // Nothing the rules do changes another line of the section: the caller
  // copies the rest as it stands.
  bool finished() const { return finished_; }
  // Some line was written, commented out or removed, or the section removed.
  bool acted() const { return acted_; }
  const EditCounts& counts() const { return counts_; }

  // Rule B: the section's header line, which its removal drops.
  void open(std::string_view header) {
    WholeLine line{header};
    open(header, line);
  }

  // The next line of the section, by the first rule that fits it. A header
  // line ends the section instead (rule E): false, and that line, like
  // everything after it, is the caller's.
  bool take(std::string_view line) {
    WholeLine whole{line};
    return take(line, whole);
  }

  // The same for a line that may come in pieces (text/line_pieces.h):
  // `head` is as much of its start as tells what becomes of it (the whole
  // line but in a section that a run of plain writes walks, where it is the
  // line up to the "=" of a key line), and `line` copies or skips it whole
  // and passes on the forms it stores its characters in.
  template <typename Line>
  void open(std::string_view, Line& line) {
    if (edit_ == SectionEdit::removal) {
      acted_ = true;
      line.skip();
      return;
    }
    line.copy_to(output_);
    finished_ = keys_.finished();
  }

  template <typename Line>
  bool take(std::string_view head, Line& line) {
    std::string_view key;
    const LineClass kind = syntax_.classify(head, key);
    if (kind == LineClass::section_header) {
      close(SectionEnd::next_header);
      return false;
    }
    if (edit_ == SectionEdit::blind_write && kind != LineClass::comment) {
      write_blind(head, line);
    } else if (syntax_.holds_back(kind, head)) {
      // Rule D: the line waits for a line with text.
      held_.hold(head);
    } else if (kind == LineClass::comment) {
      // Comment lines stay where they are, in front of the lines held back.
      line.copy_to(output_);
    } else {
      other_line(head, line, kind, key);
    }
    return true;
  }

  // Rule E: the section ends. The key lines it lacks go in front of the
  // lines held back, which come back as the syntax has them come back in
  // front of the next header or at the profile's end.
  void close(SectionEnd end) {
    if (!finished_) write_added();
    finished_ = true;
    if (end == SectionEnd::next_header) {
      held_.give_back(output_);
    } else {
      held_.end_profile(output_);
    }
  }

  // Rule G: the profile lacks the section. A run that adds key lines adds
  // the section at the end with them, after a separator unless it is the
  // profile's first line.
  void add_section(std::string_view section, bool first_line) {
    if (!keys_.adds_lines()) return;
    if (!first_line) syntax_.write_separator(output_);
    syntax_.write_header(output_, section);
    write_added();
    finished_ = true;
  }

 private:
  // Rule C: the new key line goes in front of the section's first line that
  // is not a comment line, indented like it.
  template <typename Line>
  void write_blind(std::string_view head, Line& line) {
    keys_.each_added([&](const Request& request, std::string_view) {
      write_request_line(request, syntax_.indent_of(head));
    });
    line.copy_to(output_);
    finished_ = true;
  }

  // Rule D: a line with text stays where it is, after the lines held back,
  // unless its section is being removed: then it goes with the key lines.
  template <typename Line>
  void other_line(std::string_view head, Line& line, LineClass kind, std::string_view key) {
    held_.give_back(output_);
    if (edit_ == SectionEdit::removal) {
      line.skip();
      return;
    }
    std::optional<KeyEdit> found;
    if (kind == LineClass::key) found = keys_.find(key);
    if (!found) {
      line.copy_to(output_);
      return;
    }
    key_line_holding_key(head, line, *found);
    finished_ = keys_.finished();
  }

  // Rule F: what a key line of a request's key becomes, by its verb. Only
  // a plain write takes a line that `head` does not hold whole.
  template <typename Line>
  void key_line_holding_key(std::string_view head, Line& line, const KeyEdit& found) {
    const Request& request = found.request;
    const std::string_view indent = syntax_.indent_of(head);
    switch (request.verb) {
      case Verb::write:
        replace_line(line, [&] { write_request_line(request, indent); });
        keys_.finish(found.key);
        break;
      case Verb::prepend:
        replace_line(line, [&] { write_request_line(request, indent, syntax_.value_of(head)); });
        keys_.finish(found.key);
        break;
      case Verb::append:
        acted_ = true;
        replace_line(line, [&] { syntax_.write_extended(output_, head, request.value); });
        keys_.finish(found.key);
        break;
      case Verb::write_quoted:
        replace_line(line, [&] { write_request_line(request, indent); });
        counts_.quoted_replaced = true;
        keys_.finish(found.key);
        break;
      case Verb::write_pair:
        line.copy_to(output_);
        if (has_value(head, request)) keys_.finish(found.key);
        break;
      case Verb::comment_out:
        comment_out(line);
        ++counts_.commented;
        break;
      case Verb::remove:
        acted_ = true;
        line.skip();
        keys_.finish(found.key);
        break;
      case Verb::delete_pair:
        if (has_value(head, request)) {
          acted_ = true;
          line.skip();
          keys_.finish(found.key);
        } else {
          line.copy_to(output_);
        }
        break;
      case Verb::comment_pair:
        if (has_value(head, request)) {
          comment_out(line);
        } else {
          line.copy_to(output_);
        }
        break;
      case Verb::write_blind:
      case Verb::remove_section:
      case Verb::add_to_list:
      case Verb::remove_from_list:
      case Verb::replace_in_list:
      case Verb::read:
      case Verb::read_section:
      case Verb::list_sections:
      case Verb::list_keys:
      case Verb::clean_up:
      case Verb::merge:
      case Verb::set:
      case Verb::add:
      case Verb::unset:
      case Verb::unset_section:
      case Verb::comment:
      case Verb::uncomment:
        // Never the request of a key line: rules C and B carry out the
        // first two, a list edit runs as the write of its value, and the
        // modern edits are planned over the whole profile first
        // (profile/modern/).
        line.copy_to(output_);
        break;
    }
  }

  // The pairs look for key lines that hold their value.
  bool has_value(std::string_view line, const Request& request) const {
    return syntax_.same_value(syntax_.value_of(line), request.value);
  }

  template <typename Line>
  void comment_out(Line& line) {
    acted_ = true;
    syntax_.write_commented(output_, line);
  }

  // A line that takes the place of `line`: the old line is read over to
  // its end first, for all of it tells the forms in which the new line
  // stores its characters (Line::pass_forms_to, LineWriter::keep_forms_of).
  template <typename Line, typename Write>
  void replace_line(Line& line, Write write_new) {
    line.skip();
    line.pass_forms_to(output_);
    write_new();
    output_.keep_forms_of({});
  }

  void write_added() {
    keys_.each_added([this](const Request& request, std::string_view indent) {
      write_request_line(request, indent);
    });
  }

  // The request's key line, behind `indent`, with `after` after its value.
  void write_request_line(const Request& request, std::string_view indent,
                          std::string_view after = {}) {
    acted_ = true;
    syntax_.write_key_line(
        output_, {indent, request.key, request.value, request.verb == Verb::write_quoted, after});
  }

  Output& output_;
  Keys& keys_;
  const Syntax syntax_;
  const SectionEdit edit_;
  typename Syntax::HeldLines held_;
  EditCounts counts_;
  bool finished_ = false;
  bool acted_ = false;
};

// The run of one request of any verb but the list edits.
template <typename Syntax = ClassicSyntax>
class OneRequest {
 public:
  explicit OneRequest(const Request& request, Syntax syntax = Syntax())
      : request_(request), syntax_(syntax) {}

  SectionEdit edit() const {
    if (request_.verb == Verb::remove_section) return SectionEdit::removal;
    if (request_.verb == Verb::write_blind) return SectionEdit::blind_write;
    return SectionEdit::keys;
  }

  std::optional<KeyEdit> find(std::string_view name) const {
    if (done_ || !syntax_.same_name(name, request_.key)) return std::nullopt;
    return KeyEdit{request_};
  }
  void finish(std::size_t) { done_ = true; }
  bool finished() const { return done_; }
  bool adds_lines() const { return quillbox::adds_lines(request_.verb); }

  template <typename Visit>
  void each_added(Visit visit) const {
    if (!done_ && adds_lines()) visit(request_, std::string_view());
  }

  // Its result, when the rules have carried it out.
  std::int16_t result(const EditCounts& counts) const { return pass_result(request_, counts); }

 private:
  const Request& request_;
  const Syntax syntax_;
  bool done_ = false;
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
