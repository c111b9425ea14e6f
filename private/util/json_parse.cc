// The JSON text reader: builds a document from the first JSON value of a text.
//
// The reader follows the rules the model files have always been read by:
// - nesting deeper than kMaxJsonDepth arrays and objects is a syntax error;
// - in strings, an invalid UTF-8 byte becomes U+FFFD (one per byte), and so
//   does a \u escape of a surrogate that is not part of a high-low pair;
// - an integer literal inside the 64-bit range is kept as an integer; any
//   other number becomes the nearest double, infinite when out of range (the
//   field readers treat an infinite number as a mismatch for every field);
//   the literal -0 becomes the double -0.
// The parse is iterative, so the depth of a value costs no stack.
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "private/util/byte_words.h"
#include "private/util/goquote.h"
#include "private/util/json.h"
#include "private/util/unicode_class.h"

namespace smelter::util {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class TextReader {
 public:
  // With a store, strings are not copied into the document: a string as
  // written is a view of the text, one with escapes or invalid bytes is
  // decoded into the store, behind the offset of its literal.
  explicit TextReader(std::string_view text, JsonDocument* store = nullptr) : t_(text), store_(store) {}

  // Feeds the first value of the text to the document's handler interface.
  bool operator()(rapidjson::Document& d) {
    if (!Value(d)) return false;
    end_ = p_;
    return true;
  }

  size_t end() const { return end_; }
  // The reader's text of the failure ("json: ..."), empty when there is none,
  // and the offset of the byte it is about (the text's size at its end).
  const std::string& Error() const { return error_; }
  size_t ErrorOffset() const { return errorOffset_; }

 private:
  struct Open {
    bool object;
    rapidjson::SizeType count;
  };

  bool Fail(std::string_view what) {
    errorOffset_ = p_ < t_.size() ? p_ : t_.size();
    error_ = p_ >= t_.size() ? "json: unexpected end of JSON input" : "json: " + std::string(what);
    return false;
  }
  bool Invalid(std::string_view context) {
    if (p_ >= t_.size()) return Fail("");
    // The byte taken for the character of its value, quoted as Go quotes
    // it; the quotes themselves only as needed between single quotes.
    std::string what = "invalid character '";
    const char c = t_[p_];
    if (c == '\'') {
      what += "\\'";
    } else if (c == '"') {
      what += '"';
    } else {
      std::string ch;
      AppendRune(ch, static_cast<unsigned char>(c));
      const std::string quoted = GoQuote(ch);
      what.append(quoted, 1, quoted.size() - 2);
    }
    what += "' ";
    what += context;
    return Fail(what);
  }

  void SkipSpace() {
    if (p_ >= t_.size() || !IsSpace(t_[p_])) return;
#if defined(__SSE2__)
    // The indentation of a laid-out file: sixteen bytes a step.
    while (p_ + 16 <= t_.size()) {
      const __m128i v = Load16(t_.data() + p_);
      const unsigned space =
          Bytes16Equal(v, ' ') | Bytes16Equal(v, '\n') | Bytes16Equal(v, '\t') | Bytes16Equal(v, '\r');
      const unsigned other = ~space & 0xFFFFu;
      if (other != 0) {
        p_ += static_cast<size_t>(std::countr_zero(other));
        return;
      }
      p_ += 16;
    }
#endif
    while (p_ < t_.size() && IsSpace(t_[p_])) ++p_;
  }
  bool Peek(char c) const { return p_ < t_.size() && t_[p_] == c; }

