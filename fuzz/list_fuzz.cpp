// The list editing on a real file against a plain model of the list: the
// new value, the element count that is the result, nothing written when
// nothing is left or nothing matches, and no other value changed.
#include <quillbox/profile.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "profile/line_syntax.h"
#include "rewrite_properties.h"

namespace {

using quillbox::fuzz::check;

std::vector<std::string> elements_of(std::string_view list) {
  std::vector<std::string> elements;
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view element = list.substr(0, comma);
    if (!element.empty()) elements.emplace_back(element);
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return elements;
}

// The rebuilt list, or nullopt when nothing is written.
std::optional<std::string> model_edit(quillbox::ListOperation operation, const std::string& current,
                                      const std::string& element,
                                      const std::optional<std::string>& data, std::size_t& count) {
  std::vector<std::string> kept;
  bool found = false;
  for (const std::string& e : elements_of(current)) {
    bool equal = quillbox::names_equal(e, element);
    if (operation == quillbox::ListOperation::remove) {
      if (!equal) kept.push_back(e);
    } else if (operation == quillbox::ListOperation::replace) {
      kept.push_back(equal ? *data : e);
      found = found || equal;
    } else {
      kept.push_back(e);
      found = found || equal;
      if (data && !data->empty() && quillbox::names_equal(*data, e)) {
        kept.push_back(element);
        found = true;
      }
    }
  }
  if (operation == quillbox::ListOperation::add && !found) kept.push_back(element);
  if (operation == quillbox::ListOperation::replace && !found) kept.clear();
  count = kept.size();
  if (kept.empty()) return std::nullopt;
  std::string list = kept.front();
  for (std::size_t i = 1; i < kept.size(); ++i) list += "," + kept[i];
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillbox::fuzz::Input input(data, size);
  auto operation = static_cast<quillbox::ListOperation>(input.byte() % 3);
  std::string section = input.text();
  std::string key = input.text();
  std::string element = input.text();
  std::optional<std::string> extra = input.text();
  if (operation == quillbox::ListOperation::remove) extra.reset();
  std::string old_text = input.rest();
  if (quillbox::fuzz::read_as_utf16(old_text)) return 0;

  const std::string& directory = quillbox::fuzz::scratch_directory();
  const std::string path = directory + "/profile.ini";
  quillbox::fuzz::put_file(path, old_text);
  std::int16_t result =
      quillbox::edit_profile_list(operation, path.c_str(), section.c_str(), key.c_str(),
                                  element.c_str(), extra ? extra->c_str() : nullptr);
  std::string new_text = quillbox::fuzz::get_file(path).value_or("(none)");
  std::string detail = "operation " + std::to_string(static_cast<int>(operation)) + " section " +
                       quillbox::fuzz::quoted(section) + " key " + quillbox::fuzz::quoted(key) +
                       " element " + quillbox::fuzz::quoted(element) + " data " +
                       quillbox::fuzz::quoted(extra.value_or("(absent)")) + "\nold text " +
                       quillbox::fuzz::quoted(old_text) + "\nnew text " +
                       quillbox::fuzz::quoted(new_text);
  check(quillbox::fuzz::entries(directory).size() == 1, "no scratch file is left", detail);
  unlink(path.c_str());

  std::vector<std::string> old_lines = quillbox::fuzz::split_lines(old_text);
  std::size_t count = 0;
  std::optional<std::string> list;
  // The texts that the edit puts into the profile as they are given: the
  // element it adds, the data it puts in, and the element that stands for
  // a missing list.
  std::optional<std::string> found = quillbox::fuzz::visible_value(old_lines, section, key);
  std::string given = operation == quillbox::ListOperation::add       ? element
                      : operation == quillbox::ListOperation::replace ? extra.value_or("")
                                                                      : std::string();
  if (!found) given += element;
  bool refused = quillbox::fuzz::refused_by_write(section, key, given);
  if (!section.empty() && !key.empty() && !refused) {
    std::string current = found.value_or(element);
    if (current.find('\0') != std::string::npos) return 0;
    list = model_edit(operation, current, element, extra, count);
  }
  if (!list) {
    check(result == 0 && new_text == old_text, "nothing written gives 0 and changes nothing",
          detail);
    return 0;
  }
  // An empty list is written, but the write of an empty value gives 0.
  std::size_t expected = list->empty() ? 0 : count;
  check(result == quillbox::saturate(expected), "the result is the element count", detail);
  quillbox::fuzz::WriteRequest request{section, key, *list, 0};
  quillbox::fuzz::check_rewrite(old_text, new_text, request, quillbox::saturate(list->size()),
                                detail);
  return 0;
}
