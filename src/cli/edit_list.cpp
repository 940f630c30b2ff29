#include "cli/edit_list.h"

#include <algorithm>
#include <array>
#include <optional>
#include <quillbox/result.hpp>
#include <quillbox/verbs.hpp>

#include "cli/json_reader.h"

namespace quillbox::cli {
namespace {

using Kind = JsonValue::Kind;

enum class Op : std::uint8_t { set, add, unset, comment, uncomment };

constexpr auto kOps = std::to_array<std::pair<std::string_view, Op>>({
    {"set", Op::set},
    {"add", Op::add},
    {"unset", Op::unset},
    {"comment", Op::comment},
    {"uncomment", Op::uncomment},
});

constexpr auto kFlags = std::to_array<std::pair<std::string_view, std::uint8_t>>({
    {"all", edit_flags::all},
    {"existing", edit_flags::existing},
    {"uncomment", edit_flags::uncomment},
});

// One edit's members, checked for their names and types.
struct EditFields {
  std::optional<Op> op;
  std::optional<std::string_view> section;
  std::optional<std::string_view> key;
  std::optional<std::string_view> value;
  std::uint8_t flags = 0;
};

std::optional<Op> op_named(std::string_view name) {
  for (const auto& [op_name, op] : kOps) {
    if (op_name == name) return op;
  }
  return std::nullopt;
}

// The fields of an edit object; an error message when it has a member of
// another name or type.
std::string read_fields(const JsonValue& object, EditFields& fields) {
  if (object.kind != Kind::object) return "is no object";
  for (const JsonMember& member : object.members) {
    const std::string& name = member.name;
    const JsonValue& value = member.value;
    const bool flag = std::any_of(kFlags.begin(), kFlags.end(),
                                  [&name](const auto& entry) { return entry.first == name; });
    if (flag) {
      if (value.kind != Kind::boolean)
        return "has \"" + escape_controls(name) + "\" that is not true or false";
      for (const auto& [flag_name, bit] : kFlags) {
        if (flag_name == name && value.boolean) fields.flags |= bit;
      }
      continue;
    }
    if (value.kind != Kind::string) {
      return "has \"" + escape_controls(name) + "\" that is no string";
    }
    // Readers of the file in C end its lines at a NUL.
    if (value.text.find('\0') != std::string::npos) {
      return "has \"" + escape_controls(name) + "\" that holds a NUL byte";
    }
    if (name == "op") {
      fields.op = op_named(value.text);
      if (!fields.op) return "has the unknown op \"" + escape_controls(value.text) + "\"";
    } else if (name == "section") {
      fields.section = value.text;
    } else if (name == "key") {
      fields.key = value.text;
    } else if (name == "value") {
      fields.value = value.text;
    } else {
      return "has the unknown member \"" + escape_controls(name) + "\"";
    }
  }
  return {};
}

// Queues the edit; an error message when a member it needs is missing or
// one it does not take is there.
std::string queue(const EditFields& fields, EditList& list) {
  if (!fields.op) return "has no \"op\"";
  if (!fields.section) return "has no \"section\"";
  const Op op = *fields.op;
  if (!fields.key && op != Op::unset) return "has no \"key\"";
  const bool takes_value = op == Op::set || op == Op::add;
  if (takes_value && !fields.value) return "has no \"value\"";
  if (!takes_value && fields.value) return "has a \"value\", which its op does not take";
  if (op != Op::set && fields.flags != 0) return "has a flag that only set takes";
  const std::string_view section = *fields.section;
  const std::string_view key = fields.key.value_or("");
  list.must_find.push_back(op == Op::set && (fields.flags & edit_flags::existing) != 0);
  switch (op) {
    case Op::set:
      list.edits.set(section, key, *fields.value, fields.flags);
      break;
    case Op::add:
      list.edits.add(section, key, *fields.value);
      break;
    case Op::unset:
      if (fields.key) {
        list.edits.unset(section, key);
      } else {
        list.edits.unset_section(section);
      }
      break;
    case Op::comment:
      list.edits.comment(section, key);
      break;
    case Op::uncomment:
      list.edits.uncomment(section, key);
      break;
  }
  return {};
}

}  // namespace

EditList edits_of_json(std::string_view text) {
  EditList list;
  JsonValues read = read_json_values(text);
  if (!read.error.empty()) {
    list.error =
        "the edits are no JSON: " + read.error + " (line " + std::to_string(read.line) + ")";
    return list;
  }
  std::vector<JsonValue> objects = std::move(read.values);
  if (objects.size() == 1 && objects.front().kind == Kind::array) {
    objects = std::move(objects.front().items);
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EditFields fields;
    std::string error = read_fields(objects[i], fields);
    if (error.empty()) error = queue(fields, list);
    if (!error.empty()) {
      list.error = "edit " + std::to_string(i + 1) + " " + error;
      return list;
    }
  }
  return list;
}

}  // namespace quillbox::cli
