#include "cli/profile_listing.h"

#include <algorithm>
#include <set>

#include "cli/json_writer.h"
#include "cli/shell_assignment.h"

namespace quillbox::cli {
namespace {

constexpr char fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The pieces one after another.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

bool same_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return fold(x) == fold(y); });
}

// One key of the listing with the values it shows.
struct Entry {
  std::string_view section;
  std::string_view key;
  std::vector<std::string_view> values;
};

// The values a key shows: its last, or all of them.
std::vector<std::string_view> shown_values(const Profile& profile, std::string_view section,
                                           std::string_view key, bool all) {
  std::vector<std::string_view> values = profile.values(section, key);
  if (!all && values.size() > 1) values.erase(values.begin(), values.end() - 1);
  return values;
}

std::vector<Entry> entries_of_section(const Profile& profile, std::string_view section, bool all) {
  std::vector<Entry> entries;
  for (std::string_view key : profile.keys(section)) {
    entries.push_back({section, key, shown_values(profile, section, key, all)});
  }
  return entries;
}

// The entries the query is about, grouped by section in file order.
std::vector<std::vector<Entry>> entries_of(const Profile& profile, const ListingQuery& query) {
  std::vector<std::vector<Entry>> sections;
  if (query.names.empty()) {
    for (std::string_view section : profile.sections()) {
      sections.push_back(entries_of_section(profile, section, query.all));
    }
  } else if (query.names.size() == 1) {
    sections.push_back(entries_of_section(profile, query.names[0], query.all));
  } else {
    sections.push_back({{query.names[0], query.names[1],
                         shown_values(profile, query.names[0], query.names[1], query.all)}});
  }
  return sections;
}

bool has_section(const Profile& profile, std::string_view section) {
  const std::vector<std::string_view> sections = profile.sections();
  return std::any_of(sections.begin(), sections.end(),
                     [section](std::string_view name) { return same_name(name, section); });
}

std::string value_list(const Profile& profile, const ListingQuery& query,
                       const std::vector<std::vector<Entry>>& sections) {
  std::string text;
  const auto line = [&](std::string_view piece) { text.append(piece).append(query.line_end); };
  if (query.names.empty()) {
    for (std::string_view section : profile.sections()) line(section);
  } else {
    for (const Entry& entry : sections.front()) {
      if (query.names.size() == 1) {
        line(entry.key);
      } else {
        for (std::string_view value : entry.values) line(value);
      }
    }
  }
  return text;
}

std::string lines_list(const ListingQuery& query, const std::vector<std::vector<Entry>>& sections) {
  std::string text;
  for (const std::vector<Entry>& section : sections) {
    for (const Entry& entry : section) {
      for (std::string_view value : entry.values) {
        text.append("[").append(entry.section).append("] ").append(entry.key).append(" = ");
        text.append(value).append(query.line_end);
      }
    }
  }
  return text;
}

std::string ini_list(const ListingQuery& query, const std::vector<std::vector<Entry>>& sections,
                     const std::vector<std::string_view>& names) {
  std::string text;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::string_view name = query.names.empty() ? names[i] : query.names[0];
    if (!text.empty()) text.append(query.line_end);
    if (!name.empty() || i > 0) text.append("[").append(name).append("]").append(query.line_end);
    for (const Entry& entry : sections[i]) {
      for (std::string_view value : entry.values) {
        text.append(entry.key).append(" = ").append(value).append(query.line_end);
      }
    }
  }
  return text;
}

void append_json_values(std::string& text, const Entry& entry, bool all) {
  if (!all) return append_json_string(text, entry.values.empty() ? "" : entry.values.back());
  text += '[';
  for (std::size_t i = 0; i < entry.values.size(); ++i) {
    if (i > 0) text += ", ";
    append_json_string(text, entry.values[i]);
  }
  text += ']';
}

void append_json_section(std::string& text, const std::vector<Entry>& section, bool all) {
  text += '{';
  for (std::size_t i = 0; i < section.size(); ++i) {
    if (i > 0) text += ", ";
    append_json_string(text, section[i].key);
    text += ": ";
    append_json_values(text, section[i], all);
  }
  text += '}';
}

std::string json_list(const ListingQuery& query, const std::vector<std::vector<Entry>>& sections,
                      const std::vector<std::string_view>& names) {
  std::string text;
  if (query.names.size() == 2) {
    append_json_values(text, sections.front().front(), query.all);
  } else if (query.names.size() == 1) {
    append_json_section(text, sections.front(), query.all);
  } else {
    text += '{';
    for (std::size_t i = 0; i < sections.size(); ++i) {
      if (i > 0) text += ", ";
      append_json_string(text, names[i]);
      text += ": ";
      append_json_section(text, sections[i], query.all);
    }
    text += '}';
  }
  text += '\n';
  return text;
}

Listing sh_list(const ListingQuery& query, const std::vector<std::vector<Entry>>& sections) {
  if (query.all)
    return Listing{{}, true, "--format=sh gives each name one value: --all cannot go with it"};
  Listing listing;
  std::set<std::string> names;
  for (const std::vector<Entry>& section : sections) {
    for (const Entry& entry : section) {
      const std::string name = shell_name(query.names.empty() && !entry.section.empty()
                                              ? joined({entry.section, "_", entry.key})
                                              : std::string(entry.key));
      if (!names.insert(name).second) {
        return Listing{{}, true, joined({"two keys give the shell name '", name, "'"})};
      }
      listing.text.append(name).append("=").append(shell_quoted(entry.values.back())).append("\n");
    }
  }
  return listing;
}

}  // namespace

Listing list_profile(const Profile& profile, const ListingQuery& query) {
  if (!query.names.empty() && !has_section(profile, query.names[0])) return Listing{{}, false, {}};
  const std::vector<std::vector<Entry>> sections = entries_of(profile, query);
  if (query.names.size() == 2 && sections.front().front().values.empty())
    return Listing{{}, false, {}};
  const std::vector<std::string_view> names =
      query.names.empty() ? profile.sections() : std::vector<std::string_view>{};
  switch (query.format) {
    case Format::value:
      return Listing{value_list(profile, query, sections), true, {}};
    case Format::lines:
      return Listing{lines_list(query, sections), true, {}};
    case Format::ini:
      return Listing{ini_list(query, sections, names), true, {}};
    case Format::json:
      return Listing{json_list(query, sections, names), true, {}};
    case Format::sh:
      return sh_list(query, sections);
  }
  return {};
}

std::string list_default(std::string_view text, const ListingQuery& query) {
  switch (query.format) {
    case Format::json:
      return joined({json_string(text), "\n"});
    case Format::sh:
      if (query.names.size() == 2)
        return joined({shell_name(query.names[1]), "=", shell_quoted(text), "\n"});
      break;
    case Format::lines:
      if (query.names.size() == 2) {
        return joined({"[", query.names[0], "] ", query.names[1], " = ", text, query.line_end});
      }
      break;
    case Format::value:
    case Format::ini:
      break;
  }
  return joined({text, query.line_end});
}

}  // namespace quillbox::cli
