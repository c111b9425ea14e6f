// Sorting the entries of import blocks (see imports.h).
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "private/gofmt/imports.h"

namespace smelter::gofmt {
namespace {

std::string_view PathOf(const ImportEntry* s) {
  std::string_view v = s->path->value;
  if (v.size() >= 2) v = v.substr(1, v.size() - 2);
  return v;
}

std::string_view NameOf(const ImportEntry* s) {
  return s->name != nullptr ? std::string_view(s->name->name) : std::string_view();
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text after "//" is a directive (line, extern, export, or a
// name and colon such as go:build), which the sorting text leaves out.
bool IsDirective(std::string_view t) {
  for (std::string_view d : {"line ", "extern ", "export "}) {
    if (t.substr(0, d.size()) == d) return true;
  }
  size_t i = 0;
  while (i < t.size() && (IsLower(t[i]) || IsDigit(t[i]))) ++i;
  return i > 0 && i + 1 < t.size() && t[i] == ':' && (IsLower(t[i + 1]) || IsDigit(t[i + 1]));
}

// The text of a comment group, as compared when sorting: without comment
// markers, directives and the first blank of a line comment; blanks ending a
// line, empty lines at either end and all but one of adjacent empty lines go.
// Unless empty, it ends with a line break.
std::string CommentText(const CommentGroup* g) {
  std::vector<std::string_view> lines;
  if (g == nullptr) return {};
  for (const Comment* c : g->list) {
    std::string_view t = c->text;
    if (t.size() >= 2 && t[1] == '/') {
      t.remove_prefix(2);
      if (IsDirective(t)) continue;
      if (!t.empty() && t[0] == ' ') t.remove_prefix(1);
    } else if (t.size() >= 4) {
      t = t.substr(2, t.size() - 4);
    }
    for (;;) {
      size_t nl = t.find('\n');
      lines.push_back(t.substr(0, nl));
      if (nl == std::string_view::npos) break;
      t.remove_prefix(nl + 1);
    }
  }
  std::string text;
  bool pending_empty = false;
  for (std::string_view line : lines) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' || line.back() == '\n' ||
                             line.back() == '\v' || line.back() == '\f')) {
      line.remove_suffix(1);
    }
    if (line.empty()) {
      pending_empty = !text.empty();
      continue;
    }
    if (pending_empty) text += '\n';
    pending_empty = false;
    text.append(line);
    text += '\n';
  }
  return text;
}

class ImportSorter {
 public:
  ImportSorter(const File& file, SortedImports* out) : file_(file), r_(*out) {
    r_.comments.assign(file.comments.begin(), file.comments.end());
  }

  void Run() {
    for (const gofmt::Decl* decl : file_.decls) {
      const auto* d = As<gofmt::GenDecl>(decl);
      if (d == nullptr || d->tok != Token::kImport) break;  // imports come first
      if (!d->lparen.IsValid() || d->entries.empty()) continue;
      SortDecl(d);
    }
    if (!moved_.empty()) {
      for (auto& c : r_.comments) {
        if (auto it = moved_.find(c); it != moved_.end()) c = it->second;
      }
      std::stable_sort(r_.comments.begin(), r_.comments.end(), [](const CommentGroup* a, const CommentGroup* b) {
        return a->list.front()->slash.offset < b->list.front()->slash.offset;
      });
    }
  }

 private:
  // The line of p with the lines merged so far joined.
  int LineFor(Position p) const { return p.IsValid() ? LineAfterMerges(r_.merged_lines, p.line) : 0; }
  void SortDecl(const gofmt::GenDecl* d) {
    NodeList<Entry*> out;
    const auto& entries = d->entries;
    size_t i = 0;
    for (size_t j = 0; j < entries.size(); ++j) {
      if (j > i && LineFor(entries[j]->Pos()) > 1 + LineFor(entries[j - 1]->End())) {
        SortRun(entries, i, j, &out);
        i = j;
      }
    }
    SortRun(entries, i, entries.size(), &out);
    // No blank lines between the last entry and the closing parenthesis (a
    // dropped duplicate could leave one): the lines in between are joined.
    int32_t last_line = LineFor(out.back()->Pos());
    for (int32_t rparen_line = LineFor(d->rparen); rparen_line > last_line + 1;) {
      --rparen_line;
      MergeLine(rparen_line);
    }
    if (out == entries) return;
    auto* copy = New<gofmt::GenDecl>();
    copy->doc = d->doc;
    copy->tok_pos = d->tok_pos;
    copy->tok = d->tok;
    copy->lparen = d->lparen;
    copy->entries = std::move(out);
    copy->rparen = d->rparen;
    r_.decls[d] = copy;
  }

