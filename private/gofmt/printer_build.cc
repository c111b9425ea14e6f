// Build constraint lines: "//go:build expr" and the older "// +build ..." form.
//
// After printing, every such comment is moved into one block placed before
// the package clause (after the leading comments that are separated from it
// by a blank line, or at the first constraint line if that comes earlier).
// The //go:build line is printed from its parsed expression (or made from
// the // +build lines when there is none), and when there are // +build
// lines they are rewritten to match it.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "private/gofmt/printer_impl.h"
#include "private/gofmt/tabwriter.h"

namespace smelter::gofmt::printer_detail {
namespace {

struct Cond;
using CondPtr = std::shared_ptr<const Cond>;
struct Cond {
  enum Kind { kTag, kNot, kAnd, kOr } kind;
  std::string tag;
  CondPtr x, y;
};

CondPtr MakeTag(std::string t) { return std::make_shared<Cond>(Cond{Cond::kTag, std::move(t), {}, {}}); }
CondPtr MakeNot(CondPtr x) { return std::make_shared<Cond>(Cond{Cond::kNot, {}, std::move(x), {}}); }
CondPtr MakeBin(Cond::Kind k, CondPtr x, CondPtr y) {
  return std::make_shared<Cond>(Cond{k, {}, std::move(x), std::move(y)});
}

bool IsTagChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '.' ||
         u >= 0x80;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::string String(const Cond& c);

std::string Arg(const CondPtr& x, Cond::Kind parenthesize) {
  std::string s = String(*x);
  return x->kind == parenthesize ? "(" + s + ")" : s;
}

std::string String(const Cond& c) {
  switch (c.kind) {
    case Cond::kTag: return c.tag;
    case Cond::kNot: {
      std::string s = String(*c.x);
      if (c.x->kind == Cond::kAnd || c.x->kind == Cond::kOr) s = "(" + s + ")";
      return "!" + s;
    }
    case Cond::kAnd: return Arg(c.x, Cond::kOr) + " && " + Arg(c.y, Cond::kOr);
    case Cond::kOr: return Arg(c.x, Cond::kAnd) + " || " + Arg(c.y, Cond::kAnd);
  }
  return {};
}

// The expression of a //go:build line: || over && over ! over (expr) or tag.
class ExprParser {
 public:
  explicit ExprParser(std::string_view s) : s_(s) {}
  CondPtr Parse() {
    CondPtr x = Or();
    Skip();
    return ok_ && i_ == s_.size() ? x : nullptr;
  }

 private:
  void Skip() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
  }
  bool Eat(std::string_view t) {
    Skip();
    if (s_.substr(i_, t.size()) != t) return false;
    i_ += t.size();
    return true;
  }
  CondPtr Or() {
    CondPtr x = And();
    while (ok_ && Eat("||")) x = MakeBin(Cond::kOr, x, And());
    return x;
  }
  CondPtr And() {
    CondPtr x = Not();
    while (ok_ && Eat("&&")) x = MakeBin(Cond::kAnd, x, Not());
    return x;
  }
  CondPtr Not() {
    if (Eat("!")) {
      Skip();
      if (i_ < s_.size() && s_[i_] == '!') ok_ = false;  // no double negation
      return MakeNot(Not());
    }
    if (Eat("(")) {
      CondPtr x = Or();
      if (!Eat(")")) ok_ = false;
      return x;
    }
    Skip();
    size_t j = i_;
    while (j < s_.size() && IsTagChar(s_[j])) ++j;
    if (j == i_) {
      ok_ = false;
      return MakeTag("");
    }
    CondPtr t = MakeTag(std::string(s_.substr(i_, j - i_)));
    i_ = j;
    return t;
  }

