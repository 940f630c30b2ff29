// Shows Quillbox's C++ interface from a program of its own: loads a profile,
// lists its sections, keys and values, reads typed values, previews one batch
// of writes, a removal and a list edit on the profile's text, applies it,
// checks that the profile now holds what the preview showed, and merges a
// second profile into it.
// Usage: profile_demo PROFILE [OVERRIDES]
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <quillbox/quillbox.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

// Prints every section of the profile with its keys and their values.
void print_profile(const quillbox::Profile& profile) {
  for (std::string_view section : profile.sections()) {
    print("[");
    print(section);
    print("]\n");
    for (std::string_view key : profile.keys(section)) {
      print("  ");
      print(key);
      print(" = ");
      print(profile.value(section, key).value_or(""));
      print("\n");
    }
  }
}

// Prints the key as it reads now and says whether it holds the expected value.
bool holds(const quillbox::Profile& profile, std::string_view section, std::string_view key,
           std::optional<std::string_view> expected) {
  std::optional<std::string_view> value = profile.value(section, key);
  print(section);
  print("/");
  print(key);
  print(" = ");
  print(value.value_or("(none)"));
  print("\n");
  return value == expected;
}

// The bytes of a file; nullopt when it cannot be read.
std::optional<std::string> bytes_of(const quillbox::FileName& file) {
  std::ifstream in(file.path(), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int fail(const char* what) {
  std::fprintf(stderr, "profile_demo: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: profile_demo PROFILE [OVERRIDES]\n");
    return 2;
  }
  // Every function names its file by a FileName: UTF-8 text, as the words
  // of a command line are on POSIX systems, or a std::filesystem::path (on
  // Windows, make one of wmain's UTF-16 words).
  const quillbox::FileName file = argv[1];
  quillbox::Result<quillbox::Profile> before = quillbox::Profile::load(file);
  if (!before) {
    std::fprintf(stderr, "profile_demo: %s\n", before.message().c_str());
    return 1;
  }
  print_profile(*before);

  // Typed values: the width as an int (640 where it is absent or no
  // number), whether the window fills the screen (no where it is absent).
  const int width = before->value_or("Window", "Width", 640);
  const bool full_screen = before->value_or("Window", "FullScreen", false);
  print(full_screen ? "full screen: yes\n" : "full screen: no\n");

  // One batch: one lock, one pass, one atomic replacement.
  const std::string doubled = std::to_string(width * 2);
  quillbox::Edits edits;
  edits.write("Window", "Width", doubled)
      .add_to_list("Paths", "Plugins", "demo")
      .write_quoted("Demo", "Greeting", "hello, world")
      .remove("Window", "Height");

  // What the batch would make of the profile, shown before anything changes.
  std::optional<std::string> text = bytes_of(file);
  if (!text) return fail("cannot read the profile's bytes");
  quillbox::Result<quillbox::Edited> preview = quillbox::edit_text(*text, edits);
  if (!preview) return fail(preview.message().c_str());
  std::size_t changing = 0;
  for (bool changed : preview->applied.changed) changing += changed ? 1 : 0;
  std::printf("preview: %zu of %zu edits change the profile\n", changing, edits.size());

  quillbox::Result<quillbox::Applied> applied = quillbox::apply(file, edits);
  if (!applied) return fail(applied.message().c_str());
  // The profile holds exactly what the preview showed.
  bool ok = bytes_of(file) == preview->text && applied->changed == preview->applied.changed;
  if (!ok) std::fprintf(stderr, "profile_demo: the profile differs from the preview\n");

  quillbox::Result<quillbox::Profile> after = quillbox::Profile::load(file);
  if (!after) return 1;
  ok = holds(*after, "Window", "Width", doubled) && ok;
  ok = holds(*after, "Window", "Height", std::nullopt) && ok;
  ok = holds(*after, "Demo", "Greeting", "\"hello, world\"") && ok;
  ok = holds(*after, "Paths", "Plugins", "core,net,ui,demo") && ok;
  if (!ok) return fail("an edit did not land");
  if (argc == 2) return 0;

  // Every key of the overrides written into the profile, as the merge
  // command writes them: one lock, one replacement.
  const quillbox::FileName overrides = argv[2];
  quillbox::Result<quillbox::Applied> merged = quillbox::merge(file, overrides);
  if (!merged) return fail(merged.message().c_str());
  std::printf("merged %d section(s)%s\n", merged->results.front(),
              merged->written ? "" : ", nothing written");
  return 0;
}
