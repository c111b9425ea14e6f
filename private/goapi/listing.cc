#include "private/goapi/listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

#include "private/gofmt/ast.h"
#include "private/gofmt/parser.h"
#include "private/gofmt/split.h"
#include "private/util/unicode_class.h"

namespace smelter::goapi {
namespace {

using gofmt::As;
using gofmt::Expr;
using gofmt::Field;
using gofmt::FieldList;

// Whether the name starts with an upper-case letter.
bool IsExported(std::string_view name) {
  if (name.empty()) return false;
  size_t len = 0;
  return util::IsGoUpper(util::DecodeRune(name, 0, &len));
}

// What the listing reads of a source: the source without its comments,
// without the bodies of its function declarations and without the
// declarations of one unexported name (a function, a type, a constant or a
// variable declared alone, not in a group), which together are most of a
// generated file and which the listing never looks at. A line comment is
// dropped (its line break stays), a general comment becomes its line breaks
// when it spans lines and a carriage return otherwise, a body becomes "{",
// its line breaks and "}", and a dropped declaration its line breaks: so the
// tokens that remain, their lines and the semicolons that line breaks imply
// are as they were (a carriage return is white space that implies nothing).
// Value texts then see a carriage return where a comment stood, and make
// that white space one blank.
//
// The text is read as Go tokens go: strings, raw strings and runes are
// copied whole (a comment marker inside one is no comment), and the brackets
// outside them are counted. A declaration starts at the top level where a
// statement can (the start, after a semicolon, or after a line break that
// ends a statement) and ends where the next one starts; the body of a
// function declaration is the first "{" at the top level after its func
// that does not open a struct or interface type. A source that is not Go
// comes out with its tokens as they were, for the parser to reject.
class Skimmer {
 public:
  // The output starts with the prefix (the package clause of a piece).
  explicit Skimmer(std::string_view src, std::string_view prefix = {}) : src_(src) {
    out_.reserve(prefix.size() + src.size() / 2);
    out_.append(prefix);
  }

  std::string Run() {
    const size_t n = src_.size();
    while (i_ < n) {
      const char c = src_[i_];
      switch (ClassOf(c)) {
        case kSpace:
          ++i_;
          while (i_ < n && ClassOf(src_[i_]) == kSpace) ++i_;
          continue;
        case kNewline:
          ++i_;
          sawBreak_ = true;
          continue;
        case kWord: {
          size_t end = i_ + 1;
          while (end < n && ClassOf(src_[end]) == kWord) ++end;
          Word(end - i_);
          continue;
        }
        case kSlash:
          if (!Comment()) Token(1, false);
          continue;
        case kQuote: Token(LiteralEnd(i_) - i_, true); continue;
        case kOpen:
          if (c == '{') {
            Boundary();
            if (inSignature_ && depth_ == 0 && lastWord_ != "struct" && lastWord_ != "interface") {
              SkipBody();
              continue;
            }
          }
          Token(1, false);
          ++depth_;
          continue;
        case kClose:
          Token(1, true);
          if (depth_ > 0) --depth_;
          continue;
        case kSemicolon:
          Token(1, false);
          if (depth_ == 0) {
            afterSemicolon_ = true;
            inSignature_ = false;
            if (dropping_) EndDrop();
          }
          continue;
        case kPlusMinus:
          // "++" and "--" end a statement at a line break.
          Token(i_ + 1 < n && src_[i_ + 1] == c ? 2 : 1, i_ + 1 < n && src_[i_ + 1] == c);
          continue;
        default: Token(1, false); continue;
      }
    }
    Flush();
    return std::move(out_);
  }

 private:
  enum Class : uint8_t { kOther, kSpace, kNewline, kWord, kSlash, kQuote, kOpen, kClose, kSemicolon, kPlusMinus };

  static Class ClassOf(char c) {
    static constexpr auto kClasses = [] {
      std::array<Class, 256> t{};
      for (int b = 0; b < 256; ++b) {
        t[b] = b >= 0x80 ? kWord : kOther;
      }
      for (char b : std::string_view(" \t\r")) t[static_cast<unsigned char>(b)] = kSpace;
      t['\n'] = kNewline;
      for (int b = 'a'; b <= 'z'; ++b) t[b] = kWord;
      for (int b = 'A'; b <= 'Z'; ++b) t[b] = kWord;
      for (int b = '0'; b <= '9'; ++b) t[b] = kWord;
      t['_'] = t['.'] = kWord;  // "." joins selectors and numbers, which are no keyword either way
      t['/'] = kSlash;
      t['"'] = t['\''] = t['`'] = kQuote;
      t['('] = t['['] = t['{'] = kOpen;
      t[')'] = t[']'] = t['}'] = kClose;
      t[';'] = kSemicolon;
      t['+'] = t['-'] = kPlusMinus;
      return t;
    }();
    return kClasses[static_cast<unsigned char>(c)];
  }

