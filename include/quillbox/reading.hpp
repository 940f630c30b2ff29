// Reading profiles: a profile read whole into memory, and streaming reads
// whose memory is bounded by the longest line, for files of any size.
//
// Lines follow one set of rules everywhere: a line ends at LF (a CR before
// the LF, or a CR that is the text's last byte, belongs to the line end), a
// byte-order mark at the start is not part of the text, Ctrl-Z ends the
// text, and a last line without LF is a line. Names match with A-Z folded to
// a-z. The first section of a name is the one that counts.
//
// Encodings: names given and every view and string handed out are UTF-8,
// whatever the file's encoding. A file in UTF-8 (with or without its mark)
// is taken as its bytes. A file in UTF-16LE or UTF-16BE after its mark
// (FF FE, FE FF), or without one where it begins with an ASCII character
// and a NUL beside it and its first line feed byte is that of a UTF-16 line
// end (as cmd /u writes it), is decoded: an unpaired surrogate comes out as
// its 3-byte form (ED A0 80 to ED BF BF), an odd last byte is no part of
// any line. On
// Windows, a file without a mark that is not UTF-8 to its end is in the
// ANSI code page (GetACP) and is decoded from it; a byte that makes no
// character there comes out as the unpaired surrogate U+DC00 + byte. On
// other systems a file without a mark is its bytes.
//
// A file that does not exist gives Error::missing; one that exists but cannot
// be opened or read (a directory, say) gives Error::unreadable, and so does a
// character or block device, which is never opened ("not a regular file":
// it could give bytes without end, or wait for input). The null device
// reads as an empty file. Files are named as <quillbox/file_name.hpp> says:
// by UTF-8 text or by a std::filesystem::path.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <quillbox/syntax.hpp>
#include <quillbox/value_as.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillbox {

class ProfileText;

// A profile read whole into memory. Every view it hands out points into the
// profile's own text: it stays valid while the profile lives, also after the
// profile has been moved (views then point into the profile moved to).
//
// Read in the modern syntax (<quillbox/syntax.hpp>), sections() gives each
// section name once, in the order of its first appearance (the section ""
// first when keys stand before the first header); keys() each key of all
// the section's occurrences once, in the order of its first appearance;
// value() the value of the key's last line, "" for a key without "=" or
// with an empty value (present), nullopt for an absent key or section.
class Profile {
 public:
  [[nodiscard]] static Result<Profile> load(const FileName& file, Syntax syntax = Syntax::classic);

  // The profile that a file holding the bytes of text would load as: the
  // same lines, marks, encodings and sections, by the same rules (on
  // Windows a text without a mark that is not UTF-8 is in the ANSI code
  // page here too). The profile holds its own copy of the text. Fails only
  // with Error::out_of_memory.
  [[nodiscard]] static Result<Profile> parse(std::string_view text,
                                             Syntax syntax = Syntax::classic);

  // The syntax it was read in.
  Syntax syntax() const;

  // The name of every section header line, in file order, repeats included:
  // after "[" up to the first "]" or the line's end.
  std::vector<std::string_view> sections() const;

  // The key names of the first section of that name, in file order: each key
  // line from its first non-blank byte up to its first "=" (blanks before
  // the "=" belong to the name). Empty for an absent or empty section name.
  std::vector<std::string_view> keys(std::string_view section) const;

  // The value of the first line of the key in the first section of that
  // name, blanks after the "=" skipped. An empty value there is no value:
  // nullopt, as for an absent key, section, or an empty name of either.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;

  // Every line's value of the key, in file order: in the modern syntax all
  // its lines in all the section's occurrences, in the classic one the
  // value() of its first line (none where value() gives none).
  std::vector<std::string_view> values(std::string_view section, std::string_view key) const;

  // The value, as value() gives it, read as T by the rules of value_as
  // (<quillbox/value_as.hpp>): nullopt where value() gives none and where
  // the value is no T ("12x" or "" as an int, "300" as an unsigned char,
  // "-1" as an unsigned). T is std::string, std::string_view, bool, an
  // integer type other than char, float or double; only std::string
  // allocates. A view points into the profile, as value()'s does.
  //   profile.get<int>("Window", "Width")   // 800 for "Width=800"
  template <class T>
  std::optional<T> get(std::string_view section, std::string_view key) const {
    std::optional<std::string_view> text = value(section, key);
    if (!text) return std::nullopt;
    return value_as<T>(*text);
  }

