#include "cli/json_reader.h"

#include <algorithm>
#include <optional>

namespace quillbox::cli {
namespace {

constexpr int kDeepest = 64;

// Reads one text from start to end; the first error stops it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  JsonValues read_all() {
    JsonValues result;
    skip_blanks();
    while (at_ < text_.size() && error_.empty()) {
      result.values.push_back(value(0));
      skip_blanks();
    }
    if (!error_.empty()) {
      result.values.clear();
      result.error = error_;
      result.line =
          1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + error_at_, '\n'));
    }
    return result;
  }

 private:
  JsonValue value(int depth) {
    skip_blanks();
    if (at_ >= text_.size()) return fail("the text ends where a value should be");
    const char c = text_[at_];
    if (c == '{' || c == '[') {
      if (depth >= kDeepest) return fail("arrays and objects nest too deep");
      return c == '{' ? object(depth) : array(depth);
    }
    if (c == '"') return string_value();
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    if (take_word("true")) return boolean(true);
    if (take_word("false")) return boolean(false);
    if (take_word("null")) return JsonValue{};
    return fail("a value cannot begin here");
  }

  JsonValue object(int depth) {
    JsonValue object = of_kind(JsonValue::Kind::object);
    ++at_;
    skip_blanks();
    if (take('}')) return object;
    do {
      skip_blanks();
      if (at_ >= text_.size() || text_[at_] != '"') return fail("a member's name must be a string");
      std::optional<std::string> name = string_text();
      if (!name) return JsonValue{};
      skip_blanks();
      if (!take(':')) return fail("\":\" must follow a member's name");
      JsonValue member = value(depth + 1);
      if (!error_.empty()) return JsonValue{};
      object.members.push_back({std::move(*name), std::move(member)});
      skip_blanks();
    } while (take(','));
    if (!take('}')) return fail("\",\" or \"}\" must follow a member");
    return object;
  }

  JsonValue array(int depth) {
    JsonValue array = of_kind(JsonValue::Kind::array);
    ++at_;
    skip_blanks();
    if (take(']')) return array;
    do {
      array.items.push_back(value(depth + 1));
      if (!error_.empty()) return JsonValue{};
      skip_blanks();
    } while (take(','));
    if (!take(']')) return fail("\",\" or \"]\" must follow an item");
    return array;
  }

  JsonValue string_value() {
    std::optional<std::string> text = string_text();
    if (!text) return JsonValue{};
    JsonValue string = of_kind(JsonValue::Kind::string);
    string.text = std::move(*text);
    return string;
  }

  JsonValue number() {
    const std::size_t start = at_;
    take('-');
    if (!take_digits()) return fail("a number needs a digit");
    if (take('.') && !take_digits()) return fail("a number needs a digit after \".\"");
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!take_digits()) return fail("a number needs a digit in its exponent");
    }
    JsonValue number = of_kind(JsonValue::Kind::number);
    number.text = text_.substr(start, at_ - start);
    return number;
  }

  static JsonValue boolean(bool value) {
    JsonValue boolean = of_kind(JsonValue::Kind::boolean);
    boolean.boolean = value;
    return boolean;
  }

  static JsonValue of_kind(JsonValue::Kind kind) {
    JsonValue value;
    value.kind = kind;
    return value;
  }

  // The bytes of the string that begins at its opening quote.
  std::optional<std::string> string_text() {
    std::string text;
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return text;
      if (static_cast<unsigned char>(c) < 0x20) return fail_text("a control character in a string");
      if (c != '\\') {
        text += c;
        continue;
      }
      if (!escape(text)) return std::nullopt;
    }
    return fail_text("a string is not closed");
  }

  // The escape after a backslash, appended to text.
  bool escape(std::string& text) {
    if (at_ >= text_.size()) return fail_flag("a string is not closed");
    const char c = text_[at_++];
    constexpr std::string_view kFrom = "\"\\/bfnrt";
    constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
    if (const std::size_t i = kFrom.find(c); i != std::string_view::npos) {
      text += kTo[i];
      return true;
    }
    if (c != 'u') return fail_flag("an unknown escape in a string");
    std::optional<char32_t> unit = hex_unit();
    if (!unit) return false;
    if (*unit >= 0xD800 && *unit <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
      const std::size_t before = at_;
      at_ += 2;
      std::optional<char32_t> low = hex_unit();
      if (!low) return false;
      if (*low >= 0xDC00 && *low <= 0xDFFF) {
        append_utf8(text, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
        return true;
      }
      at_ = before;
    }
    if (*unit >= 0xDC80 && *unit <= 0xDCFF) {
      text += static_cast<char>(*unit - 0xDC00);
      return true;
    }
    append_utf8(text, *unit);
    return true;
  }

  std::optional<char32_t> hex_unit() {
    if (text_.size() - at_ < 4) return fail_unit();
    char32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const std::size_t digit = std::string_view("0123456789abcdef").find(lower(c));
      if (digit == std::string_view::npos) return fail_unit();
      unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return unit;
  }

  static char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

  static void append_utf8(std::string& text, char32_t code) {
    const auto byte = [&text](char32_t bits) { text += static_cast<char>(bits); };
    if (code < 0x80) return byte(code);
    if (code < 0x800) {
      byte(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
      byte(0xE0 | (code >> 12));
      byte(0x80 | ((code >> 6) & 0x3F));
    } else {
      byte(0xF0 | (code >> 18));
      byte(0x80 | ((code >> 12) & 0x3F));
      byte(0x80 | ((code >> 6) & 0x3F));
    }
    byte(0x80 | (code & 0x3F));
  }

  bool take_digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    return at_ > start;
  }

  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  bool take_word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  void skip_blanks() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
  }

  // Records the first error where the reader stands.
  bool fail_flag(std::string_view message) {
    if (error_.empty()) {
      error_ = message;
      error_at_ = std::min(at_, text_.size());
    }
    return false;
  }
  JsonValue fail(std::string_view message) {
    fail_flag(message);
    return JsonValue{};
  }
  std::optional<std::string> fail_text(std::string_view message) {
    fail_flag(message);
    return std::nullopt;
  }
  std::optional<char32_t> fail_unit() {
    fail_flag("\\u needs four hexadecimal digits");
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
  std::size_t error_at_ = 0;
};

}  // namespace

const JsonValue* JsonValue::member(std::string_view name) const {
  const JsonValue* found = nullptr;
  for (const JsonMember& member : members) {
    if (member.name == name) found = &member.value;
  }
  return found;
}

JsonValues read_json_values(std::string_view text) {
  return Reader(text).read_all();
}

}  // namespace quillbox::cli
