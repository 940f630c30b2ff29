// The rule engine asks its syntax everything it knows of bytes: another
// syntax is one class, and the same rules then put new key lines where that
// syntax says and give back the lines it holds as it has them come back.
#include "profile/core/edit_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quillbox {
namespace {

// "#" begins a comment too, and the blank and comment lines at a section's
// end wait and come back as they stand, even at the profile's end: a new
// key goes after the section's last key line, and no line moves.
class LayoutKeepingSyntax : public ClassicSyntax {
 public:
  LineClass classify(std::string_view line, std::string_view& key) const {
    if (!line.empty() && line.front() == '#') return LineClass::comment;
    return ClassicSyntax::classify(line, key);
  }
  bool holds_back(LineClass kind, std::string_view line) const {
    return kind == LineClass::comment || ClassicSyntax::holds_back(kind, line);
  }
  using HeldLines = LinesHeldAsTheyStand;
};

// The section's lines (its header first) through the rules for one
// request, ending with the profile or, `followed`, at a next header.
template <typename Syntax>
std::string edited(const std::vector<std::string_view>& lines, const Request& request,
                   bool followed) {
  std::string text;
  TextSink sink(text);
  OneRequest<Syntax> keys(request);
  EditRules<TextSink, OneRequest<Syntax>, Syntax> rules(sink, keys);
  rules.open(lines.front());
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (rules.finished()) {
      sink.write_line(lines[i]);
    } else {
      rules.take(lines[i]);
    }
  }
  if (!rules.finished()) rules.close(followed ? SectionEnd::next_header : SectionEnd::profile);
  return text;
}

TEST(EditRules, PlaceLinesAsTheSyntaxSays) {
  const std::vector<std::string_view> section = {"[S]", "a=1", "", "# note", "  ", ";c"};
  const Request add{Verb::write, "S", "k", "v", {}};
  const Request replace{Verb::write, "S", "a", "2", {}};
  const Request remove{Verb::remove_section, "S", {}, {}, {}};
  struct Case {
    const char* what;
    Request request;
    bool followed;
    std::string classic;
    std::string layout_kept;
  };
  const Case cases[] = {
      {"a new key at the profile's end", add, false, "[S]\na=1\n\n# note\n;c\nk=v\n",
       "[S]\na=1\nk=v\n\n# note\n  \n;c\n"},
      {"a new key before the next header", add, true, "[S]\na=1\n\n# note\n;c\nk=v\n\n",
       "[S]\na=1\nk=v\n\n# note\n  \n;c\n"},
      {"a key replaced", replace, false, "[S]\na=2\n\n# note\n  \n;c\n",
       "[S]\na=2\n\n# note\n  \n;c\n"},
      {"the section removed", remove, true, "\n;c\n\n", "\n# note\n  \n;c\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edited<ClassicSyntax>(section, c.request, c.followed), c.classic) << c.what;
    EXPECT_EQ(edited<LayoutKeepingSyntax>(section, c.request, c.followed), c.layout_kept) << c.what;
  }
}

}  // namespace
}  // namespace quillbox