  // Whether a line break after the word ends a statement: names and
  // numbers, and of the keywords only these.
  static bool WordEndsStatement(std::string_view w) {
    static constexpr std::string_view kOthers[] = {
        "case",   "chan",      "const", "default", "defer", "else",   "for",    "func",   "go",   "goto", "if",
        "import", "interface", "map",   "package", "range", "select", "struct", "switch", "type", "var",
    };
    if (w.size() < 2 || w.size() > 9 || w[0] < 'c' || w[0] > 'v') return true;
    for (std::string_view k : kOthers) {
      if (w[0] == k[0] && w == k) return false;
    }
    return true;
  }

  // A declaration can start here (top level only).
  bool AtDeclarationStart() const { return depth_ == 0 && (first_ || afterSemicolon_ || (sawBreak_ && lastEnds_)); }

  // Before the token at i_: a line break before it may have ended a
  // declaration (a body-less function declaration, a dropped one).
  void Boundary() {
    if (depth_ != 0 || !sawBreak_ || !lastEnds_) return;
    inSignature_ = false;
    if (dropping_) EndDrop();
  }

  // Text for the output; of a dropped declaration, only its line breaks.
  void Out(std::string_view text) {
    if (dropping_) {
      out_.append(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), '\n');
    } else {
      out_.append(text);
    }
  }

  // The source up to i_, not yet copied, goes out as it is.
  void Flush() {
    Out(src_.substr(copied_, i_ - copied_));
    copied_ = i_;
  }

  void EndDrop() {
    Flush();
    dropping_ = false;
  }

  void Token(size_t n, bool endsStatement) {
    Boundary();
    i_ += n;
    Took(endsStatement, {});
  }

  void Took(bool endsStatement, std::string_view word) {
    lastEnds_ = endsStatement;
    lastWord_ = word;
    sawBreak_ = false;
    first_ = false;
    afterSemicolon_ = false;
  }

  // Whether the keyword that ends at `end` declares one name, and one that
  // is unexported for sure (a lower-case ASCII letter or "_" first): a blank,
  // the name, and after it neither a comma nor a comment.
  bool DeclaresUnexportedName(size_t end) const {
    auto blanks = [&](size_t k) {
      while (k < src_.size() && (src_[k] == ' ' || src_[k] == '\t')) ++k;
      return k;
    };
    size_t k = blanks(end);
    if (k == end || k == src_.size() || !((src_[k] >= 'a' && src_[k] <= 'z') || src_[k] == '_')) return false;
    while (k < src_.size() && ClassOf(src_[k]) == kWord) ++k;
    k = blanks(k);
    return k == src_.size() || (src_[k] != ',' && src_[k] != '/');  // a comment may hide a comma
  }

  void Word(size_t n) {
    const std::string_view w = src_.substr(i_, n);
    Boundary();
    if (AtDeclarationStart() && !inSignature_) {
      const bool isFunc = w == "func";
      if (isFunc) inSignature_ = true;
      if ((isFunc || w == "type" || w == "const" || w == "var") && DeclaresUnexportedName(i_ + n)) {
        Flush();
        dropping_ = true;
      }
    }
    i_ += n;
    Took(WordEndsStatement(w), w);
  }

  // Just after the literal that starts at i: a raw string up to its
  // backquote, a string or rune up to its unescaped quote or the end of its
  // line (where it is unterminated).
  size_t LiteralEnd(size_t i) const {
    const char q = src_[i];
    if (q == '`') {
      const size_t end = src_.find('`', i + 1);
      return end == std::string_view::npos ? src_.size() : end + 1;
    }
    size_t j = i + 1;
    while (j < src_.size() && src_[j] != q && src_[j] != '\n') j += src_[j] == '\\' ? 2 : 1;
    return std::min(j + 1, src_.size());
  }

