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
// (FF FE, FE FF) is decoded: an unpaired surrogate comes out as its 3-byte
// form (ED A0 80 to ED BF BF), an odd last byte is no part of any line. On
// Windows, a file without a mark that is not UTF-8 to its end is in the
// ANSI code page (GetACP) and is decoded from it; a byte that makes no
// character there comes out as the unpaired surrogate U+DC00 + byte. On
// other systems a file without a mark is its bytes.
//
// A file that does not exist gives Error::missing; one that exists but cannot
// be opened or read (a directory, say) gives Error::unreadable. Files are
// named by a std::filesystem::path or by a FileName (UTF-8).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <quillbox/file_name.hpp>
#include <quillbox/result.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillbox {

class ProfileText;

// A profile read whole into memory. Every view it hands out points into the
// profile's own text: it stays valid while the profile lives, also after the
// profile has been moved (views then point into the profile moved to).
class Profile {
 public:
  [[nodiscard]] static Result<Profile> load(const std::filesystem::path& file);
  [[nodiscard]] static Result<Profile> load(const FileName& file);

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
[[nodiscard]] Result<std::optional<std::string>> value(const std::filesystem::path& file,
                                                       std::string_view section,
                                                       std::string_view key);
[[nodiscard]] Result<std::optional<std::string>> value(const FileName& file,
                                                       std::string_view section,
                                                       std::string_view key);

// The lines of a text file by the rules above, without their line ends (a
// response file, for instance). A read that fails partway gives
// Error::unreadable: a part of a file is never handed out as the whole.
[[nodiscard]] Result<std::vector<std::string>> read_lines(const std::filesystem::path& file);
[[nodiscard]] Result<std::vector<std::string>> read_lines(const FileName& file);

// Streams the lines of a text file by the rules above to visit, in order,
// each without its line end; visit returns false to stop, and nothing after
// that line is read. The result is the number of lines visited. A read that
// fails before visit stops gives Error::unreadable.
[[nodiscard]] Result<std::size_t> visit_lines(const std::filesystem::path& file,
                                              const std::function<bool(std::string_view)>& visit);
[[nodiscard]] Result<std::size_t> visit_lines(const FileName& file,
                                              const std::function<bool(std::string_view)>& visit);

// Streams the key lines of the first section named `section` to visit, in
// file order, each whole and without its line end; comment lines and other
// lines are passed over. visit returns false to stop. The result is the
// number of lines visited (0 for an absent or empty section name). A read
// that fails before visit stops gives Error::unreadable: the lines visited
// were not all.
[[nodiscard]] Result<std::size_t> visit_key_lines(
    const std::filesystem::path& file, std::string_view section,
    const std::function<bool(std::string_view)>& visit);
[[nodiscard]] Result<std::size_t> visit_key_lines(
    const FileName& file, std::string_view section,
    const std::function<bool(std::string_view)>& visit);

// The same, handing each key line's key name (from its first non-blank byte
// up to its first "=", blanks before the "=" included) to visit.
[[nodiscard]] Result<std::size_t> visit_key_names(
    const FileName& file, std::string_view section,
    const std::function<bool(std::string_view)>& visit);

}  // namespace quillbox
