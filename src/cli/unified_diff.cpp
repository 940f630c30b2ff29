#include "cli/unified_diff.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quillbox::cli {
namespace {

constexpr std::size_t kContext = 3;
// Beyond this many differing lines the shortest edit is not searched for:
// the search's memory grows with its square.
constexpr std::ptrdiff_t kLongestSearch = 1000;

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t size = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return lines;
}

enum class Step : char { keep = ' ', remove = '-', add = '+' };

// The shortest edit from a[0, n) to b[0, m) (Myers), appended to steps;
// false when it would take more than kLongestSearch changes.
bool shortest_edit(const std::string_view* a, std::ptrdiff_t n, const std::string_view* b,
                   std::ptrdiff_t m, std::vector<Step>& steps) {
  const std::ptrdiff_t most = std::min(n + m, kLongestSearch);
  const std::ptrdiff_t offset = most + 1;
  std::vector<std::ptrdiff_t> reach(static_cast<std::size_t>(2 * most + 3), 0);
  std::vector<std::vector<std::ptrdiff_t>> trace;
  for (std::ptrdiff_t d = 0; d <= most; ++d) {
    trace.push_back(reach);
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      const auto at = [&](std::ptrdiff_t diagonal) -> std::ptrdiff_t& {
        return reach[static_cast<std::size_t>(diagonal + offset)];
      };
      std::ptrdiff_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      std::ptrdiff_t y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      at(k) = x;
      if (x < n || y < m) continue;
      // Walk back through the rounds to read the steps off.
      std::vector<Step> found;
      for (std::ptrdiff_t back = d; back > 0; --back) {
        const std::vector<std::ptrdiff_t>& before = trace[static_cast<std::size_t>(back)];
        const auto was = [&](std::ptrdiff_t diagonal) {
          return before[static_cast<std::size_t>(diagonal + offset)];
        };
        const std::ptrdiff_t diagonal = x - y;
        const bool down =
            diagonal == -back || (diagonal != back && was(diagonal - 1) < was(diagonal + 1));
        const std::ptrdiff_t previous = down ? diagonal + 1 : diagonal - 1;
        const std::ptrdiff_t px = was(previous);
        const std::ptrdiff_t py = px - previous;
        while (x > px && y > py) --x, --y, found.push_back(Step::keep);
        found.push_back(down ? Step::add : Step::remove);
        x = px;
        y = py;
      }
      while (x > 0 && y > 0) --x, --y, found.push_back(Step::keep);
      steps.insert(steps.end(), found.rbegin(), found.rend());
      return true;
    }
  }
  return false;
}

// Every step from before's lines to after's: the common start and end kept,
// the shortest edit between them.
std::vector<Step> steps_between(const std::vector<std::string_view>& a,
                                const std::vector<std::string_view>& b) {
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  std::vector<Step> steps(head, Step::keep);
  const auto n = static_cast<std::ptrdiff_t>(a.size() - head - tail);
  const auto m = static_cast<std::ptrdiff_t>(b.size() - head - tail);
  if (!shortest_edit(a.data() + head, n, b.data() + head, m, steps)) {
    steps.insert(steps.end(), static_cast<std::size_t>(n), Step::remove);
    steps.insert(steps.end(), static_cast<std::size_t>(m), Step::add);
  }
  steps.insert(steps.end(), tail, Step::keep);
  return steps;
}

// Within each run of changes, the removals before the additions.
void removals_first(std::vector<Step>& steps) {
  for (auto run = steps.begin(); run != steps.end();) {
    if (*run == Step::keep) {
      ++run;
      continue;
    }
    const auto end = std::find(run, steps.end(), Step::keep);
    std::stable_partition(run, end, [](Step s) { return s == Step::remove; });
    run = end;
  }
}

// "start,count" of a hunk's side; a side without lines names the line
// before it, and a count of one is left out.
std::string range_of(std::size_t start, std::size_t count) {
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

struct Hunk {
  std::size_t first;  // index into the steps
  std::size_t end;
};

// The hunks: each change with its context, changes whose contexts touch or
// overlap in one hunk.
std::vector<Hunk> hunks_of(const std::vector<Step>& steps) {
  std::vector<Hunk> hunks;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] == Step::keep) continue;
    std::size_t last = i;
    while (last + 1 < steps.size() && steps[last + 1] != Step::keep) ++last;
    const std::size_t first = i > kContext ? i - kContext : 0;
    const std::size_t end = std::min(steps.size(), last + 1 + kContext);
    if (!hunks.empty() && first <= hunks.back().end) {
      hunks.back().end = end;
    } else {
      hunks.push_back({first, end});
    }
    i = last;
  }
  return hunks;
}

void append_line(std::string& out, char mark, std::string_view line) {
  out += mark;
  out.append(line);
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string unified_diff(std::string_view before, std::string_view after, std::string_view name) {
  if (before == after) return {};
  const std::vector<std::string_view> a = lines_of(before);
  const std::vector<std::string_view> b = lines_of(after);
  std::vector<Step> steps = steps_between(a, b);
  removals_first(steps);
  std::string out;
  out.append("--- ").append(name).append("\n+++ ").append(name).append("\n");
  // Where each step stands in before's and after's lines.
  std::vector<std::size_t> in_a(steps.size() + 1), in_b(steps.size() + 1);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    in_a[i + 1] = in_a[i] + (steps[i] != Step::add ? 1 : 0);
    in_b[i + 1] = in_b[i] + (steps[i] != Step::remove ? 1 : 0);
  }
  for (const Hunk& hunk : hunks_of(steps)) {
    out.append("@@ -")
        .append(range_of(in_a[hunk.first], in_a[hunk.end] - in_a[hunk.first]))
        .append(" +")
        .append(range_of(in_b[hunk.first], in_b[hunk.end] - in_b[hunk.first]))
        .append(" @@\n");
    for (std::size_t i = hunk.first; i < hunk.end; ++i) {
      const std::string_view line = steps[i] == Step::add ? b[in_b[i]] : a[in_a[i]];
      append_line(out, static_cast<char>(steps[i]), line);
    }
  }
  return out;
}

}  // namespace quillbox::cli