  // A comment at i_, replaced; false when the slash is no comment.
  bool Comment() {
    if (i_ + 1 >= src_.size() || (src_[i_ + 1] != '/' && src_[i_ + 1] != '*')) return false;
    if (src_[i_ + 1] == '/') {
      Flush();
      const size_t end = src_.find('\n', i_);
      i_ = copied_ = end == std::string_view::npos ? src_.size() : end;
      return true;
    }
    const size_t end = src_.find("*/", i_ + 2);
    if (end == std::string_view::npos) {  // unterminated: left to the parser
      i_ = src_.size();
      return true;
    }
    Flush();
    const std::string_view comment = src_.substr(i_, end - i_);
    const size_t breaks = static_cast<size_t>(std::count(comment.begin(), comment.end(), '\n'));
    Out(breaks == 0 ? std::string_view("\r") : std::string(breaks, '\n'));
    if (breaks > 0) sawBreak_ = true;
    i_ = copied_ = end + 2;
    return true;
  }

  // The body that opens at i_, up to its closing brace, as "{", its line
  // breaks and "}". Without a closing brace, the rest is left as it is.
  void SkipBody() {
    size_t j = i_ + 1;
    int depth = 1;
    while (j < src_.size()) {
      while (j < src_.size() && ClassOf(src_[j]) != kOpen && ClassOf(src_[j]) != kClose && ClassOf(src_[j]) != kQuote &&
             ClassOf(src_[j]) != kSlash) {
        ++j;
      }
      if (j == src_.size()) break;
      const char c = src_[j];
      if (c == '{') {
        ++depth;
        ++j;
      } else if (c == '}') {
        ++j;
        if (--depth == 0) break;
      } else if (c == '"' || c == '\'' || c == '`') {
        j = LiteralEnd(j);
      } else if (c == '/' && j + 1 < src_.size() && (src_[j + 1] == '/' || src_[j + 1] == '*')) {
        size_t end = src_[j + 1] == '/' ? src_.find('\n', j) : src_.find("*/", j + 2);
        if (end == std::string_view::npos) break;
        j = src_[j + 1] == '*' ? end + 2 : end;
      } else {
        ++j;
      }
    }
    if (depth != 0) {
      i_ = src_.size();
      return;
    }
    Flush();
    const std::string_view body = src_.substr(i_, j - i_);
    std::string replaced = "{";
    replaced.append(static_cast<size_t>(std::count(body.begin(), body.end(), '\n')), '\n');
    replaced += '}';
    Out(replaced);
    i_ = copied_ = j;
    inSignature_ = false;
    Took(true, {});
  }

  std::string_view src_;
  std::string out_;
  size_t i_ = 0;
  size_t copied_ = 0;            // the source before this has gone out
  int depth_ = 0;                // brackets open at the top level
  bool first_ = true;            // no token yet
  bool afterSemicolon_ = false;  // the last token is a ";" at the top level
  bool lastEnds_ = false;        // a line break after the last token ends a statement
  bool sawBreak_ = false;        // a line break since the last token
  bool inSignature_ = false;     // between a function declaration's func and its body
  bool dropping_ = false;        // in a declaration that does not go out
  std::string_view lastWord_;    // the last token, when it is a word
};

// The features of a parsed source, from its tree. A source the formatter
// has not laid out yet (`laidOut` false) is read as the printer will write
// it: a text the printer may spell otherwise than the source does (a value
// or an array length other than a name or a string or rune literal, a
// parenthesized type) makes the listing unsure, and the lines it made are
// then not to be used.
class Lister {
 public:
  Lister(std::string_view src, std::string_view importPath, std::vector<std::string>& lines, bool laidOut = true)
      : src_(src), lines_(lines), laidOut_(laidOut) {
    prefix_ = "pkg ";
    prefix_ += importPath;
    prefix_ += ", ";
  }

  bool Unsure() const { return unsure_; }

  void Decl(const gofmt::Decl* d) {
    if (const auto* f = As<gofmt::FuncDecl>(d)) {
      Func(*f);
    } else if (const auto* g = As<gofmt::GenDecl>(d)) {
      switch (g->tok) {
        case gofmt::Token::kConst:
        case gofmt::Token::kVar: Values(*g); break;
        case gofmt::Token::kType:
          for (const gofmt::Entry* e : g->entries) {
            if (const auto* t = As<gofmt::TypeEntry>(e)) Type(*t);
          }
          break;
        default: break;
      }
    }
  }

 private:
  // A new line, the prefix in it, with room for most features after it;
  // valid until the next one.
  std::string& NewLine(std::string_view start) {
    std::string& line = lines_.emplace_back();
    line.reserve(prefix_.size() + std::max<size_t>(start.size() + 32, 96));
    line += prefix_;
    line += start;
    return line;
  }

