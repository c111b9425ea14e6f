// The Go source formatter: canonical layout of Go source, in process.
//
// A self-contained library: scanner, parser, printer, elastic tab stops and
// doc comments, with this one entry point. It starts no threads of its own;
// the caller lends it deep stacks and parallel workers through a Runner.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace smelter::gofmt {

struct FormatResult {
  bool ok = false;
  std::string output;  // the formatted source when ok
  std::string error;   // "line:column: message" of the first syntax error otherwise
  // Every syntax error reported, in order of position, each as error is
  // (the first ten on different lines, or all with all_errors); empty when
  // the failure is not one of syntax.
  std::vector<std::string> errors = {};
};

// How the formatter runs work that wants a deep stack (the walks over the
// tree of a large source, which may be as deep as the source is long) and
// the pieces of a large file. An empty member runs the work on the caller,
// one piece after another.
struct Runner {
  // Runs fn on a thread whose stack holds deep recursion, and waits for it.
  std::function<void(const std::function<void()>&)> deep = {};
  // Runs fn(i) for every i in [0, n), as many at once as it can, each on a
  // deep stack, and returns when all are done. fn does not throw.
  std::function<void(size_t n, const std::function<void(size_t)>&)> each = {};
  // How many pieces may run at once; below two a file is formatted whole.
  unsigned jobs = 1;
};

// The largest source, and the largest output, the formatter takes: positions
// in a source are 32-bit, and the printer's positions run ahead of the
// source by what it has written, so twice this must fit in them. Past it,
// Format() fails with "source too large" before it parses anything.
inline constexpr size_t kMaxSourceBytes = size_t{1000} << 20;
static_assert(2 * kMaxSourceBytes + 4096 < size_t{0x7fffffff});
inline constexpr std::string_view kSourceTooLarge = "1:1: source too large";

// A rewrite rule "pattern -> replacement" (see ParseRewriteRule).
struct RewriteRule;

// The syntax tree of a file (ast.h).
struct File;

struct FormatOptions {
  // Doc comments (a comment group that starts in the first column and ends on
  // the line before the token it precedes, that token in the first column):
  // kept exactly as written (false), or rewritten in the canonical doc comment
  // form that gofmt applies since Go 1.19 (true).
  bool canonical_doc_comments = false;
  // Whether a source without a package clause is read as a fragment (true),
  // or refused, as a file named on the command line is (false).
  bool allow_fragment = true;
  // A file of at least twice this many bytes (0: none) is cut at blank lines
  // between top-level declarations into pieces of about this size, formatted
  // at once on the runner's workers: the same bytes as formatting it whole.
  size_t piece_bytes = 0;
  Runner runner = {};
  // What kMaxSourceBytes is for this call (a test lowers it).
  size_t max_bytes = kMaxSourceBytes;

  // The simplifications of gofmt -s: composite literal element types (and
  // the & of &T{...}) that the enclosing literal's type implies elided,
  // s[a:len(s)] as s[a:], "for x, _ = range v" as "for x = range v",
  // "for _ = range v" as "for range v", empty declaration groups removed.
  bool simplify = false;
  // A rewrite rule applied to the tree before it is simplified and laid out,
  // or null.
  std::shared_ptr<const RewriteRule> rewrite = {};
  // Report every syntax error found, not only the first ten on different
  // lines.
  bool all_errors = false;
  // When set, shown the tree of a file just before it is laid out (after the
  // rewrite and the simplifications), on the worker that lays it out; the
  // tree views `source`, the text it was parsed from, and both live for the
  // call alone. A file formatted in pieces shows the tree of each piece (a
  // piece after the first is read after the clause "package p"); a file
  // whose pieces did not all format is then formatted whole and shows that
  // tree too. Fragments show nothing.
  std::function<void(const File& tree, std::string_view source)> tree_observer = {};
};

// Reads a rule "pattern -> replacement": both sides Go expressions, in which
// every identifier of one lower-case letter is a wildcard. The rule, or null
// with the message in *error ("rewrite rule must be of the form 'pattern ->
// replacement'", or where a side does not parse).
std::shared_ptr<const RewriteRule> ParseRewriteRule(std::string_view rule, std::string* error);

// Formats a whole file (it starts with a package clause, after comments) or a
// fragment made only of declarations or only of statements. A fragment keeps
// its leading and trailing white space and its indentation, and its imports
// are not sorted.
FormatResult Format(std::string_view source, const FormatOptions& options = {});

}  // namespace smelter::gofmt