  bool Value(rapidjson::Document& d) {
    std::vector<Open> open;
    for (;;) {
      // At the start of a value.
      SkipSpace();
      if (p_ >= t_.size()) return Fail("");
      const char c = t_[p_];
      if (c == '{' || c == '[') {
        if (open.size() >= kMaxJsonDepth) return Fail("exceeded max depth");
        ++p_;
        const bool object = c == '{';
        object ? d.StartObject() : d.StartArray();
        open.push_back({object, 0});
        SkipSpace();
        if (Peek(object ? '}' : ']')) {
          ++p_;
          object ? d.EndObject(0) : d.EndArray(0);
          open.pop_back();
        } else {
          if (object && !Key(d)) return false;
          continue;
        }
      } else if (c == '"') {
        if (!String()) return false;
        if (store_ != nullptr) {
          d.String(Stored(), static_cast<rapidjson::SizeType>(str_.size()), false);
        } else {
          d.String(str_.data(), static_cast<rapidjson::SizeType>(str_.size()), true);
        }
      } else if (c == '-' || IsDigit(c)) {
        if (!Number(d)) return false;
      } else if (!Literal(d)) {
        return false;
      }

      // After a value: close what it completes, or stop at the next one.
      for (;;) {
        if (open.empty()) return true;
        Open& top = open.back();
        ++top.count;
        SkipSpace();
        if (Peek(',')) {
          ++p_;
          if (top.object && !Key(d)) return false;
          break;
        }
        if (!Peek(top.object ? '}' : ']')) {
          return Invalid(top.object ? "after object key:value pair" : "after array element");
        }
        ++p_;
        top.object ? d.EndObject(top.count) : d.EndArray(top.count);
        open.pop_back();
      }
    }
  }

  // A member name and its colon.
  bool Key(rapidjson::Document& d) {
    SkipSpace();
    if (!Peek('"')) return Invalid("looking for beginning of object key string");
    if (!String()) return false;
    if (store_ != nullptr) {
      d.Key(Stored(), static_cast<rapidjson::SizeType>(str_.size()), false);
    } else {
      d.Key(str_.data(), static_cast<rapidjson::SizeType>(str_.size()), true);
    }
    SkipSpace();
    if (!Peek(':')) return Invalid("after object key");
    ++p_;
    return true;
  }

  bool Literal(rapidjson::Document& d) {
    for (std::string_view word : {"true", "false", "null"}) {
      if (t_[p_] != word[0]) continue;
      for (size_t i = 1; i < word.size(); ++i) {
        ++p_;
        if (!Peek(word[i])) return Invalid("in literal " + std::string(word) + " (expecting '" + word[i] + "')");
      }
      ++p_;
      word == "null" ? d.Null() : d.Bool(word == "true");
      return true;
    }
    return Invalid("looking for beginning of value");
  }

  // The string literal at p_, decoded into str_: a view of the text while
  // the literal is its own value (no escape, no invalid byte), else of buf_.
  // The text of the string just read as the document keeps it.
  const char* Stored() {
    if (str_.data() >= t_.data() && str_.data() <= t_.data() + t_.size()) return str_.data();
    return store_->Store(str_, strStart_);
  }

  bool String() {
    strStart_ = p_;
    ++p_;
    const size_t start = p_;
    bool decoding = false;  // whether the value is being built in buf_
    auto decode = [&] {
      if (decoding) return;
      buf_.assign(t_, start, p_ - start);
      decoding = true;
    };
    for (;;) {
      size_t run = p_;
      bool stopped = false;  // whether run is at the byte that ends it
#if defined(__SSE2__)
      // Sixteen bytes at a time while none ends the run: a quote, a
      // backslash, a control byte, or (below 0x20 as a signed byte) a byte
      // of a multi-byte character.
      while (run + 16 <= t_.size()) {
        const __m128i v = Load16(t_.data() + run);
        const unsigned mask = Bytes16Equal(v, '"') | Bytes16Equal(v, '\\') | Bytes16NotPrintableASCII(v);
        if (mask != 0) {
          run += static_cast<size_t>(std::countr_zero(mask));
          stopped = true;
          break;
        }
        run += 16;
      }
#endif
      if (!stopped) {
        // Eight bytes at a time while none ends the run.
        while (run + 8 <= t_.size()) {
          const uint64_t w = LoadWord(t_.data() + run);
          if (!AllPrintableASCII(w) || (BytesEqual(w, '"') | BytesEqual(w, '\\')) != 0) break;
          run += 8;
        }
        while (run < t_.size()) {
          const auto c = static_cast<unsigned char>(t_[run]);
          if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
          ++run;
        }
      }
      if (decoding) buf_.append(t_, p_, run - p_);
      p_ = run;
      if (p_ >= t_.size()) return Fail("");
      const auto c = static_cast<unsigned char>(t_[p_]);
      if (c == '"') {
        str_ = decoding ? std::string_view(buf_) : t_.substr(start, p_ - start);
        ++p_;
        return true;
      }
      if (c < 0x20) return Invalid("in string literal");
      if (c >= 0x80) {
        size_t n;
        if (DecodeRune(t_, p_, &n) < 0) {
          decode();
          buf_ += "\xEF\xBF\xBD";
        } else if (decoding) {
          buf_.append(t_, p_, n);
        }
        p_ += n;
        continue;
      }
      decode();
      if (!Escape()) return false;
    }
  }