  // The source text of a node, each run of white space that holds a line
  // break or a carriage return (where a comment stood) made one space.
  std::string SourceText(const gofmt::Node* n) const {
    const std::string_view text =
        laidOut_ ? src_.substr(n->Pos().offset, n->End().offset - n->Pos().offset) : PrintedText(n);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        out += c;
        ++i;
        continue;
      }
      size_t j = i;
      bool lineBreak = false;
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\r' || text[j] == '\n')) {
        lineBreak = lineBreak || text[j] == '\n' || text[j] == '\r';
        ++j;
      }
      if (lineBreak) {
        out += ' ';
      } else {
        out.append(text.substr(i, j - i));
      }
      i = j;
    }
    return out;
  }

  // The text of a node of a tree not laid out yet, where print is sure to
  // write it as it stands: a name, or a string or rune literal.
  std::string_view PrintedText(const gofmt::Node* n) const {
    if (const auto* id = As<gofmt::Ident>(n)) return id->name;
    if (const auto* lit = As<gofmt::BasicLit>(n);
        lit != nullptr && (lit->tok == gofmt::Token::kString || lit->tok == gofmt::Token::kChar)) {
      return lit->value;
    }
    unsure_ = true;
    return {};
  }

  // A field list's types, one for every name (a field without names counts
  // once), joined with ", ".
  void AppendTypes(std::string& out, const FieldList* list) const {
    if (list == nullptr) return;
    bool first = true;
    for (const Field* f : list->list) {
      const size_t n = f->names.empty() ? 1 : f->names.size();
      for (size_t i = 0; i < n; ++i) {
        if (!first) out += ", ";
        first = false;
        AppendType(out, f->type);
      }
    }
  }

  // Type parameters keep their names: "[K comparable, V any]".
  void AppendTypeParams(std::string& out, const FieldList* list) const {
    if (list == nullptr) return;
    out += '[';
    AppendEach(out, list, ", ", [&](const Field* f) { AppendNamed(out, f); });
    out += ']';
  }

  // A field with its names: "A, B int", or the type alone.
  void AppendNamed(std::string& out, const Field* f) const {
    for (size_t i = 0; i < f->names.size(); ++i) {
      if (i > 0) out += ", ";
      out += f->names[i]->name;
    }
    if (!f->names.empty()) out += ' ';
    AppendType(out, f->type);
  }

  // Every field of the list written by `field`, the separator between them.
  template <typename WriteField>
  static void AppendEach(std::string& out, const FieldList* list, std::string_view separator, WriteField field) {
    for (size_t i = 0; i < list->list.size(); ++i) {
      if (i > 0) out += separator;
      field(list->list[i]);
    }
  }

  // A struct or interface type on one line: "struct{}", "struct{ A, B int;
  // C string }" (tags left out), "interface{ M(int) error; io.Reader }".
  template <typename WriteField>
  static void AppendBraced(std::string& out, std::string_view keyword, const FieldList* list, WriteField field) {
    out += keyword;
    out += '{';
    if (list->list.empty()) {
      out += '}';
      return;
    }
    out += ' ';
    AppendEach(out, list, "; ", field);
    out += " }";
  }

  // "(T1, T2)" and the results: nothing, " T" or " (T1, T2)".
  void AppendSignature(std::string& out, const gofmt::FuncType* t) const {
    out += '(';
    AppendTypes(out, t->params);
    out += ')';
    const int results = t->results == nullptr ? 0 : t->results->NumFields();
    if (results == 0) return;
    out += ' ';
    if (results > 1) out += '(';
    AppendTypes(out, t->results);
    if (results > 1) out += ')';
  }

  void AppendType(std::string& out, const Expr* e) const {
    using gofmt::NodeKind;
    switch (e->kind) {
      case NodeKind::kIdent: out += static_cast<const gofmt::Ident*>(e)->name; return;
      case NodeKind::kSelectorExpr: {
        const auto* s = static_cast<const gofmt::SelectorExpr*>(e);
        AppendType(out, s->x);
        out += '.';
        out += s->sel->name;
        return;
      }
      case NodeKind::kStarExpr:
        out += '*';
        AppendType(out, static_cast<const gofmt::StarExpr*>(e)->x);
        return;
      case NodeKind::kParenExpr:
        // The printer drops the parentheses of some types (around a lone
        // result, around parentheses).
        if (!laidOut_) unsure_ = true;
        out += '(';
        AppendType(out, static_cast<const gofmt::ParenExpr*>(e)->x);
        out += ')';
        return;
      case NodeKind::kEllipsis: {
        const auto* el = static_cast<const gofmt::Ellipsis*>(e);
        out += "...";
        if (el->elt != nullptr) AppendType(out, el->elt);
        return;
      }
      case NodeKind::kArrayType: {
        const auto* a = static_cast<const gofmt::ArrayType*>(e);
        out += '[';
        if (a->len != nullptr) AppendType(out, a->len);
        out += ']';
        AppendType(out, a->elt);
        return;
      }
      case NodeKind::kMapType: {
        const auto* m = static_cast<const gofmt::MapType*>(e);
        out += "map[";
        AppendType(out, m->key);
        out += ']';
        AppendType(out, m->value);
        return;
      }
      case NodeKind::kChanType: {
        const auto* c = static_cast<const gofmt::ChanType*>(e);
        switch (c->dir) {
          case gofmt::ChanDir::kSend: out += "chan<- "; break;
          case gofmt::ChanDir::kRecv: out += "<-chan "; break;
          case gofmt::ChanDir::kBoth: out += "chan "; break;
        }
        AppendType(out, c->value);
        return;
      }
      case NodeKind::kFuncType: {
        const auto* f = static_cast<const gofmt::FuncType*>(e);
        out += "func";
        AppendTypeParams(out, f->type_params);
        AppendSignature(out, f);
        return;
      }
      case NodeKind::kStructType:
        AppendBraced(out, "struct", static_cast<const gofmt::StructType*>(e)->fields,
                     [&](const Field* f) { AppendNamed(out, f); });
        return;
      case NodeKind::kInterfaceType:
        AppendBraced(out, "interface", static_cast<const gofmt::InterfaceType*>(e)->methods,
                     [&](const Field* f) { AppendElement(out, f); });
        return;
      case NodeKind::kIndexExpr: {
        const auto* x = static_cast<const gofmt::IndexExpr*>(e);
        AppendType(out, x->x);
        out += '[';
        AppendType(out, x->index);
        out += ']';
        return;
      }
      case NodeKind::kIndexListExpr: {
        const auto* x = static_cast<const gofmt::IndexListExpr*>(e);
        AppendType(out, x->x);
        out += '[';
        for (size_t i = 0; i < x->indices.size(); ++i) {
          if (i > 0) out += ", ";
          AppendType(out, x->indices[i]);
        }
        out += ']';
        return;
      }
      case NodeKind::kBinaryExpr: {
        // A union of constraint terms.
        const auto* b = static_cast<const gofmt::BinaryExpr*>(e);
        if (b->op != gofmt::Token::kOr) break;
        AppendType(out, b->x);
        out += " | ";
        AppendType(out, b->y);
        return;
      }
      case NodeKind::kUnaryExpr: {
        const auto* u = static_cast<const gofmt::UnaryExpr*>(e);
        if (u->op != gofmt::Token::kTilde) break;
        out += '~';
        AppendType(out, u->x);
        return;
      }
      default: break;
    }
    // Anything else (an array length, a literal) as the source writes it.
    out += SourceText(e);
  }

  // An interface element: a method "M(T) R" or an embedded type.
  void AppendElement(std::string& out, const Field* f) const {
    const auto* sig = As<gofmt::FuncType>(f->type);
    if (f->names.empty() || sig == nullptr) {
      AppendType(out, f->type);
      return;
    }
    out += f->names[0]->name;
    AppendSignature(out, sig);
  }

  // The name of the type a receiver or an embedded field stands for: T of
  // T, *T, pkg.T, T[K] and (*T).
  static std::string_view BaseName(const Expr* e) {
    for (;;) {
      if (const auto* s = As<gofmt::StarExpr>(e)) {
        e = s->x;
      } else if (const auto* p = As<gofmt::ParenExpr>(e)) {
        e = p->x;
      } else if (const auto* x = As<gofmt::IndexExpr>(e)) {
        e = x->x;
      } else if (const auto* xs = As<gofmt::IndexListExpr>(e)) {
        e = xs->x;
      } else if (const auto* sel = As<gofmt::SelectorExpr>(e)) {
        return sel->sel->name;
      } else if (const auto* id = As<gofmt::Ident>(e)) {
        return id->name;
      } else {
        return {};
      }
    }
  }

  void Func(const gofmt::FuncDecl& f) {
    if (!IsExported(f.name->name)) return;
    const Expr* recv = nullptr;
    if (f.recv != nullptr) {
      if (f.recv->list.empty()) return;
      recv = f.recv->list[0]->type;
      if (!IsExported(BaseName(recv))) return;
    }
    std::string& line = NewLine(recv != nullptr ? "method (" : "func ");
    if (recv != nullptr) {
      AppendType(line, recv);
      line += ") ";
    }
    line += f.name->name;
    AppendTypeParams(line, f.type->type_params);
    AppendSignature(line, f.type);
  }

  // Constants and variables. A constant without type and value repeats the
  // ones of the entry before it in its group.
  void Values(const gofmt::GenDecl& g) {
    const bool isConst = g.tok == gofmt::Token::kConst;
    const gofmt::ValueEntry* last = nullptr;
    for (const gofmt::Entry* e : g.entries) {
      const auto* v = As<gofmt::ValueEntry>(e);
      if (v == nullptr) continue;
      if (isConst && v->type == nullptr && v->values.empty() && last != nullptr) {
        Value(isConst, *v, *last);
        continue;
      }
      last = v;
      Value(isConst, *v, *v);
    }
  }

  // The names of entry, with the type and values of source.
  void Value(bool isConst, const gofmt::ValueEntry& entry, const gofmt::ValueEntry& source) {
    for (size_t i = 0; i < entry.names.size(); ++i) {
      if (!IsExported(entry.names[i]->name)) continue;
      std::string& line = NewLine(isConst ? "const " : "var ");
      line += entry.names[i]->name;
      if (source.type != nullptr) {
        line += ' ';
        AppendType(line, source.type);
        if (!isConst) continue;
      }
      if (!source.values.empty()) {
        line += " = ";
        if (source.values.size() == entry.names.size()) {
          line += SourceText(source.values[i]);
        } else {
          for (size_t j = 0; j < source.values.size(); ++j) {
            if (j > 0) line += ", ";
            line += SourceText(source.values[j]);
          }
        }
      }
    }
  }

  void Type(const gofmt::TypeEntry& t) {
    if (!IsExported(t.name->name)) return;
    std::string head = "type ";
    head += t.name->name;
    AppendTypeParams(head, t.type_params);
    if (t.assign.IsValid()) {
      AppendType(NewLine(head) += " = ", t.type);
      return;
    }
    if (const auto* s = As<gofmt::StructType>(t.type)) {
      head += " struct";
      NewLine(head);
      head += ", ";
      for (const Field* f : s->fields->list) {
        if (f->names.empty()) {
          if (IsExported(BaseName(f->type))) AppendType(NewLine(head) += "embedded ", f->type);
          continue;
        }
        // The type is spelled for the first exported name, and copied.
        size_t first = 0, typeAt = 0;
        for (const gofmt::Ident* name : f->names) {
          if (!IsExported(name->name)) continue;
          std::string& line = NewLine(head);
          line += name->name;
          line += ' ';
          if (typeAt == 0) {
            first = lines_.size() - 1;
            typeAt = line.size();
            AppendType(line, f->type);
          } else {
            line += std::string_view(lines_[first]).substr(typeAt);
          }
        }
      }
      return;
    }
    if (const auto* i = As<gofmt::InterfaceType>(t.type)) {
      head += " interface";
      NewLine(head);
      head += ", ";
      for (const Field* f : i->methods->list) {
        if (f->names.empty() || As<gofmt::FuncType>(f->type) == nullptr) {
          AppendType(NewLine(head) += "embedded ", f->type);
          continue;
        }
        if (!IsExported(f->names[0]->name)) continue;
        AppendElement(NewLine(head), f);
      }
      return;
    }
    AppendType(NewLine(head) += ' ', t.type);
  }

  std::string_view src_;
  std::vector<std::string>& lines_;
  const bool laidOut_;
  mutable bool unsure_ = false;
  std::string prefix_;
};

}  // namespace

