#include "private/goapi/compat.h"

#include <algorithm>
#include <iterator>

namespace smelter::goapi {
namespace {

constexpr std::string_view kNameEnd = " ([,";

// The end of the name that starts at i: the first blank, parenthesis,
// bracket or comma after it.
size_t NameEnd(std::string_view s, size_t i) {
  const size_t end = s.find_first_of(kNameEnd, i);
  return end == std::string_view::npos ? s.size() : end;
}

// Just after the bracket or parenthesis that closes the one at i, or npos.
size_t Closing(std::string_view s, size_t i) {
  int depth = 0;
  for (size_t j = i; j < s.size(); ++j) {
    if (s[j] == '(' || s[j] == '[' || s[j] == '{') {
      ++depth;
    } else if (s[j] == ')' || s[j] == ']' || s[j] == '}') {
      if (--depth == 0) return j + 1;
    }
  }
  return std::string_view::npos;
}

// The end of the key of the feature f (without its package prefix), or npos
// for a feature of no known form.
size_t KeyEnd(std::string_view f) {
  auto after = [&](std::string_view word) { return f.starts_with(word) ? word.size() : std::string_view::npos; };
  // A constant or a variable: the name and the blank after it.
  for (std::string_view word : {std::string_view("const "), std::string_view("var ")}) {
    if (size_t i = after(word); i != std::string_view::npos) {
      const size_t end = f.find(' ', i);
      return end == std::string_view::npos ? end : end + 1;
    }
  }
  // A function or a method: up to the signature (its type parameters included).
  size_t i = after("func ");
  if (i == std::string_view::npos && f.starts_with("method (")) {
    i = Closing(f, std::string_view("method ").size());
    if (i == std::string_view::npos || i >= f.size() || f[i] != ' ') return std::string_view::npos;
    ++i;
  }
  if (i != std::string_view::npos) return NameEnd(f, i);
  // A type: its name and type parameters, then a member or the blank before
  // the type.
  i = after("type ");
  if (i == std::string_view::npos) return i;
  i = NameEnd(f, i);
  if (i < f.size() && f[i] == '[') i = Closing(f, i);
  if (i == std::string_view::npos || i >= f.size()) return std::string_view::npos;
  const std::string_view rest = f.substr(i);
  bool isStruct = rest.starts_with(" struct, ");
  if (isStruct || rest.starts_with(" interface, ")) {
    i += isStruct ? std::string_view(" struct, ").size() : std::string_view(" interface, ").size();
    if (f.substr(i).starts_with("embedded ")) return i + std::string_view("embedded ").size();
    const size_t end = NameEnd(f, i);
    if (isStruct) return end < f.size() && f[end] == ' ' ? end + 1 : std::string_view::npos;
    return end;
  }
  return f[i] == ' ' ? i + 1 : std::string_view::npos;
}

// Whether the line is one of the sorted lines.
bool Holds(const std::vector<std::string>& sorted, std::string_view line) {
  return std::binary_search(sorted.begin(), sorted.end(), line, std::less<>());
}

// The text as a Markdown code span: fenced by more backticks than any run
// inside it, with a blank inside the fences when it starts or ends with one.
std::string CodeSpan(std::string_view text) {
  size_t longest = 0;
  for (size_t i = 0; i < text.size();) {
    size_t j = i;
    while (j < text.size() && text[j] == '`') ++j;
    longest = std::max(longest, j - i);
    i = j == i ? i + 1 : j;
  }
  const std::string fence(longest + 1, '`');
  const bool pad = !text.empty() && (text.front() == '`' || text.back() == '`');
  std::string out = fence;
  if (pad) out += ' ';
  out += text;
  if (pad) out += ' ';
  out += fence;
  return out;
}

void AppendList(std::string& out, std::string_view heading, const std::vector<std::string_view>& lines) {
  if (lines.empty()) return;
  out += "\n### ";
  out += heading;
  out += "\n\n";
  for (std::string_view line : lines) {
    out += "- ";
    out += CodeSpan(WithoutPackage(line));
    out += '\n';
  }
}

}  // namespace

std::string_view WithoutPackage(std::string_view line) {
  if (!line.starts_with("pkg ")) return line;
  const size_t comma = line.find(", ");
  return comma == std::string_view::npos ? line : line.substr(comma + 2);
}

FeatureParts SplitFeature(std::string_view line) {
  const std::string_view feature = WithoutPackage(line);
  const size_t end = KeyEnd(feature);
  if (end == std::string_view::npos || end > feature.size()) return {line, {}};
  const size_t cut = line.size() - feature.size() + end;
  return {line.substr(0, cut), line.substr(cut)};
}

namespace {

// The lines of `a` that `b` lacks, both sorted.
std::vector<std::string> Lacking(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  std::vector<std::string_view> views;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(views));
  return {views.begin(), views.end()};
}

}  // namespace

