/*
 * Renders a syntax tree as text by recursion over the field table. Node finds the concrete type of
 * a node and passes it to Short or Full, chosen once per Dumper; these print each field in table
 * order and return to Node for child nodes. All output is appended to one string, so the order of
 * calls is the order of the text. The full form also keeps an index of a file's comment groups,
 * which has to be filled before any field is printed.
 */
#include "private/gofmt/ast_dump.h"

#include <map>
#include <type_traits>

#include "private/gofmt/ast_walk.h"

namespace smelter::gofmt {

namespace {

using fields::Brief;
using fields::Role;

// An empty result marks a two-way channel; Data tests for it to omit the value or print "both".
std::string_view ChanDirText(ChanDir d) {
  switch (d) {
    case ChanDir::kSend: return "send";
    case ChanDir::kRecv: return "recv";
    case ChanDir::kBoth: return "";
  }
  return "";
}

// Both dumps walk the fields of each node as the table lists them.
class Dumper {
 public:
  explicit Dumper(bool positions) : positions_(positions) {}

  std::string out;

  // The method's name hides the type inside the class, hence the qualified gofmt::Node. Null is
  // handled here, so callers can pass absent children directly.
  void Node(const gofmt::Node* n) {
    if (n == nullptr) {
      out += "nil";
      return;
    }
    fields::VisitNode(n, [&](const auto& x) {
      if (positions_) {
        Full(x);
      } else {
        Short(x);
      }
    });
  }

 private:
  // ------------------------------------------------------------ brief

  template <typename T>
  void Short(const T& x) {
    constexpr std::string_view kLabel = fields::FieldsOf<T>::kLabel;
    if constexpr (kLabel.empty()) {
      // A name or literal: its text alone.
      fields::ForEachField<T>([&](const auto& f) {
        if constexpr (std::remove_cvref_t<decltype(f)>::kRole == Role::kText) out += x.*(f.text);
      });
    } else {
      out += '(';
      out += kLabel;
      fields::ForEachField<T>([&](const auto& f) { ShortField(x, f); });
      out += ')';
    }
  }

  template <typename T, typename F>
  void ShortField(const T& x, const F& f) {
    // This must come before any text is appended: tokens such as the one of CaseClause have null
    // text and are kept out only by being hidden.
    if (f.brief == Brief::kHidden) return;
    if constexpr (std::is_same_v<F, fields::TokenOf<T>>) {
      if (!f.Present(x)) return;
      out += ' ';
      out += TokenString(x.*(f.tok));
    } else if constexpr (std::is_same_v<F, fields::Token<T>>) {
      if (!f.Present(x)) return;
      out += ' ';
      out += f.text;
    } else if constexpr (F::kRole == Role::kText) {
      out += ' ';
      out += x.*(f.text);
    } else if constexpr (F::kRole == Role::kChild) {
      // An absent child marked kShown falls through and prints "nil", which keeps its siblings
      // distinguishable: x[1:] gives "(slice x 1 nil)", with the absent max left out.
      if (!f.Present(x) && f.brief == Brief::kIfPresent) return;
      out += ' ';
      Node(x.*(f.member));
    } else if constexpr (F::kRole == Role::kList || F::kRole == Role::kComments) {
      for (const auto* c : x.*(f.member)) {
        out += ' ';
        Node(c);
      }
    } else if constexpr (F::kRole == Role::kData) {
      Data(f.name, x.*(f.member), false);
    }
  }

  // A value: a flag by its name when set, a token or direction by its text.
  template <typename V>
  void Data(const char* name, const V& v, bool named) {
    std::string_view text;
    if constexpr (std::is_same_v<V, bool>) {
      // Brief output omits a false flag, while named output writes it, as in "default=false".
      if (!v && !named) return;
      text = v ? (named ? "true" : name) : "false";
    } else if constexpr (std::is_same_v<V, Token>) {
      text = v == Token::kIllegal ? std::string_view("-") : TokenString(v);
    } else {
      text = ChanDirText(v);
      if (text.empty()) {
        if (!named) return;
        text = "both";
      }
    }
    out += ' ';
    if (named) {
      out += name;
      out += '=';
    }
    out += text;
  }