  void SortRun(const NodeList<Entry*>& all, size_t i, size_t j, NodeList<Entry*>* out) {
    NodeList<ImportEntry*> entries;
    for (size_t k = i; k < j; ++k) entries.push_back(static_cast<ImportEntry*>(all[k]));
    struct Span {
      Position start, end;
    };
    std::vector<Span> slots;
    for (const ImportEntry* s : entries) slots.push_back({s->Pos(), s->End()});

    // The comments on the lines of the run, each with the entry on its line
    // (a comment that starts on a line without one goes with the entry
    // before it).
    const File& f = file_;
    int32_t beg = f.line_starts[static_cast<size_t>(slots.front().start.line - 1)];
    int32_t end_line = slots.back().end.line;
    int32_t end = static_cast<size_t>(end_line) >= f.line_starts.size() ? slots.back().end.offset
                                                                        : f.line_starts[static_cast<size_t>(end_line)];
    std::unordered_map<const ImportEntry*, std::vector<const CommentGroup*>> attached;
    size_t entry_index = 0;
    for (const CommentGroup* g : r_.comments) {
      if (g->list.back()->end_.offset >= end) break;
      int32_t gpos = g->list.front()->slash.offset;
      if (gpos < beg) continue;
      const int32_t gline = g->list.front()->slash.line;
      while (entry_index + 1 < entries.size() && slots[entry_index + 1].start.line <= gline) {
        ++entry_index;
      }
      attached[entries[entry_index]].push_back(g);
    }

    NodeList<ImportEntry*> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ImportEntry* a, const ImportEntry* b) {
      if (PathOf(a) != PathOf(b)) return PathOf(a) < PathOf(b);
      if (NameOf(a) != NameOf(b)) return NameOf(a) < NameOf(b);
      return CommentText(a->comment) < CommentText(b->comment);
    });
    NodeList<ImportEntry*> kept;
    for (size_t k = 0; k < sorted.size(); ++k) {
      const ImportEntry* s = sorted[k];
      if (k + 1 < sorted.size() && PathOf(s) == PathOf(sorted[k + 1]) && NameOf(s) == NameOf(sorted[k + 1]) &&
          s->comment == nullptr) {
        MergeLine(LineFor(s->Pos()));
        continue;
      }
      kept.push_back(sorted[k]);
    }

    for (size_t k = 0; k < kept.size(); ++k) {
      ImportEntry* s = kept[k];
      const Span& slot = slots[k];
      if (s == entries[k]) {  // in its own place, with its comments
        out->push_back(s);
        continue;
      }
      auto* c = New<ImportEntry>();
      c->doc = s->doc;
      if (s->name != nullptr) {
        auto* name = New<Ident>();
        name->name_pos = slot.start;
        name->name = s->name->name;
        c->name = name;
      }
      auto* path = New<BasicLit>();
      path->value_pos = slot.start;
      path->end_ = slot.start.Advance(static_cast<int>(s->path->value.size()));
      path->tok = s->path->tok;
      path->value = s->path->value;
      c->path = path;
      c->end_pos = slot.end;
      c->comment = s->comment;
      // A comment before the entry goes just before the start of its new
      // place (which may be the end of the line above), the others to the
      // end of the place.
      const Position just_before = PosBefore(slot.start);
      for (const CommentGroup* g : attached[s]) {
        const bool is_before = g->list.back()->end_.offset <= s->Pos().offset;
        auto* gc = New<CommentGroup>();
        for (const Comment* cm : g->list) {
          auto* cc = New<Comment>();
          cc->slash = is_before ? just_before : slot.end;
          cc->end_ = cc->slash.Advance(static_cast<int>(cm->text.size()));
          cc->text = cm->text;
          gc->list.push_back(cc);
        }
        moved_[g] = gc;
        if (g == s->comment) c->comment = gc;
      }
      out->push_back(c);
    }
  }

  // The position of the byte before p.
  Position PosBefore(Position p) const {
    if (p.column > 1) return Position{p.offset - 1, p.line, p.column - 1};
    if (p.line <= 1) return p;
    const auto& starts = file_.line_starts;
    int32_t line = p.line - 1;
    int32_t start = starts[static_cast<size_t>(line - 1)];
    return Position{p.offset - 1, line, p.offset - 1 - start + 1};
  }

  // Joins (current) line `line` and the one after it, as if the line break
  // between them had not been there: the lines after move up by one.
  void MergeLine(int32_t line) {
    auto& merged = r_.merged_lines;
    auto current = [&](int32_t raw) {
      return raw - static_cast<int32_t>(std::lower_bound(merged.begin(), merged.end(), raw) - merged.begin());
    };
    // The first source line of the next line.
    int32_t raw = line + 1;
    while (current(raw) < line + 1) ++raw;
    merged.insert(std::upper_bound(merged.begin(), merged.end(), raw - 1), raw - 1);
  }

  template <typename T>
  T* New() {
    auto n = std::make_unique<T>();
    T* raw = n.get();
    r_.owned.push_back(std::move(n));
    return raw;
  }

  const File& file_;
  SortedImports& r_;
  std::unordered_map<const CommentGroup*, const CommentGroup*> moved_;
};

}  // namespace

SortedImports SortImports(const File& file) {
  SortedImports r;
  ImportSorter(file, &r).Run();
  return r;
}

}  // namespace smelter::gofmt
