#include "profile/list/list_rebuild.h"

#include "profile/core/verb_traits.h"
#include "profile/line_syntax.h"

namespace quillbox {
namespace {

// Appends one element to the list being built.
void emit(RebuiltList& list, std::string_view text) {
  if (list.count > 0) list.value += ',';
  list.value += text;
  ++list.count;
}

// Calls visit for each non-empty run between commas, in order.
template <typename Visit>
void for_each_element(std::string_view list, Visit visit) {
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view run = list.substr(0, comma);
    if (!run.empty()) visit(run);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

RebuiltList rebuild_list(Verb verb, std::optional<std::string_view> list, std::string_view element,
                         std::string_view data) {
  if (!traits_of(verb).is_list_edit) return {};
  RebuiltList rebuilt;
  bool found = false;
  if (list) {
    for_each_element(*list, [&](std::string_view run) {
      bool equal = names_equal(run, element);
      if (verb == Verb::remove_from_list) {
        if (!equal) emit(rebuilt, run);
      } else if (verb == Verb::replace_in_list) {
        emit(rebuilt, equal ? data : run);
        found = found || equal;
      } else {
        emit(rebuilt, run);
        found = found || equal;
        if (!data.empty() && names_equal(run, data)) {
          emit(rebuilt, element);
          found = true;
        }
      }
    });
  }
  if (verb == Verb::add_to_list && !found) emit(rebuilt, element);
  if (verb == Verb::replace_in_list && !found) rebuilt = RebuiltList();
  return rebuilt;
}

}  // namespace quillbox