  std::string_view s_;
  size_t i_ = 0;
  bool ok_ = true;
};

bool IsGoBuild(std::string_view text) {
  constexpr std::string_view kPrefix = "//go:build";
  if (text.substr(0, kPrefix.size()) != kPrefix) return false;
  std::string_view rest = TrimSpace(text).substr(kPrefix.size());
  return rest.empty() || rest[0] == ' ' || rest[0] == '\t';
}

// The arguments of a // +build line, or false.
bool PlusBuildArgs(std::string_view text, std::string_view* args) {
  if (text.substr(0, 2) != "//") return false;
  std::string_view rest = TrimSpace(text.substr(2));
  constexpr std::string_view kWord = "+build";
  if (rest.substr(0, kWord.size()) != kWord) return false;
  rest.remove_prefix(kWord.size());
  if (!rest.empty() && rest[0] != ' ' && rest[0] != '\t') return false;
  *args = rest;
  return true;
}

// A // +build line: space-separated options (||) of comma-separated terms
// (&&), each a tag or !tag; no options at all read as "ignore".
CondPtr ParsePlusBuild(std::string_view args) {
  CondPtr line;
  size_t i = 0;
  for (;;) {
    while (i < args.size() && IsSpace(args[i])) ++i;
    if (i == args.size()) break;
    size_t j = i;
    while (j < args.size() && !IsSpace(args[j])) ++j;
    std::string_view field = args.substr(i, j - i);
    i = j;
    CondPtr option;
    size_t k = 0;
    for (;;) {
      size_t comma = field.find(',', k);
      std::string_view atom = field.substr(k, comma == std::string_view::npos ? comma : comma - k);
      bool neg = !atom.empty() && atom[0] == '!';
      if (neg) atom.remove_prefix(1);
      bool valid = !atom.empty();
      for (char c : atom) valid = valid && IsTagChar(c);
      // A malformed term reads as "ignore".
      CondPtr term = MakeTag(valid ? std::string(atom) : std::string("ignore"));
      if (neg && valid) term = MakeNot(term);
      option = option == nullptr ? term : MakeBin(Cond::kAnd, option, term);
      if (comma == std::string_view::npos) break;
      k = comma + 1;
    }
    line = line == nullptr ? option : MakeBin(Cond::kOr, line, option);
  }
  return line != nullptr ? line : MakeTag("ignore");
}

CondPtr PushNot(const CondPtr& x, bool negate) {
  switch (x->kind) {
    case Cond::kTag: return negate ? MakeNot(x) : x;
    case Cond::kNot: return PushNot(x->x, !negate);
    case Cond::kAnd:
    case Cond::kOr: {
      Cond::Kind k = x->kind;
      if (negate) k = k == Cond::kAnd ? Cond::kOr : Cond::kAnd;
      return MakeBin(k, PushNot(x->x, negate), PushNot(x->y, negate));
    }
  }
  return x;
}

void Split(const CondPtr& x, Cond::Kind kind, std::vector<CondPtr>* out) {
  if (x->kind == kind) {
    Split(x->x, kind, out);
    Split(x->y, kind, out);
  } else {
    out->push_back(x);
  }
}

// The // +build lines that say what x says, or false if x is too complex.
bool PlusBuildLines(const CondPtr& x0, std::vector<std::string>* lines) {
  CondPtr x = PushNot(x0, false);
  std::vector<std::vector<std::vector<CondPtr>>> split;  // and of ors of ands
  std::vector<CondPtr> ors;
  Split(x, Cond::kAnd, &ors);
  for (const CondPtr& o : ors) {
    std::vector<std::vector<CondPtr>> ands;
    std::vector<CondPtr> options;
    Split(o, Cond::kOr, &options);
    for (const CondPtr& a : options) {
      std::vector<CondPtr> lits;
      Split(a, Cond::kAnd, &lits);
      for (const CondPtr& l : lits) {
        if (l->kind != Cond::kTag && l->kind != Cond::kNot) return false;
      }
      ands.push_back(std::move(lits));
    }
    split.push_back(std::move(ands));
  }
  size_t max_or = 0;
  for (const auto& o : split) max_or = std::max(max_or, o.size());
  if (max_or == 1) {
    std::vector<CondPtr> lits;
    for (const auto& o : split) lits.insert(lits.end(), o[0].begin(), o[0].end());
    split = {{lits}};
  }
  for (const auto& o : split) {
    std::string line = "// +build";
    for (const auto& a : o) {
      line += ' ';
      for (size_t i = 0; i < a.size(); ++i) {
        if (i > 0) line += ',';
        line += String(*a[i]);
      }
    }
    lines->push_back(std::move(line));
  }
  return true;
}

bool IsNL(char c) { return c == '\n' || c == '\f'; }

// The output line that starts at pos, with its line break.
std::string_view LineAt(std::string_view out, size_t pos) {
  size_t i = pos;
  while (i < out.size() && !IsNL(out[i])) ++i;
  if (i < out.size()) ++i;
  return out.substr(pos, i - pos);
}

// Appends whole lines, never making two blank lines in a row.
void AppendLines(std::string* x, std::string_view y) {
  size_t n = x->size();
  if (!y.empty() && IsNL(y[0]) && (n == 0 || (n >= 2 && IsNL((*x)[n - 1]) && IsNL((*x)[n - 2])))) {
    y.remove_prefix(1);
  }
  x->append(y);
}

}  // namespace