  int Hex4(size_t at) const {
    if (at + 4 > t_.size()) return -1;
    int v = 0;
    for (size_t i = at; i < at + 4; ++i) {
      int h = HexValue(t_[i]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    return v;
  }

  bool Escape() {
    ++p_;  // the backslash
    if (p_ >= t_.size()) return Fail("");
    const char e = t_[p_];
    const char* simple = nullptr;
    switch (e) {
      case '"': simple = "\""; break;
      case '\\': simple = "\\"; break;
      case '/': simple = "/"; break;
      case 'b': simple = "\b"; break;
      case 'f': simple = "\f"; break;
      case 'n': simple = "\n"; break;
      case 'r': simple = "\r"; break;
      case 't': simple = "\t"; break;
      case 'u': break;
      default: return Invalid("in string escape code");
    }
    if (simple != nullptr) {
      buf_ += simple;
      ++p_;
      return true;
    }
    int cp = Hex4(p_ + 1);
    if (cp < 0) {
      for (++p_; p_ < t_.size() && HexValue(t_[p_]) >= 0;) ++p_;
      return Invalid("in \\u hexadecimal character escape");
    }
    p_ += 5;
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      // Only a high surrogate directly followed by an escaped low one makes a
      // character; any other surrogate stands for U+FFFD, and an escape after
      // it is read on its own.
      int low = t_.substr(p_, 2) == "\\u" ? Hex4(p_ + 2) : -1;
      if (cp <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        p_ += 6;
      } else {
        cp = 0xFFFD;
      }
    }
    AppendRune(buf_, cp);
    return true;
  }

  bool Number(rapidjson::Document& d) {
    const size_t start = p_;
    const bool negative = Peek('-');
    if (negative) ++p_;
    if (Peek('0')) {
      ++p_;
    } else if (p_ < t_.size() && IsDigit(t_[p_])) {
      while (p_ < t_.size() && IsDigit(t_[p_])) ++p_;
    } else {
      return Invalid("in numeric literal");
    }
    bool integer = true;
    if (Peek('.')) {
      integer = false;
      ++p_;
      if (p_ >= t_.size() || !IsDigit(t_[p_])) return Invalid("after decimal point in numeric literal");
      while (p_ < t_.size() && IsDigit(t_[p_])) ++p_;
    }
    if (Peek('e') || Peek('E')) {
      integer = false;
      ++p_;
      if (Peek('+') || Peek('-')) ++p_;
      if (p_ >= t_.size() || !IsDigit(t_[p_])) return Invalid("in exponent of numeric literal");
      while (p_ < t_.size() && IsDigit(t_[p_])) ++p_;
    }
    const char* first = t_.data() + start;
    const char* last = t_.data() + p_;
    if (integer) {
      if (negative) {
        int64_t i = 0;
        auto [ptr, ec] = std::from_chars(first, last, i);
        if (ec == std::errc() && ptr == last) {
          i == 0 ? d.Double(-0.0) : d.Int64(i);
          return true;
        }
      } else {
        uint64_t u = 0;
        auto [ptr, ec] = std::from_chars(first, last, u);
        if (ec == std::errc() && ptr == last) {
          d.Uint64(u);
          return true;
        }
      }
    }
    // Correctly rounded; out of range gives an infinity, a tiny value zero.
    const std::string literal(first, last);
    d.Double(std::strtod(literal.c_str(), nullptr));
    return true;
  }

  std::string_view t_;
  JsonDocument* store_;
  size_t strStart_ = 0;
  size_t p_ = 0;
  size_t end_ = 0;
  std::string buf_;
  std::string_view str_;
  std::string error_;
  size_t errorOffset_ = 0;
};

// Fills the document from the reader; on a syntax error the document is
// null and the error says where.
bool Populate(std::string_view text, TextReader& reader, rapidjson::Document& doc, JsonSyntaxError* error) {
  doc.SetNull();
  doc.Populate(reader);
  if (reader.Error().empty()) return true;
  if (error) *error = JsonSyntaxError::Make(text, reader.ErrorOffset(), reader.Error());
  doc.SetNull();
  return false;
}

bool Parse(std::string_view text, rapidjson::Document& doc, JsonSyntaxError* error, size_t* end) {
  TextReader reader(text);
  if (!Populate(text, reader, doc, error)) return false;
  if (end) *end = reader.end();
  return true;
}

bool ParseInto(std::string_view text, JsonDocument* store, rapidjson::Document& doc, JsonSyntaxError* error) {
  TextReader reader(text, store);
  return Populate(text, reader, doc, error);
}

// The short form of a syntax error: the text, and the byte offset unless the
// text ended.
std::string ByteForm(const JsonSyntaxError& e, std::string_view text) {
  if (e.offset >= text.size()) return e.text;
  return e.text + " (at byte " + std::to_string(e.offset) + ")";
}

}  // namespace

bool JsonDocument::Parse(std::shared_ptr<const SourceText> source, JsonSyntaxError* error) {
  source_ = std::move(source);
  return ParseInto(source_->Text(), this, doc_, error);
}

const char* JsonDocument::Store(std::string_view s, size_t offset) {
  // The header, the text and a NUL, rounded up so the next header is aligned.
  const size_t need = (sizeof(uint64_t) + s.size() + 1 + 7) & ~size_t{7};
  char* at = nullptr;
  if (need > kChunk / 4) {
    chunks_.push_back(std::make_unique<char[]>(need));
    at = chunks_.back().get();
  } else {
    if (need > left_) {
      chunks_.push_back(std::make_unique<char[]>(kChunk));
      free_ = chunks_.back().get();
      left_ = kChunk;
    }
    at = free_;
    free_ += need;
    left_ -= need;
  }
  const uint64_t off = offset;
  std::memcpy(at, &off, sizeof off);
  std::memcpy(at + sizeof off, s.data(), s.size());
  at[sizeof off + s.size()] = '\0';
  return at + sizeof off;
}

SourcePos JsonDocument::Pos(const char* data) const {
  if (!source_ || data == nullptr) return {};
  const std::string& t = source_->Text();
  if (data >= t.data() && data <= t.data() + t.size()) {
    // The view starts just after the opening quote.
    return {source_.get(), static_cast<size_t>(data - t.data()) - 1};
  }
  uint64_t off = 0;
  std::memcpy(&off, data - sizeof off, sizeof off);
  return {source_.get(), static_cast<size_t>(off)};
}

SourcePos JsonDocument::Pos(const JsonNode& v) const {
  if (!v.IsString()) return {};
  return Pos(v.GetString());
}

JsonSyntaxError JsonSyntaxError::Make(std::string_view text, size_t offset, std::string what) {
  JsonSyntaxError e;
  e.text = std::move(what);
  e.offset = offset < text.size() ? offset : text.size();
  e.line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < e.offset; ++i) {
    if (text[i] == '\n') {
      ++e.line;
      lineStart = i + 1;
    }
  }
  e.column = e.offset - lineStart + 1;
  return e;
}

std::string JsonSyntaxError::At(std::string_view path) const {
  return MessageText(path) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + text;
}

bool ParseFirstJsonValue(std::string_view text, rapidjson::Document& doc, JsonSyntaxError* error) {
  return Parse(text, doc, error, nullptr);
}

bool ParseFirstJsonValue(std::string_view text, rapidjson::Document& doc, std::string* error) {
  JsonSyntaxError e;
  if (Parse(text, doc, &e, nullptr)) return true;
  if (error) *error = ByteForm(e, text);
  return false;
}

bool ParseWholeJsonValue(std::string_view text, rapidjson::Document& doc, std::string* error) {
  size_t end = 0;
  JsonSyntaxError e;
  if (!Parse(text, doc, &e, &end)) {
    if (error) *error = ByteForm(e, text);
    return false;
  }
  for (size_t i = end; i < text.size(); ++i) {
    if (!IsSpace(text[i])) {
      if (error) *error = "json: invalid character after top-level value (at byte " + std::to_string(i) + ")";
      doc.SetNull();
      return false;
    }
  }
  return true;
}

}  // namespace smelter::util
