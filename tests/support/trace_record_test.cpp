/*
 * Checks the trace parser: the values and escapes it reads, round trips of rt::jsonEscape output,
 * agreement of rt::jsonNumber with std::to_chars, the inputs it must reject, and filtering by op.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <limits>
#include <string>

#include <runtime.h>

#include "trace_record.h"

namespace testsupport {
namespace {

TEST(TraceRecord, ReadsFlatObjectsOfStringsAndNumbers) {
  const auto r = parseTraceLine(
      R"({"tick":12,"op":"print","x":-5,"angle":12.5,"text":"a \"b\"\\c\nd\u0001\u00e9"})");
  EXPECT_EQ(r.tick(), 12u);
  EXPECT_EQ(r.op(), "print");
  EXPECT_EQ(r.num("x"), -5);
  EXPECT_EQ(r.num("angle"), 12.5);
  EXPECT_EQ(r.str("text"), "a \"b\"\\c\nd\x01\xc3\xa9");
  EXPECT_FALSE(r.has("y"));
  EXPECT_THROW(r.str("y"), std::out_of_range);
  // op holds "print", which strtod cannot read, so num throws.
  EXPECT_THROW(r.num("op"), std::invalid_argument);
  EXPECT_TRUE(parseTraceLine("{}").fields.empty());
  EXPECT_EQ(parseTraceLine(R"( { "a" : 1 , "b" : "2" } )").str("b"), "2");
}

TEST(TraceRecord, ReadsBackWhatTheKitsEscape) {
  const std::string text = "quote\" back\\ tab\t cr\r nl\n bell\x07 end";
  // rt::jsonEscape output must read back unchanged, including a bell byte that has no short
  // escape.
  const auto r = parseTraceLine("{\"text\":\"" + rt::jsonEscape(text) + "\"}");
  EXPECT_EQ(r.str("text"), text);
}

// The trace's numbers must read the same whatever standard library built the game: the kits'
// own formatting is held to std::to_chars over floats of every magnitude.
TEST(TraceRecord, NumbersAreWrittenAsToCharsWritesThem) {
  // std::to_chars with no format argument gives the shortest text that reads back to the same
  // float.
  const auto toChars = [](float value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
  };
  for (float value : {0.0f, -0.0f, 12.5f, -75.0f, 100.0f, 1200.0f, 1e8f, 123456789.0f, 0.1f, 1e-5f,
                      0.0001f, 3.4028235e38f, 1.4e-45f, -359.99f})
    EXPECT_EQ(rt::jsonNumber(value), toChars(value)) << toChars(value);
  // Every 40009th bit pattern: all exponents, odd mantissas.
  for (uint32_t bits = 0; bits < 0x7f800000u; bits += 40009) {
    // The loop bound 0x7f800000 is the bit pattern of positive infinity, so every value walked is
    // finite and non-negative. ASSERT stops at the first mismatch instead of reporting thousands.
    const float value = std::bit_cast<float>(bits);
    ASSERT_EQ(rt::jsonNumber(value), toChars(value)) << toChars(value);
  }
  // Values JSON cannot hold are written as null.
  EXPECT_EQ(rt::jsonNumber(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(rt::jsonNumber(-std::numeric_limits<float>::infinity()), "null");
}

TEST(TraceRecord, RejectsAnythingButAFlatObject) {
  // Each entry breaks one rule: empty text, not an object, unclosed, trailing comma, text after,
  // nested or boolean value, unterminated string, repeated key, unquoted key, unknown escape,
  // malformed number.
  for (const char* bad :
       {"", "[]", "{", R"({"a":1,})", R"({"a":1} x)", R"({"a":{}})", R"({"a":true})", R"({"a":"x)",
        R"({"a":1,"a":2})", R"({a:1})", R"({"a":"\q"})", R"({"a":1.2.3})"})
    EXPECT_THROW(parseTraceLine(bad), std::invalid_argument) << bad;
}

TEST(TraceRecord, FiltersByOp) {
  // The record without op is skipped by filterOp, leaving the two swaps in order, the second from
  // tick 1.
  const auto records = parseTrace({R"({"tick":0,"op":"clear"})", R"({"tick":0,"op":"swap"})",
                                   R"({"tick":1})", R"({"tick":1,"op":"swap"})"});
  const auto swaps = filterOp(records, "swap");
  ASSERT_EQ(swaps.size(), 2u);
  EXPECT_EQ(swaps[1].tick(), 1u);
}

}  // namespace
}  // namespace testsupport
