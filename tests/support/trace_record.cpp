/*
 * Parses trace lines, each a flat JSON object whose values are strings or numbers, into
 * TraceRecord field maps, and reads a file into lines for it. Parser walks one string_view with a
 * single cursor. object() drives string(), number() and the punctuation helpers, and every error
 * throws std::invalid_argument quoting the whole line and the cursor position. Number values are
 * kept as their source text and converted only when TraceRecord::num asks for them.
 */
#include "trace_record.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Reads one object and requires the line to end after it. A value must start with a quote or
  // pass number(), so nested objects, arrays, true, false and null are all rejected.
  TraceRecord object() {
    TraceRecord record;
    expect('{');
    // An immediate '}' gives the empty record. Otherwise at least one key:value pair is required,
    // so a trailing comma before '}' fails when string() expects a quote.
    if (!consume('}')) {
      do {
        std::string key = string();
        expect(':');
        // peek() does not skip blanks itself, so they are dropped here before the kind of value is
        // chosen.
        skipBlanks();
        std::string value = peek() == '"' ? string() : number();
        // emplace leaves an existing key untouched and reports false, which turns a repeated key
        // into an error instead of a silent overwrite.
        if (!record.fields.emplace(std::move(key), std::move(value)).second)
          fail("a key given twice");
      } while (consume(','));
      expect('}');
    }
    skipBlanks();
    if (pos_ != text_.size()) fail("text after the object");
    return record;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::invalid_argument("trace line \"" + std::string(text_) + "\": " + what + " at " +
                                std::to_string(pos_));
  }
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  // consume skips blanks first, so spaces and tabs are allowed around every punctuation mark.
  bool consume(char c) {
    skipBlanks();
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  void expect(char c) {
    if (!consume(c)) fail(std::string("'") + c + "' expected");
  }

  std::string string() {
    expect('"');
    std::string out;
    // Any character other than a backslash or the closing quote is copied as it is.
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c == '\\')
        out += escaped();
      else
        out += c;
    }
    if (pos_ == text_.size()) fail("unterminated string");
    ++pos_;
    return out;
  }

  std::string escaped() {
    if (pos_ == text_.size()) fail("unterminated escape");
    switch (text_[pos_++]) {
      case '"':
        return "\"";
      case '\\':
        return "\\";
      case '/':
        return "/";
      case 'n':
        return "\n";
      case 'r':
        return "\r";
      case 't':
        return "\t";
      case 'b':
        return "\b";
      case 'f':
        return "\f";
      case 'u':
        return unicode();
      default:
        fail("unknown escape");
    }
  }

  std::string unicode() {
    if (pos_ + 4 > text_.size()) fail("short \\u escape");
    const std::string hex(text_.substr(pos_, 4));
    char* end = nullptr;
    const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
    if (end != hex.c_str() + 4) fail("bad \\u escape");
    pos_ += 4;
    std::string out;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      out += static_cast<char>(0xe0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
    return out;
  }

  std::string number() {
    const size_t start = pos_;
    // Takes the longest run of characters that can appear in a number, then lets strtod judge it.
    // strtod must consume the whole run, so "1.2.3" or an empty run fails.
    while (pos_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
    std::string out(text_.substr(start, pos_ - start));
    char* end = nullptr;
    std::strtod(out.c_str(), &end);
    if (out.empty() || end != out.c_str() + out.size()) fail("a string or a number expected");
    return out;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

// A missing key throws std::out_of_range. The result is a reference into the record's own map.
const std::string& TraceRecord::str(std::string_view key) const {
  const auto it = fields.find(key);
  if (it == fields.end()) throw std::out_of_range("no field \"" + std::string(key) + "\"");
  return it->second;
}

// strtod must use the whole text, so a quoted field such as "print" throws std::invalid_argument.
// An empty text is rejected before its end pointer is trusted.
double TraceRecord::num(std::string_view key) const {
  const std::string& text = str(key);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size())
    throw std::invalid_argument("field \"" + std::string(key) + "\" is no number: " + text);
  return value;
}

TraceRecord parseTraceLine(std::string_view line) {
  return Parser(line).object();
}

std::vector<TraceRecord> parseTrace(const std::vector<std::string>& lines) {
  std::vector<TraceRecord> records;
  records.reserve(lines.size());
  for (const auto& line : lines) records.push_back(parseTraceLine(line));
  return records;
}

// Records without an op field are skipped instead of letting str throw. Matches are copied in
// their original order.
std::vector<TraceRecord> filterOp(const std::vector<TraceRecord>& records, std::string_view op) {
  std::vector<TraceRecord> out;
  for (const auto& r : records)
    if (r.has("op") && r.str("op") == op) out.push_back(r);
  return out;
}

// getline drops each newline, and a last line without one is still kept.
std::vector<std::string> readLines(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace testsupport
