// Shows Quillbox's C++ interface from a program of its own: loads a profile,
// lists its sections, keys and values, applies one batch of writes, a
// removal and a list edit, and checks what the batch left.
// Usage: profile_demo PROFILE
#include <cstdint>
#include <cstdio>
#include <optional>
#include <quillbox/quillbox.hpp>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: profile_demo PROFILE\n");
    return 2;
  }
  const std::string file = argv[1];
  quillbox::Result<quillbox::Profile> before = quillbox::Profile::load(file);
  if (!before) {
    std::fprintf(stderr, "profile_demo: cannot read %s\n", file.c_str());
    return 1;
  }
  print_profile(*before);

  // One batch: one lock, one pass, one atomic replacement.
  // The width as an int; 640 where it is absent or no number.
  const std::string doubled = std::to_string(before->value_or("Window", "Width", 640) * 2);
  quillbox::Edits edits;
  edits.write("Window", "Width", doubled)
      .add_to_list("Paths", "Plugins", "demo")
      .write_quoted("Demo", "Greeting", "hello, world")
      .remove("Window", "Height");
  quillbox::Result<quillbox::Applied> applied = quillbox::apply(file, edits);
  if (!applied) {
    std::fprintf(stderr, "profile_demo: the batch was not applied\n");
    return 1;
  }
  // Each result is its command's: the length of the value written, the
  // number of list elements; a removal's result is its value's length, 0.
  const std::vector<std::int16_t>& results = applied->results;
  bool ok = results.size() == 4 && results[0] == static_cast<std::int16_t>(doubled.size()) &&
            results[1] == 4 && results[2] != 0;

  quillbox::Result<quillbox::Profile> after = quillbox::Profile::load(file);
  if (!after) return 1;
  ok = holds(*after, "Window", "Width", doubled) && ok;
  ok = holds(*after, "Window", "Height", std::nullopt) && ok;
  ok = holds(*after, "Demo", "Greeting", "\"hello, world\"") && ok;
  ok = holds(*after, "Paths", "Plugins", "core,net,ui,demo") && ok;
  if (!ok) std::fprintf(stderr, "profile_demo: an edit did not land\n");
  return ok ? 0 : 1;
}