ListingDiff DiffListings(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after) {
  return ListingDiff{Lacking(after, before), Lacking(before, after)};
}

ListingDiff DiffListings(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  return DiffListings(std::vector<std::string_view>(before.begin(), before.end()),
                      std::vector<std::string_view>(after.begin(), after.end()));
}

std::vector<LostFeature> LostFeatures(const ListingDiff& diff, const std::set<std::string>& allowed) {
  std::vector<LostFeature> lost;
  for (const std::string& line : diff.removed) {
    if (allowed.count(line) != 0) continue;
    LostFeature f{line, {}};
    const FeatureParts parts = SplitFeature(line);
    if (!parts.type.empty()) {
      // The lines with the same key start with it, and so sort together.
      for (auto it = std::lower_bound(diff.added.begin(), diff.added.end(), parts.key, std::less<>());
           it != diff.added.end() && std::string_view(*it).starts_with(parts.key); ++it) {
        const FeatureParts other = SplitFeature(*it);
        if (other.key == parts.key && !other.type.empty()) f.replacements.push_back(*it);
      }
    }
    lost.push_back(std::move(f));
  }
  return lost;
}

std::set<std::string> ExceptionLines(std::string_view text) {
  std::set<std::string> lines;
  constexpr std::string_view kBlank = " \t\r\f\v";
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t first = line.find_first_not_of(kBlank);
    if (first == std::string_view::npos) continue;
    line = line.substr(first, line.find_last_not_of(kBlank) + 1 - first);
    if (line.front() == '#') continue;
    lines.emplace(line);
  }
  return lines;
}

std::string LostFeaturesReport(std::string_view package, const std::vector<LostFeature>& lost) {
  std::string out = "the API of package ";
  out += package;
  out += " would lose ";
  out += std::to_string(lost.size());
  out += lost.size() == 1 ? " feature" : " features";
  out += " that its users may rely on:";
  for (const LostFeature& f : lost) {
    if (f.replacements.empty()) {
      out += "\n  removed: ";
      out += f.line;
      continue;
    }
    const FeatureParts old = SplitFeature(f.line);
    out += "\n  changed: ";
    out += f.replacements[0];
    for (size_t i = 1; i < f.replacements.size(); ++i) {
      out += " or ";
      out += SplitFeature(f.replacements[i]).type;
    }
    out += " (was ";
    out += old.type;
    out += ')';
  }
  return out;
}

std::string ChangesMarkdown(const std::vector<PackageChanges>& packages) {
  std::string out = "# API changes\n";
  for (const PackageChanges& p : packages) {
    if (p.diff.Empty()) continue;
    const std::vector<LostFeature> lost = LostFeatures(p.diff);
    std::vector<std::string> replacing;
    for (const LostFeature& f : lost) replacing.insert(replacing.end(), f.replacements.begin(), f.replacements.end());
    std::sort(replacing.begin(), replacing.end());
    std::vector<std::string_view> added, removed;
    for (const std::string& line : p.diff.added) {
      if (!Holds(replacing, line)) added.push_back(line);
    }
    for (const LostFeature& f : lost) {
      if (f.replacements.empty()) removed.push_back(f.line);
    }
    out += "\n## ";
    out += p.package;
    out += '\n';
    AppendList(out, "Added", added);
    AppendList(out, "Removed", removed);
    bool changed = false;
    for (const LostFeature& f : lost) {
      if (f.replacements.empty()) continue;
      if (!changed) out += "\n### Changed\n\n";
      changed = true;
      out += "- ";
      out += CodeSpan(WithoutPackage(f.line));
      out += " → ";
      for (size_t i = 0; i < f.replacements.size(); ++i) {
        if (i > 0) out += ", ";
        out += CodeSpan(SplitFeature(f.replacements[i]).type);
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace smelter::goapi
