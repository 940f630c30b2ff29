#include "profile/list/list_rebuild.h"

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

RebuiltList rebuild_list(ListOperation operation, std::optional<std::string_view> list,
                         std::string_view element, std::optional<std::string_view> data) {
  RebuiltList rebuilt;
  bool found = false;
  std::string_view other = data.value_or(std::string_view());
  if (list) {
    for_each_element(*list, [&](std::string_view run) {
      bool equal = names_equal(run, element);
      if (operation == ListOperation::remove) {
        if (!equal) emit(rebuilt, run);
      } else if (operation == ListOperation::replace) {
        emit(rebuilt, equal ? other : run);
        found = found || equal;
      } else {
        emit(rebuilt, run);
        found = found || equal;
        if (!other.empty() && names_equal(run, other)) {
          emit(rebuilt, element);
          found = true;
        }
      }
    });
  }
  if (operation == ListOperation::add && !found) emit(rebuilt, element);
  if (operation == ListOperation::replace && !found) rebuilt = RebuiltList();
  return rebuilt;
}

}  // namespace quillbox
