#include "private/goapi/listing.h"

#include <algorithm>

#include "private/gofmt/ast.h"
#include "private/gofmt/parser.h"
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

class Lister {
 public:
  Lister(std::string_view src, std::string_view importPath, std::vector<std::string>& lines)
      : src_(src), lines_(lines) {
    prefix_ = "pkg ";
    prefix_ += importPath;
    prefix_ += ", ";
  }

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
  void Emit(const std::string& feature) { lines_.push_back(prefix_ + feature); }

  // The source text of a node, each run of white space that holds a line
  // break made one space.
  std::string SourceText(const gofmt::Node* n) const {
    const std::string_view text = src_.substr(n->Pos().offset, n->End().offset - n->Pos().offset);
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
        lineBreak = lineBreak || text[j] == '\n';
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
    bool first = true;
    for (const Field* f : list->list) {
      if (!first) out += ", ";
      first = false;
      for (size_t i = 0; i < f->names.size(); ++i) {
        if (i > 0) out += ", ";
        out += f->names[i]->name;
      }
      if (!f->names.empty()) out += ' ';
      AppendType(out, f->type);
    }
    out += ']';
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
      case NodeKind::kStructType: {
        // One line: "struct{}", or "struct{ A, B int; C string }" (tags left out).
        const FieldList* fields = static_cast<const gofmt::StructType*>(e)->fields;
        out += "struct{";
        for (size_t i = 0; i < fields->list.size(); ++i) {
          const Field* f = fields->list[i];
          out += i == 0 ? " " : "; ";
          for (size_t j = 0; j < f->names.size(); ++j) {
            if (j > 0) out += ", ";
            out += f->names[j]->name;
          }
          if (!f->names.empty()) out += ' ';
          AppendType(out, f->type);
        }
        out += fields->list.empty() ? "}" : " }";
        return;
      }
      case NodeKind::kInterfaceType: {
        // One line: "interface{}", or "interface{ M(int) error; io.Reader }".
        const FieldList* methods = static_cast<const gofmt::InterfaceType*>(e)->methods;
        out += "interface{";
        for (size_t i = 0; i < methods->list.size(); ++i) {
          const Field* f = methods->list[i];
          out += i == 0 ? " " : "; ";
          AppendElement(out, f);
        }
        out += methods->list.empty() ? "}" : " }";
        return;
      }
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

  std::string TypeText(const Expr* e) const {
    std::string out;
    AppendType(out, e);
    return out;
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
    std::string line;
    if (f.recv != nullptr) {
      if (f.recv->list.empty()) return;
      const Expr* recv = f.recv->list[0]->type;
      if (!IsExported(BaseName(recv))) return;
      line = "method (";
      AppendType(line, recv);
      line += ") ";
    } else {
      line = "func ";
    }
    line += f.name->name;
    AppendTypeParams(line, f.type->type_params);
    AppendSignature(line, f.type);
    Emit(line);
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
      std::string line = isConst ? "const " : "var ";
      line += entry.names[i]->name;
      if (source.type != nullptr) {
        line += ' ';
        AppendType(line, source.type);
        if (!isConst) {
          Emit(line);
          continue;
        }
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
      Emit(line);
    }
  }

  void Type(const gofmt::TypeEntry& t) {
    if (!IsExported(t.name->name)) return;
    std::string head = "type ";
    head += t.name->name;
    AppendTypeParams(head, t.type_params);
    if (t.assign.IsValid()) {
      Emit(head + " = " + TypeText(t.type));
      return;
    }
    if (const auto* s = As<gofmt::StructType>(t.type)) {
      head += " struct";
      Emit(head);
      head += ", ";
      for (const Field* f : s->fields->list) {
        if (f->names.empty()) {
          if (IsExported(BaseName(f->type))) Emit(head + "embedded " + TypeText(f->type));
          continue;
        }
        const std::string type = TypeText(f->type);
        for (const gofmt::Ident* name : f->names) {
          if (IsExported(name->name)) Emit(head + std::string(name->name) + " " + type);
        }
      }
      return;
    }
    if (const auto* i = As<gofmt::InterfaceType>(t.type)) {
      head += " interface";
      Emit(head);
      head += ", ";
      for (const Field* f : i->methods->list) {
        if (f->names.empty() || As<gofmt::FuncType>(f->type) == nullptr) {
          Emit(head + "embedded " + TypeText(f->type));
          continue;
        }
        if (!IsExported(f->names[0]->name)) continue;
        std::string line = head;
        AppendElement(line, f);
        Emit(line);
      }
      return;
    }
    Emit(head + " " + TypeText(t.type));
  }

  std::string_view src_;
  std::vector<std::string>& lines_;
  std::string prefix_;
};

}  // namespace

std::optional<std::string> AppendFileFeatures(std::string_view source, std::string_view importPath,
                                              std::vector<std::string>& lines) {
  gofmt::ParseResult parsed = gofmt::ParseFile(source, gofmt::SourceUse::kBorrow);
  if (!parsed.Ok()) return parsed.error;
  Lister lister(source, importPath, lines);
  for (const gofmt::Decl* d : parsed.file->decls) lister.Decl(d);
  return std::nullopt;
}

void SortFeatures(std::vector<std::string>& lines) {
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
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

std::vector<std::string> ListingLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

}  // namespace smelter::goapi