  // get<T>, or fallback where that gives nullopt. T is the fallback's type:
  // value_or(s, k, 32) is an int, value_or(s, k, 1.5) a double, and
  // value_or(s, k, std::string("x")) a std::string.
  template <class T>
  T value_or(std::string_view section, std::string_view key, T fallback) const {
    std::optional<T> found = get<T>(section, key);
    return found ? std::move(*found) : std::move(fallback);
  }

  // A string literal (any const char*) as the fallback gives a view, as
  // value(s, k).value_or("text") does: into the profile, or at the
  // fallback's own characters, which must outlive it (a literal does).
  std::string_view value_or(std::string_view section, std::string_view key,
                            const char* fallback) const {
    return value_or<std::string_view>(section, key, fallback);
  }

 private:
  friend class ProfileText;
  struct Release {
    void operator()(const ProfileText* text) const;
  };
  explicit Profile(std::unique_ptr<const ProfileText, Release> text) : text_(std::move(text)) {}

  // The lines of the file and where its sections and keys lie; never moves
  // once loaded.
  std::unique_ptr<const ProfileText, Release> text_;
};

// The same look-up as Profile::value, streamed from the file: the memory
// used is bounded by the longest line. A read that fails before the key is
// found gives Error::unreadable.
[[nodiscard]] Result<std::optional<std::string>> value(const FileName& file,
                                                       std::string_view section,
                                                       std::string_view key);

// The same look-up in the syntax given; a modern one reads the whole file,
// for the key's last line counts. The memory used is bounded by the
// longest line.
[[nodiscard]] Result<std::optional<std::string>> value(const FileName& file,
                                                       std::string_view section,
                                                       std::string_view key, Syntax syntax);

// The streamed value read as T by the rules of value_as: nullopt where
// value() finds none and where the value is no T; value()'s failures as
// they are. T is any type that Profile::get reads but std::string_view
// (the line read is not kept).
//   quillbox::value<int>("app.ini", "Window", "Width")
template <class T>
[[nodiscard]] Result<std::optional<T>> value(const FileName& file, std::string_view section,
                                             std::string_view key) {
  static_assert(!std::is_same_v<T, std::string_view>,
                "a streamed value outlives no read: take it as std::string");
  Result<std::optional<std::string>> text = value(file, section, key);
  if (!text) return text.failure();
  if (!*text) return std::optional<T>();
  return value_as<T>(**text);
}

// The lines of a text file by the rules above, without their line ends (a
// response file, for instance). A read that fails partway gives
// Error::unreadable: a part of a file is never handed out as the whole.
[[nodiscard]] Result<std::vector<std::string>> read_lines(const FileName& file);

// Streams the lines of a text file by the rules above to visit, in order,
// each without its line end; visit returns false to stop, and nothing after
// that line is read. The result is the number of lines visited. A read that
// fails before visit stops gives Error::unreadable.
[[nodiscard]] Result<std::size_t> visit_lines(const FileName& file,
                                              const std::function<bool(std::string_view)>& visit);

// Streams the key lines of the first section named `section` to visit, in
// file order, each whole and without its line end; comment lines and other
// lines are passed over. visit returns false to stop. The result is the
// number of lines visited (0 for an absent or empty section name). A read
// that fails before visit stops gives Error::unreadable: the lines visited
// were not all.
[[nodiscard]] Result<std::size_t> visit_key_lines(
    const FileName& file, std::string_view section,
    const std::function<bool(std::string_view)>& visit);

// Streams the name of every section header line, in file order, repeats
// included (after "[" up to the first "]" or the line's end), to visit,
// which returns false to stop. The memory used is bounded by the longest
// line. The result is the number of names visited.
[[nodiscard]] Result<std::size_t> visit_section_names(
    const FileName& file, const std::function<bool(std::string_view)>& visit);

// The same, handing each key line's key name (from its first non-blank byte
// up to its first "=", blanks before the "=" included) to visit.
[[nodiscard]] Result<std::size_t> visit_key_names(
    const FileName& file, std::string_view section,
    const std::function<bool(std::string_view)>& visit);

}  // namespace quillbox