  // ------------------------------------------------------------ full

  template <typename T>
  void Full(const T& x) {
    if constexpr (std::is_same_v<T, File>) {
      // Filled before the fields are visited, because doc comments are reached before the file's
      // own comment list. Indexes start at 0.
      for (size_t i = 0; i < x.comments.size(); ++i) index_[x.comments[i]] = static_cast<int>(i);
    }
    out += '(';
    out += fields::FieldsOf<T>::kName;
    At(x.Pos());
    out += '-';
    At(x.End());
    fields::ForEachField<T>([&](const auto& f) { FullField(x, f); });
    out += ')';
  }

  template <typename T, typename F>
  void FullField(const T& x, const F& f) {
    if constexpr (F::kRole == Role::kToken) {
      // Otherwise has no Present, so a file's "start" is printed even when its position is
      // invalid.
      if constexpr (requires { f.Present(x); }) {
        if (!f.Present(x)) return;
      }
      out += ' ';
      out += f.name;
      // Only a token whose kind varies needs its text, as in "op=+@1:3"; others print like
      // "lparen@1:5".
      if constexpr (std::is_same_v<F, fields::TokenOf<T>>) {
        out += '=';
        out += TokenString(x.*(f.tok));
      }
      At(x.*(f.pos));
    } else if constexpr (F::kRole == Role::kText) {
      out += ' ';
      out += f.name;
      out += '=';
      out += x.*(f.text);
      At(x.*(f.pos));
    } else if constexpr (F::kRole == Role::kChild) {
      out += ' ';
      out += f.name;
      out += '=';
      Node(x.*(f.member));
    } else if constexpr (F::kRole == Role::kList || F::kRole == Role::kComments) {
      out += ' ';
      out += f.name;
      out += "=[";
      bool first = true;
      for (const auto* c : x.*(f.member)) {
        if (!first) out += ' ';
        first = false;
        Node(c);
      }
      out += ']';
    } else if constexpr (F::kRole == Role::kAttached) {
      Attached(f.name, x.*(f.member));
    } else if constexpr (F::kRole == Role::kData) {
      Data(f.name, x.*(f.member), true);
    }
  }

  // A group attached as doc or line comment: its index among the file's
  // groups when the file is being dumped, else the group itself.
  void Attached(const char* name, const CommentGroup* g) {
    if (g == nullptr) return;
    out += ' ';
    out += name;
    out += '=';
    // Uses find, since operator[] would insert unknown groups as index 0.
    auto it = index_.find(g);
    if (it != index_.end()) {
      out += '#';
      out += std::to_string(it->second);
    } else {
      Node(g);
    }
  }
  // Every group the file keeps.
  void Attached(const char* name, const std::vector<CommentGroup*>& groups) {
    out += ' ';
    out += name;
    out += "=[";
    for (size_t i = 0; i < groups.size(); ++i) {
      if (i > 0) out += ' ';
      // Groups are written whole here, in the order that "#n" references count.
      Node(groups[i]);
    }
    out += ']';
  }

  void At(Position p) {
    out += '@';
    if (!p.IsValid()) {
      out += '-';
      return;
    }
    out += std::to_string(p.line);
    out += ':';
    out += std::to_string(p.column);
  }

  bool positions_;
  // Keyed by address, without owning the groups; stays empty unless a File is dumped.
  std::map<const CommentGroup*, int> index_;
};

}  // namespace

std::string DumpNode(const Node* n) {
  Dumper d(false);
  d.Node(n);
  return d.out;
}

std::string DumpNodeWithPositions(const Node* n) {
  Dumper d(true);
  d.Node(n);
  return d.out;
}

// The kind must be one in the node table, as VisitKind is undefined for others. The result points
// to a string literal, so callers never free it.
const char* NodeKindName(NodeKind kind) {
  return fields::VisitKind(kind, [](auto t) { return fields::FieldsOf<typename decltype(t)::type>::kName; });
}

}  // namespace smelter::gofmt