namespace {

// The package clause a piece after the first is read with.
constexpr std::string_view kPieceClause = "package p\n\n";

std::optional<std::string> AppendCodeFeatures(const std::string& code, std::string_view importPath,
                                              std::vector<std::string>& lines) {
  gofmt::ParseResult parsed = gofmt::ParseFile(code, gofmt::SourceUse::kBorrow);
  if (!parsed.Ok()) return parsed.error;
  Lister lister(code, importPath, lines);
  for (const gofmt::Decl* d : parsed.file->decls) lister.Decl(d);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> AppendFileFeatures(std::string_view source, std::string_view importPath,
                                              std::vector<std::string>& lines) {
  return AppendCodeFeatures(Skimmer(source).Run(), importPath, lines);
}

std::vector<std::string_view> FilePieces(std::string_view source, size_t minPiece) {
  if (minPiece == 0 || source.size() < 2 * minPiece) return {source};
  std::vector<size_t> starts{0};
  for (size_t c : gofmt::DeclarationCuts(source)) {
    if (c - starts.back() >= minPiece && source.size() - c >= minPiece / 2) starts.push_back(c);
  }
  std::vector<std::string_view> pieces;
  pieces.reserve(starts.size());
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : source.size();
    pieces.push_back(source.substr(starts[k], end - starts[k]));
  }
  return pieces;
}

std::optional<std::string> AppendPieceFeatures(std::string_view piece, bool first, std::string_view importPath,
                                               std::vector<std::string>& lines) {
  if (first) return AppendFileFeatures(piece, importPath, lines);
  return AppendCodeFeatures(Skimmer(piece, kPieceClause).Run(), importPath, lines);
}

bool AppendTreeFeatures(const gofmt::File& tree, std::string_view source, std::string_view importPath,
                        std::vector<std::string>& lines) {
  const size_t before = lines.size();
  Lister lister(source, importPath, lines, false);
  for (const gofmt::Decl* d : tree.decls) {
    lister.Decl(d);
    if (lister.Unsure()) {
      lines.resize(before);
      return false;
    }
  }
  return true;
}

TreeFeatures::TreeFeatures(std::string importPath) : importPath_(std::move(importPath)) {}

std::function<void(const gofmt::File&, std::string_view)> TreeFeatures::Observer() {
  return [this](const gofmt::File& tree, std::string_view source) {
    // The lines become text on the thread that made them, which frees them
    // fastest.
    std::vector<std::string> lines;
    const bool sure = AppendTreeFeatures(tree, source, importPath_, lines);
    SortFeatures(lines);
    std::string text = ListingText(lines);
    std::lock_guard<std::mutex> lock(mu_);
    unsure_ = unsure_ || !sure;
    if (sure) texts_.push_back(std::move(text));
  };
}

std::optional<std::string> TreeFeatures::Take() {
  std::lock_guard<std::mutex> lock(mu_);
  if (unsure_ || texts_.empty()) return std::nullopt;
  return MergeListingTexts(std::move(texts_));
}

namespace {

// A line to sort, and where it stands in its list.
struct SortEntry {
  std::string_view line;
  size_t index;
};

// The eight bytes of a line from a depth on, as a number that orders as
// they do (zeros past the end), and how many bytes are left from that depth,
// counted up to nine: together they order lines as their bytes do, also
// where a line holds a zero byte.
struct Chunk {
  uint64_t word;
  uint32_t left;
  bool operator<(const Chunk& o) const { return word != o.word ? word < o.word : left < o.left; }
  bool operator==(const Chunk& o) const { return word == o.word && left == o.left; }
};

Chunk ChunkAt(std::string_view s, size_t depth) {
  const size_t left = s.size() - depth;
  uint64_t word = 0;
  if (left >= 8) {
    std::memcpy(&word, s.data() + depth, 8);
  } else {
    std::memcpy(&word, s.data() + depth, left);
  }
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return {word, static_cast<uint32_t>(std::min<size_t>(left, 9))};
}

// Sorts the lines by byte value from `depth` on, all of them equal before
// it: a three-way partition on eight bytes at a time, so that what lines
// share is read once rather than at every comparison (many features share
// long beginnings: "method (*Widgets) ...", "type Widget struct, ...").
// Of the three parts, the largest is sorted next in the loop and the others
// by a call, which keeps the calls fewer than the doublings of n; after
// `splits` partitions at one depth, what is left at that depth is sorted by
// comparisons, which keeps the time within n log n for any lines.
void SortFrom(SortEntry* a, size_t n, size_t depth, int splits) {
  while (n > 1) {
    auto from = [depth](const SortEntry& x, const SortEntry& y) { return x.line.substr(depth) < y.line.substr(depth); };
    if (n < 8 || splits == 0) {
      std::sort(a, a + n, from);
      return;
    }
    std::swap(a[0], a[n / 2]);
    const Chunk pivot = ChunkAt(a[0].line, depth);
    // [0, lt) below the pivot's chunk, [lt, i) at it, [gt, n) above it.
    size_t lt = 0, i = 0, gt = n;
    while (i < gt) {
      const Chunk c = ChunkAt(a[i].line, depth);
      if (c < pivot) {
        std::swap(a[lt++], a[i++]);
      } else if (pivot < c) {
        std::swap(a[i], a[--gt]);
      } else {
        ++i;
      }
    }
    struct Part {
      SortEntry* at;
      size_t n;
      size_t depth;
      int splits;
    };
    // The lines at the pivot's chunk go on from the next chunk, unless they
    // end in it: they are then all the same.
    const bool ended = pivot.left <= 8;
    Part parts[] = {{a, lt, depth, splits - 1},
                    {a + gt, n - gt, depth, splits - 1},
                    {a + lt, ended ? 0 : gt - lt, depth + 8, 2 * static_cast<int>(std::bit_width(gt - lt))}};
    std::sort(std::begin(parts), std::end(parts), [](const Part& x, const Part& y) { return x.n < y.n; });
    SortFrom(parts[0].at, parts[0].n, parts[0].depth, parts[0].splits);
    SortFrom(parts[1].at, parts[1].n, parts[1].depth, parts[1].splits);
    a = parts[2].at;
    n = parts[2].n;
    depth = parts[2].depth;
    splits = parts[2].splits;
  }
}

}  // namespace

void SortFeatures(std::vector<std::string>& lines) {
  if (lines.empty()) return;
  if (std::is_sorted(lines.begin(), lines.end())) {  // a listing read back
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return;
  }
  // The lines of one file share their "pkg <path>, " and often more: the
  // sort starts after what all of them share.
  const std::string_view front = lines.front();
  size_t shared = front.size();
  for (std::string_view line : lines) {
    if (line.size() >= shared && line.compare(0, shared, front.substr(0, shared)) == 0) continue;
    shared = static_cast<size_t>(
        std::mismatch(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(shared), line.begin(), line.end())
            .first -
        front.begin());
  }
  std::vector<SortEntry> entries;
  entries.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) entries.push_back({lines[i], i});
  SortFrom(entries.data(), entries.size(), shared, 2 * static_cast<int>(std::bit_width(entries.size())));
  // The lines in that order, each moved once, and once only.
  std::vector<std::string> sorted;
  sorted.reserve(lines.size());
  for (const SortEntry& e : entries) {
    if (!sorted.empty() && sorted.back() == e.line) continue;
    sorted.push_back(std::move(lines[e.index]));
  }
  lines = std::move(sorted);
}

