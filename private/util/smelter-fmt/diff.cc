#include "private/util/smelter-fmt/diff.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace smelter::fmt {
namespace {

constexpr size_t kContext = 3;

// The lines of a text, each with its line break; a last line without one is
// marked in the output.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

struct Pair {
  size_t x, y;
};

// The pairs of lines that occur once in each text, the longest run of them
// in increasing order in both, between the two ends of the texts.
std::vector<Pair> Anchors(const std::vector<std::string_view>& x, const std::vector<std::string_view>& y) {
  // Per line text: its count and index in x, then in y (more than one: not unique).
  struct Seen {
    int nx = 0, ny = 0;
    size_t ix = 0, iy = 0;
  };
  std::unordered_map<std::string_view, Seen> seen;
  seen.reserve(x.size() + y.size());
  for (size_t i = 0; i < x.size(); ++i) {
    Seen& s = seen[x[i]];
    ++s.nx;
    s.ix = i;
  }
  for (size_t i = 0; i < y.size(); ++i) {
    auto it = seen.find(y[i]);
    if (it == seen.end()) continue;
    ++it->second.ny;
    it->second.iy = i;
  }
  std::vector<Pair> unique;
  for (size_t i = 0; i < x.size(); ++i) {
    const Seen& s = seen[x[i]];
    if (s.nx == 1 && s.ny == 1) unique.push_back({i, s.iy});
  }
  // Longest increasing subsequence of the y indices (patience sorting).
  std::vector<size_t> tails;  // index into unique of the smallest tail of each length
  std::vector<size_t> prev(unique.size());
  for (size_t k = 0; k < unique.size(); ++k) {
    size_t lo = 0, hi = tails.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (unique[tails[mid]].y < unique[k].y) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    prev[k] = lo > 0 ? tails[lo - 1] : SIZE_MAX;
    if (lo == tails.size()) {
      tails.push_back(k);
    } else {
      tails[lo] = k;
    }
  }
  std::vector<Pair> chain;
  for (size_t k = tails.empty() ? SIZE_MAX : tails.back(); k != SIZE_MAX; k = prev[k]) chain.push_back(unique[k]);
  std::reverse(chain.begin(), chain.end());
  std::vector<Pair> out;
  out.reserve(chain.size() + 2);
  out.push_back({0, 0});
  out.insert(out.end(), chain.begin(), chain.end());
  out.push_back({x.size(), y.size()});
  return out;
}

void AppendLine(std::string* out, char mark, std::string_view line) {
  out->push_back(mark);
  out->append(line);
  if (line.empty() || line.back() != '\n') out->append("\n\\ No newline at end of file\n");
}

}  // namespace

std::string UnifiedDiff(std::string_view old_name, std::string_view new_name, std::string_view old_text,
                        std::string_view new_text) {
  if (old_text == new_text) return {};
  const std::vector<std::string_view> x = Lines(old_text), y = Lines(new_text);
  std::string out;
  out.append("diff ").append(old_name).append(" ").append(new_name).append("\n");
  out.append("--- ").append(old_name).append("\n");
  out.append("+++ ").append(new_name).append("\n");

  // The hunk being built: where it starts in each text, and its lines.
  Pair hunk_start{0, 0};
  size_t hunk_x = 0, hunk_y = 0;  // lines of each text in the hunk
  std::string hunk;
  bool open = false;
  Pair done{0, 0};  // everything before this is in a hunk or far behind
  auto flush = [&] {
    if (!open) return;
    size_t sx = hunk_x == 0 ? hunk_start.x : hunk_start.x + 1;
    size_t sy = hunk_y == 0 ? hunk_start.y : hunk_start.y + 1;
    out.append("@@ -")
        .append(std::to_string(sx))
        .append(",")
        .append(std::to_string(hunk_x))
        .append(" +")
        .append(std::to_string(sy))
        .append(",")
        .append(std::to_string(hunk_y))
        .append(" @@\n");
    out.append(hunk);
    hunk.clear();
    open = false;
  };
  // Where the last change ended: the lines from there up to done are equal.
  Pair last_change_end{0, 0};
  for (const Pair& anchor : Anchors(x, y)) {
    if (anchor.x < done.x || anchor.y < done.y) continue;
    Pair start = anchor;
    while (start.x > done.x && start.y > done.y && x[start.x - 1] == y[start.y - 1]) {
      --start.x;
      --start.y;
    }
    Pair end = anchor;
    while (end.x < x.size() && end.y < y.size() && x[end.x] == y[end.y]) {
      ++end.x;
      ++end.y;
    }
    // x[done.x, start.x) is replaced by y[done.y, start.y).
    if (start.x > done.x || start.y > done.y) {
      if (open) {
        // The equal lines since the last change: trailing context, and
        // either the rest of this hunk or the end of it.
        size_t equal = done.x - last_change_end.x;
        if (equal >= 2 * kContext) {
          for (size_t k = 0; k < kContext; ++k) AppendLine(&hunk, ' ', x[last_change_end.x + k]);
          hunk_x += kContext;
          hunk_y += kContext;
          flush();
        } else {
          for (size_t k = 0; k < equal; ++k) AppendLine(&hunk, ' ', x[last_change_end.x + k]);
          hunk_x += equal;
          hunk_y += equal;
        }
      }
      if (!open) {
        size_t lead = std::min(kContext, done.x - last_change_end.x);
        hunk_start = {done.x - lead, done.y - lead};
        hunk_x = hunk_y = lead;
        for (size_t k = 0; k < lead; ++k) AppendLine(&hunk, ' ', x[done.x - lead + k]);
        open = true;
      }
      for (size_t k = done.x; k < start.x; ++k) AppendLine(&hunk, '-', x[k]);
      for (size_t k = done.y; k < start.y; ++k) AppendLine(&hunk, '+', y[k]);
      hunk_x += start.x - done.x;
      hunk_y += start.y - done.y;
      last_change_end = start;
    }
    done = end;
  }
  if (open) {
    size_t equal = std::min(kContext, x.size() - last_change_end.x);
    for (size_t k = 0; k < equal; ++k) AppendLine(&hunk, ' ', x[last_change_end.x + k]);
    hunk_x += equal;
    hunk_y += equal;
    flush();
  }
  return out;
}

}  // namespace smelter::fmt
