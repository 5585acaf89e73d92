// Frame-trace lines as tests read them: one flat JSON object of strings and numbers a line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct TraceRecord {
  // Strings unescaped; numbers as they were written.
  std::map<std::string, std::string, std::less<>> fields;

  bool has(std::string_view key) const { return fields.find(key) != fields.end(); }
  // The field's text; throws std::out_of_range when it is missing.
  const std::string& str(std::string_view key) const;
  // The field as a number; throws std::out_of_range when missing, std::invalid_argument when
  // it is no number.
  double num(std::string_view key) const;
  uint64_t tick() const { return static_cast<uint64_t>(num("tick")); }
  std::string op() const { return has("op") ? str("op") : std::string(); }
};

// Throws std::invalid_argument, naming what is wrong, for anything but a flat object.
TraceRecord parseTraceLine(std::string_view line);
std::vector<TraceRecord> parseTrace(const std::vector<std::string>& lines);
// The records whose "op" is op, in order.
std::vector<TraceRecord> filterOp(const std::vector<TraceRecord>& records, std::string_view op);
// The lines of a trace file, as --trace wrote them.
std::vector<std::string> readLines(const std::string& file);

}  // namespace testsupport