namespace {

// The line of a listing text that starts at `at`, without its line break.
std::string_view LineAt(std::string_view text, size_t at) {
  const size_t end = text.find('\n', at);
  return text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
}

// Two listing texts joined in order, a line both hold once.
std::string MergeTwo(std::string_view a, std::string_view b) {
  std::string out;
  out.reserve(a.size() + b.size());
  size_t i = 0, j = 0;
  std::string_view x = LineAt(a, i), y = LineAt(b, j);
  while (i < a.size() && j < b.size()) {
    const int order = x.compare(y);
    if (order <= 0) {
      out.append(a, i, x.size() + 1);
      i += x.size() + 1;
      x = LineAt(a, std::min(i, a.size()));
    }
    if (order >= 0) {
      if (order > 0) out.append(b, j, y.size() + 1);
      j += y.size() + 1;
      y = LineAt(b, std::min(j, b.size()));
    }
  }
  out.append(a.substr(std::min(i, a.size())));
  out.append(b.substr(std::min(j, b.size())));
  return out;
}

}  // namespace

std::string MergeListingTexts(std::vector<std::string> texts) {
  if (texts.empty()) return {};
  // Neighbours merged pairwise, round by round: every line is copied once a
  // round, and there are as many rounds as doublings of the texts.
  while (texts.size() > 1) {
    std::vector<std::string> next((texts.size() + 1) / 2);
    for (size_t k = 0; k < next.size(); ++k) {
      next[k] = 2 * k + 1 == texts.size() ? std::move(texts[2 * k]) : MergeTwo(texts[2 * k], texts[2 * k + 1]);
    }
    texts = std::move(next);
  }
  return std::move(texts.front());
}

std::string ListingText(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  std::string out;
  out.reserve(size);
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

std::vector<std::string_view> ListingViews(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ListingLines(std::string_view text) {
  const std::vector<std::string_view> views = ListingViews(text);
  return {views.begin(), views.end()};
}

void SortFeatures(std::vector<std::string_view>& lines) {
  if (!std::is_sorted(lines.begin(), lines.end())) std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

}  // namespace smelter::goapi
