// The linear pre-scan of outside documents: see document_limits.h for what it counts and why.
#include "xml/document_limits.h"

#include <algorithm>

namespace xml {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
// The parser takes every byte from 127 up for a letter.
bool IsNameStart(unsigned char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 127; }
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

class Scan {
 public:
  Scan(std::string_view text, bool utf8, std::size_t maxDepth)
      : text_(text.substr(0, text.find('\0'))),  // the parser stops at a zero byte
        utf8_(utf8),
        utf8From_(utf8 ? 0 : kNone),
        maxDepth_(maxDepth) {}

  std::string Problem() {
    if (!utf8_ && IsByteOrderMark(0)) {
      utf8_ = true;
      utf8From_ = 0;
    }
    std::string problem = Levels();
    if (problem.empty()) problem = MisreadReferences();
    if (problem.empty()) problem = BrokenUtf8();
    return problem;
  }

 private:
  bool StartsWith(std::size_t at, std::string_view prefix, bool ignoreCase = false) const {
    if (text_.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      const char c = text_[at + i];
      if (ignoreCase ? Lower(c) != Lower(prefix[i]) : c != prefix[i]) return false;
    }
    return true;
  }
  bool IsByteOrderMark(std::size_t at) const {
    return StartsWith(at, "\xEF\xBB\xBF") || StartsWith(at, "\xEF\xBF\xBE") || StartsWith(at, "\xEF\xBF\xBF");
  }
  // As the parser skips blanks: in UTF-8 it skips byte order marks with them.
  std::size_t SkipBlanks(std::size_t at) const {
    while (at < text_.size()) {
      if (utf8_ && IsByteOrderMark(at)) at += 3;
      else if (IsBlank(static_cast<unsigned char>(text_[at]))) ++at;
      else break;
    }
    return at;
  }
  std::string At(const std::string& what, std::size_t at) const {
    const std::size_t row = 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + at, '\n'));
    const std::size_t lineStart = at == 0 ? kNone : text_.rfind('\n', at - 1);
    const std::size_t column = lineStart == kNone ? at + 1 : at - lineStart;
    return "the document " + what + " (row " + std::to_string(row) + ", column " + std::to_string(column) + ")";
  }

  // "<?xml ...>" as the parser reads it: version, encoding and standalone with their values, quoted or not;
  // anything else read over up to a blank or '>'. The end, or kNone where the parser gives up.
  std::size_t Declaration(std::size_t at, std::string& encoding) const {
    std::size_t p = at + 5;
    while (p < text_.size()) {
      if (text_[p] == '>') return p + 1;
      p = SkipBlanks(p);
      if (p >= text_.size()) return kNone;
      const bool isEncoding = StartsWith(p, "encoding", true);
      if (isEncoding || StartsWith(p, "version", true) || StartsWith(p, "standalone", true)) {
        while (p < text_.size() && IsNameChar(static_cast<unsigned char>(text_[p]))) ++p;
        p = SkipBlanks(p);
        if (p >= text_.size() || text_[p] != '=') return kNone;
        p = SkipBlanks(p + 1);
        if (p >= text_.size()) return kNone;
        std::size_t valueStart = p, valueEnd = p;
        if (text_[p] == '"' || text_[p] == '\'') {
          const std::size_t close = text_.find(text_[p], p + 1);
          if (close == kNone) return kNone;
          valueStart = p + 1;
          valueEnd = close;
          p = close + 1;
        } else {
          while (p < text_.size() && !IsBlank(static_cast<unsigned char>(text_[p])) && text_[p] != '/' &&
                 text_[p] != '>') {
            if (text_[p] == '"' || text_[p] == '\'') return kNone;
            ++p;
          }
          valueEnd = p;
        }
        if (isEncoding) encoding = std::string(text_.substr(valueStart, valueEnd - valueStart));
        continue;
      }
      while (p < text_.size() && text_[p] != '>' && !IsBlank(static_cast<unsigned char>(text_[p]))) ++p;
    }
    return kNone;
  }

  // The parser reads on in UTF-8 after a top-level declaration without an encoding or naming UTF-8 (it
  // compares the beginning only); a value with a reference in it is taken for UTF-8 to be safe.
  static bool NamesUtf8(const std::string& encoding) {
    std::string lower;
    for (char c : encoding) lower += Lower(c);
    return lower.empty() || lower.rfind("utf-8", 0) == 0 || lower.rfind("utf8", 0) == 0 ||
           lower.find('&') != std::string::npos;
  }

  std::string Levels() {
    std::size_t depth = 0;
    bool encodingKnown = utf8_;
    std::size_t p = 0;
    while ((p = text_.find('<', p)) != kNone) {
      std::size_t end = kNone;
      if (StartsWith(p, "<?xml", true)) {
        std::string encoding;
        end = Declaration(p, encoding);
        if (end != kNone && depth == 0 && !encodingKnown) {
          encodingKnown = true;
          if (NamesUtf8(encoding)) {
            utf8_ = true;
            utf8From_ = end;
          }
        }
      } else if (StartsWith(p, "<!--")) {
        end = text_.find("-->", p + 4);
        if (end != kNone) end += 3;
      } else if (StartsWith(p, "<![CDATA[")) {
        end = text_.find("]]>", p + 9);
        if (end != kNone) end += 3;
      } else if (StartsWith(p, "</")) {
        end = text_.find('>', p + 2);
        if (end != kNone) ++end;
        if (depth > 0) --depth;
      } else if (p + 1 < text_.size() && IsNameStart(static_cast<unsigned char>(text_[p + 1]))) {
        std::size_t q = p + 1;
        while (q < text_.size() && text_[q] != '>') {
          if (text_[q] == '"' || text_[q] == '\'') {
            q = text_.find(text_[q], q + 1);
            if (q == kNone) break;
          }
          ++q;
        }
        // An empty element is a level too, though none opens below it.
        if (depth + 1 > maxDepth_) return At("is nested deeper than " + std::to_string(maxDepth_) + " elements", p);
        const bool empty = q != kNone && q < text_.size() && text_[q - 1] == '/';
        if (!empty) ++depth;
        if (q != kNone && q < text_.size()) end = q + 1;
      } else {
        end = text_.find('>', p + 1);  // other "<!" and "<?" markup, or a '<' the parser takes for some
        if (end != kNone) ++end;
      }
      if (end == kNone) break;  // unterminated: the parser stops here with an error
      p = end;
    }
    return {};
  }

  // "&#x...;" and "&#...;": the parser finds the first ';' after them and walks back over the digits to the
  // last 'x' (or '#'), so "&#x<a b='x1;" would hide markup from it. Such a reference is never valid.
  std::string MisreadReferences() const {
    std::size_t semicolon = 0, x = 0, hash = 0;  // the next of each at or after where they were last looked up
    auto next = [&](std::size_t& cached, char c, std::size_t from) {
      if (cached != kNone && cached < from) cached = text_.find(c, from);
      return cached;
    };
    for (std::size_t p = text_.find("&#"); p != kNone; p = text_.find("&#", p + 2)) {
      const bool hex = p + 2 < text_.size() && text_[p + 2] == 'x';
      const std::size_t digits = hex ? p + 3 : p + 2;
      const std::size_t end = next(semicolon, ';', digits);
      if (end == kNone) break;  // the parser stops at the first such reference
      const std::size_t inner = hex ? next(x, 'x', digits) : next(hash, '#', digits);
      if (inner != kNone && inner < end) return At("holds a malformed character reference", p);
    }
    return {};
  }

  // In UTF-8 the parser takes a lead byte's whole sequence at once, so a lead byte followed by '<', a quote
  // or the end of the text would swallow them.
  std::string BrokenUtf8() const {
    if (utf8From_ == kNone) return {};
    for (std::size_t p = utf8From_; p < text_.size(); ++p) {
      const unsigned char c = static_cast<unsigned char>(text_[p]);
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      for (std::size_t k = 1; k < length; ++k) {
        if (p + k >= text_.size() || static_cast<unsigned char>(text_[p + k]) < 0x80)
          return At("holds a broken UTF-8 sequence", p);
      }
    }
    return {};
  }

  std::string_view text_;
  bool utf8_;
  std::size_t utf8From_;
  std::size_t maxDepth_;
};

}  // namespace

std::string DocumentSizeProblem(unsigned long long bytes) {
  if (bytes <= kMaxDocumentBytes) return {};
  return "the document is larger than " + std::to_string(kMaxDocumentBytes / (1024 * 1024)) + " MiB (" +
         std::to_string(bytes) + " bytes)";
}

std::string DocumentShapeProblem(std::string_view text, bool utf8, std::size_t maxDepth) {
  std::string problem = DocumentSizeProblem(text.size());
  if (problem.empty()) problem = Scan(text, utf8, maxDepth).Problem();
  return problem;
}

}  // namespace xml