bool Printer::NoteBuildComment(std::string_view text) {
  // Nearly every comment is told apart by its first byte after the slashes
  // and blanks: a constraint line has "go:build" or "+build" there.
  size_t first = 2;
  while (first < text.size() && IsSpace(text[first])) ++first;
  if (first >= text.size() || (text[first] != 'g' && text[first] != '+')) return false;
  std::string_view args;
  bool go = IsGoBuild(text);
  if (!go && !PlusBuildArgs(text, &args)) return false;
  // An indented constraint line is moved as it is, never parsed.
  std::string kept = out_.Column() == 1 && options_.indent + indent_ > 0 ? "" : std::string(text);
  (go ? go_build_ : plus_build_).push_back({out_.size(), std::move(kept)});
  return true;
}

void Printer::FixBuildLines() {
  if (go_build_.empty() && plus_build_.empty()) return;
  std::string_view out = out_.Text();
  // The latest place for the block: after the last blank line among the
  // leading comment lines.
  size_t insert = 0;
  for (size_t pos = 0;;) {
    bool blank = true;
    while (pos < out.size() && (out[pos] == ' ' || out[pos] == '\t')) ++pos;
    if (pos + 3 < out.size() && out[pos] == kTabwriterEscape && out[pos + 1] == '/' && out[pos + 2] == '/') {
      blank = false;
      while (pos < out.size() && !IsNL(out[pos])) ++pos;
    }
    if (pos >= out.size() || !IsNL(out[pos])) break;
    ++pos;
    if (blank) insert = pos;
  }
  if (!go_build_.empty() && go_build_[0].first < insert) {
    insert = go_build_[0].first;
  } else if (!plus_build_.empty() && plus_build_[0].first < insert) {
    insert = plus_build_[0].first;
  }

  CondPtr x;
  if (go_build_.empty()) {
    for (const auto& [pos, text] : plus_build_) {
      std::string_view args;
      CondPtr y = PlusBuildArgs(text, &args) ? ParsePlusBuild(args) : nullptr;
      if (y == nullptr) {
        x = nullptr;
        break;
      }
      x = x == nullptr ? y : MakeBin(Cond::kAnd, x, y);
    }
  } else if (go_build_.size() == 1) {
    std::string_view text = go_build_[0].second;
    if (IsGoBuild(text)) x = ExprParser(text.substr(10)).Parse();
  }

  std::string block;
  if (x == nullptr) {
    for (const auto& b : go_build_) block.append(LineAt(out, b.first));
    for (const auto& b : plus_build_) block.append(LineAt(out, b.first));
  } else {
    block += kTabwriterEscape;
    block += "//go:build " + String(*x);
    block += kTabwriterEscape;
    block += '\n';
    if (!plus_build_.empty()) {
      std::vector<std::string> lines;
      if (!PlusBuildLines(x, &lines)) lines = {"// +build error: expression too complex for // +build lines"};
      for (const std::string& line : lines) {
        block += kTabwriterEscape;
        block += line;
        block += kTabwriterEscape;
        block += '\n';
      }
    }
  }
  block += '\n';

  std::vector<size_t> to_delete;
  for (const auto& b : go_build_) to_delete.push_back(b.first);
  for (const auto& b : plus_build_) to_delete.push_back(b.first);
  std::sort(to_delete.begin(), to_delete.end());
  std::string after;
  size_t start = insert;
  for (size_t end : to_delete) {
    if (end < start) continue;
    AppendLines(&after, out.substr(start, end - start));
    start = end + LineAt(out, end).size();
  }
  AppendLines(&after, out.substr(start));
  if (size_t n = after.size(); n >= 2 && IsNL(after[n - 1]) && IsNL(after[n - 2])) {
    after.pop_back();
  }
  std::string result;
  result.reserve(insert + block.size() + after.size());
  result.append(out.substr(0, insert)).append(block).append(after);
  out_.Text() = std::move(result);
}

}  // namespace smelter::gofmt::printer_detail
