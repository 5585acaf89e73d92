// The frame trace: one record per draw, clear and swap, in the exact form the host writes.
#include "ge_fixture.h"

namespace getest {
namespace {

class TraceTest : public GeTest {
 protected:
  void SetUp() override {
    GeTest::SetUp();
    // Tracing is switched on only after the base SetUp has installed the runtime.
    runtime.traceOn = true;
  }
};

TEST_F(TraceTest, EveryDrawClearAndSwapIsOneRecord) {
  const std::string file =
      writePng("gun.png", pictureOf(130, 40, [](int, int) { return 0xff808080u; }));
  Image* gun = geLoadImage(file.c_str());
  IntraFont* font = geLoadIntraFont("flash0:/font/ltn8.pgf");
  geClearColor(0xff000000);
  geClearScreen();
  geDrawImage(-5, 7, gun);
  // The record keeps the arguments exactly as passed (w 480 from a 130-wide picture), not the
  // clipped rectangle.
  geBlitImage(0, 272 - 20, gun, 3, 20, 480, 20, 1);
  geDrawImageRotated(60, 200, gun, 1, 12.5f);
  // An angle with no fractional part is written as -75, not -75.0.
  geDrawImageRotated(60, 200, gun, 1, -75.0f);
  // The colour is written as exactly eight hex digits, just as it was given.
  geFillRectScreen(350, 10, 102, 10, 0x82000000);
  // The text is escaped JSON-style for quotes, backslash and newline, and the lone byte 0xe9 comes
  // out as the UTF-8 pair c3 a9.
  geIntraFontPrintScreen(5, 5, font, "Score: \"0\"\\\n\xe9", 0xffffffff);
  geSwapBuffers();

  const std::string image = "\"image\":\"" + file + "\"";
  const std::vector<std::string> expected = {
      R"("op":"clear","color":"ff000000")",
      R"("op":"blit",)" + image + R"(,"x":-5,"y":7,"sx":0,"sy":0,"w":130,"h":40)",
      R"("op":"blit",)" + image + R"(,"x":0,"y":252,"sx":3,"sy":20,"w":480,"h":20)",
      R"("op":"rotate",)" + image + R"(,"x":60,"y":200,"angle":12.5)",
      R"("op":"rotate",)" + image + R"(,"x":60,"y":200,"angle":-75)",
      R"("op":"fill","x":350,"y":10,"w":102,"h":10,"color":"82000000")",
      R"("op":"print","x":5,"y":5,"size":13,"color":"ffffffff","text":"Score: \"0\"\\\n)"
      "\xc3\xa9\"",
      R"("op":"swap")",
  };
  // The comparison is of the whole vector, so both the order of the records and their count must
  // match.
  EXPECT_EQ(runtime.records, expected);
}

TEST_F(TraceTest, NothingIsRecordedWhenNotTracing) {
  // Tracing is off before any call, so even loading and clearing must leave no records.
  runtime.traceOn = false;
  Image* image = load(pictureOf(2, 2, [](int, int) { return 0xffffffffu; }));
  geClearScreen();
  geDrawImage(0, 0, image);
  geFillRectScreen(0, 0, 5, 5, 0xffffffff);
  geSwapBuffers();
  EXPECT_TRUE(runtime.records.empty());
}

}  // namespace
}  // namespace getest
