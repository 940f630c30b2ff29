#!/usr/bin/env bash
# Every function of the C++ interface that takes a file takes the same forms
# of its name: UTF-8 text (a literal, a char*, a std::string, a
# std::string_view, a u8"" literal) and a std::filesystem::path itself. What
# only converts into a path (a wide string, a directory_entry) and a null
# pointer are no name and do not compile. Checked as C++17 and as C++20.
# Usage: file_forms_test.sh COMPILER INCLUDE_DIR
set -euo pipefail
compiler=$1
include=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# compiles STANDARD NAME CODE: 0 when CODE, in main's body, compiles.
compiles() {
  cat >"$work/$2.cpp" <<EOF
#include <quillbox/quillbox.hpp>
#include <filesystem>
#include <string>
#include <string_view>
int main() {
  quillbox::Edits edits;
  const char* text = "x.ini";
  std::string string = text;
  std::string_view view = string;
  std::filesystem::path path(u8"x.ini");
  auto visit = [](std::string_view) { return true; };
  static_cast<void>(text), static_cast<void>(view), static_cast<void>(path);
  static_cast<void>(visit);
  $3
}
EOF
  "$compiler" "-std=$1" -fsyntax-only -Wall -Wextra -Werror -I"$include" "$work/$2.cpp" \
    2>"$work/$2.err"
}

expect_compiled() {
  for standard in c++17 c++20; do
    compiles "$standard" "$1" "$2" ||
      { echo "file forms ($standard): '$2' did not compile: $(cat "$work/$1.err")" >&2
        failures=$((failures + 1)); }
  done
}

expect_refused() {
  for standard in c++17 c++20; do
    if compiles "$standard" "$1" "$2"; then
      echo "file forms ($standard): '$2' compiled" >&2
      failures=$((failures + 1))
    fi
  done
}

# Each entry point with each form, in one program.
calls=
for form in '"x.ini"' 'text' 'string' 'view' 'path' 'std::filesystem::path(u8"x.ini")' \
  'u8"x.ini"' 'quillbox::FileName::from_utf8(view)'; do
  calls+="
  {
    auto a = quillbox::apply($form, edits);
    auto b = quillbox::merge($form, $form);
    auto c = quillbox::clean_up($form);
    auto d = quillbox::Profile::load($form);
    auto e = quillbox::value($form, \"S\", \"k\");
    auto f = quillbox::value<int>($form, \"S\", \"k\");
    auto g = quillbox::read_lines($form);
    auto h = quillbox::visit_lines($form, visit);
    auto i = quillbox::visit_key_lines($form, \"S\", visit);
    auto j = quillbox::visit_section_names($form, visit);
    auto k = quillbox::visit_key_names($form, \"S\", visit);
    if (!(a && b && c && d && e && f && g && h && i && j && k)) return 1;
  }"
done
expect_compiled "forms" "$calls
  return 0;"
# A name's text and path come back.
expect_compiled "back" 'quillbox::FileName name = path;
  std::filesystem::path again = name.path();
  return name.utf8() == text && again == path ? 0 : 1;'

# No other type becomes a name.
expect_refused "wide" 'auto a = quillbox::apply(std::wstring(L"x.ini"), edits); return a ? 0 : 1;'
expect_refused "wide_literal" 'auto a = quillbox::apply(L"x.ini", edits); return a ? 0 : 1;'
expect_refused "entry" 'auto a = quillbox::apply(std::filesystem::directory_entry(path), edits);
  return a ? 0 : 1;'
expect_refused "null" 'auto a = quillbox::apply(nullptr, edits); return a ? 0 : 1;'
expect_refused "number" 'auto a = quillbox::Profile::load(0); return a ? 0 : 1;'

[ "$failures" -eq 0 ] || exit 1
echo "file forms: every entry point takes UTF-8 text and paths, and nothing else"
