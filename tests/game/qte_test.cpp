// The quick-time event, run headless on the controls image with a known random sequence.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_support.h"
#include "png_pixels.h"
#include "qte.h"
#include "runtime.h"

namespace {

using namespace gametest;

constexpr const char* kControls = "Images/touches.png";

unsigned seed = 1;
// Set by a test to stand in for an image of another size; 0 keeps the picture's own.
int forcedWidth = 0;
int forcedHeight = 0;

int qteEntry(int, char**) {
  geInit();
  Image* image = geLoadImage(kControls);
  if (forcedWidth != 0) image->width = forcedWidth;
  if (forcedHeight != 0) image->height = forcedHeight;
  std::srand(seed);
  return QTE(image);
}

int frameWidth() {
  static const int width =
      testsupport::readPicture(testsupport::repoDataDir() / kControls)->width / 4;
  return width;
}

int frameHeight() {
  static const int height =
      testsupport::readPicture(testsupport::repoDataDir() / kControls)->height;
  return height;
}

// One prompt as the trace shows it: its frames are blits with a swap between them; the frame
// that ends it is drawn but not swapped.
struct SeenPrompt {
  uint64_t first;  // tick of its first frame
  uint64_t last;   // tick of the frame that ended it
  int button;
  int x;
  int y;
  int shown = 0;  // frames swapped
};

std::vector<SeenPrompt> seenPrompts(const std::vector<TraceRecord>& trace) {
  std::vector<SeenPrompt> seen;
  bool swapped = false;
  for (const auto& record : trace) {
    if (record.op() == "swap") {
      swapped = true;
      ++seen.back().shown;
    } else if (record.op() == "blit") {
      if (seen.empty() || !swapped) {
        seen.push_back({record.tick(), record.tick(),
                        static_cast<int>(record.num("sx")) / frameWidth(),
                        static_cast<int>(record.num("x")), static_cast<int>(record.num("y"))});
      }
      seen.back().last = record.tick();
      swapped = false;
    }
  }
  return seen;
}

// The first read, every other tick from firstRead, that comes more than a second after the
// timer started at tick timerStart.
uint64_t timedOutAt(uint64_t timerStart, uint64_t firstRead) {
  uint64_t tick = firstRead;
  while ((tick - timerStart) * rt::kTickUs <= 1000000) tick += 2;
  return tick;
}

// The opening read comes at tick 1, where the timer starts; the first prompt reads at tick 2
// and then every other tick.
constexpr uint64_t kTimerStart = 1;
constexpr uint64_t kFirstPrompt = 2;

struct QteRun {
  int status;
  std::vector<SeenPrompt> prompts;
  std::vector<TraceRecord> trace;
};

QteRun runQte(unsigned s, const std::string& script) {
  seed = s;
  TempDataDir data(testsupport::repoDataDir(), {kControls});
  const auto run = runEntry(data, script, qteEntry, 5000);
  return {run.status, seenPrompts(run.trace), run.trace};
}

TEST(QTE, EveryPromptAnsweredAtOnceGivesOneAndTheNextPromptComesInTheVeryNextTick) {
  for (const size_t count : {size_t{3}, size_t{11}, answeredPrompts(7).size()}) {
    const unsigned s = seedWithPrompts(count);
    const std::vector<int> buttons = answeredPrompts(s);
    // Each prompt is answered in its second frame and released at once.
    const std::string script = answerPrompts(0, buttons);
    const QteRun run = runQte(s, script);
    EXPECT_EQ(run.status, 1) << count << " prompts";
    ASSERT_EQ(run.prompts.size(), count);
    for (size_t i = 0; i < count; ++i) {
      const SeenPrompt& p = run.prompts[i];
      EXPECT_EQ(p.first, kFirstPrompt + 3 * i) << "prompt " << i;
      EXPECT_EQ(p.last, p.first + 2) << "prompt " << i;
      EXPECT_EQ(p.shown, 1) << "prompt " << i;  // the answering frame is never shown
      EXPECT_EQ(p.button, buttons[i]) << "prompt " << i;
      EXPECT_GE(p.x, 0);
      EXPECT_LT(p.x, 480 - frameWidth());
      EXPECT_GE(p.y, 0);
      EXPECT_LT(p.y, 252 - frameHeight());
    }
  }
}

TEST(QTE, NoInputFailsAfterOneSecondWhileTheBarRunsOut) {
  const QteRun run = runQte(3, "");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.prompts.size(), 1u);
  EXPECT_EQ(run.prompts[0].last, timedOutAt(kTimerStart, kFirstPrompt));

  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), static_cast<size_t>(run.prompts[0].shown));
  int previousWidth = 481;
  for (const auto& frame : frames) {
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_EQ(frame[0].op(), "clear");
    const auto& bar = frame[2];
    ASSERT_EQ(bar.op(), "fill");
    EXPECT_EQ(bar.num("x"), 0);
    EXPECT_EQ(bar.num("y"), 252);
    EXPECT_EQ(bar.num("h"), 20);
    EXPECT_EQ(bar.str("color"), "7f0000ff");
    const int width = static_cast<int>(bar.num("w"));
    const uint64_t elapsed = (frame[2].tick() - kTimerStart) * rt::kTickUs;
    EXPECT_EQ(width, static_cast<int>((1000000 - elapsed) * 480 / 1000000));
    EXPECT_LT(width, previousWidth);
    previousWidth = width;
  }
  EXPECT_GT(frames.front()[2].num("w"), 460);
  EXPECT_LT(frames.back()[2].num("w"), 20);
}

TEST(QTE, AnyOtherSetOfButtonsFailsAtOnce) {
  const unsigned s = 11;
  const int button = answeredPrompts(s)[0];
  const std::string right = kPromptButtonNames[button];
  const std::string wrong = kPromptButtonNames[(button + 1) % 4];
  for (const std::string& buttons : {wrong, right + " " + wrong, right + " UP", std::string("LEFT"),
                                     std::string("RTRIGGER"), std::string("START")}) {
    const QteRun run = runQte(s, "6 " + buttons + "\n");
    EXPECT_EQ(run.status, 0) << buttons;
    ASSERT_EQ(run.prompts.size(), 1u) << buttons;
    EXPECT_EQ(run.prompts[0].last, 6u) << buttons;
  }
}

TEST(QTE, OnlyAButtonSetWhereNoneWasIsAPressAndThePromptIsJudgedOnWhatIsHeldAtItsEnd) {
  const unsigned s = 5;
  const std::vector<int> buttons = answeredPrompts(s);
  const std::string right = kPromptButtonNames[buttons[0]];
  const std::string other = kPromptButtonNames[(buttons[0] + 2) % 4];
  const uint64_t firstTimesOut = timedOutAt(kTimerStart, kFirstPrompt);
  const std::string afterFirst = std::to_string(firstTimesOut + 1) + "\n";
  struct Case {
    const char* what;
    std::string script;
    int status;
    size_t prompts;
  };
  const Case cases[] = {
      {"held from before the call: right at the end of the second",
       "0 " + right + "\n" + afterFirst, 0, 2},
      {"pressed beside another held button", "0 " + other + "\n10 " + other + " " + right + "\n", 0,
       1},
      {"the other button let go before the end",
       "0 " + other + "\n10 " + other + " " + right + "\n20 " + right + "\n" + afterFirst, 0, 2},
  };
  for (const auto& c : cases) {
    const QteRun run = runQte(s, c.script);
    EXPECT_EQ(run.status, c.status) << c.what;
    ASSERT_EQ(run.prompts.size(), c.prompts) << c.what;
    EXPECT_EQ(run.prompts[0].last, firstTimesOut) << c.what;
    if (c.prompts == 2) {
      // Letting the button go in the second prompt ends nothing: it too runs its full second.
      EXPECT_EQ(run.prompts[1].first, firstTimesOut + 1) << c.what;
      EXPECT_EQ(run.prompts[1].last, timedOutAt(firstTimesOut, firstTimesOut + 1)) << c.what;
    }
  }
}

TEST(QTE, APromptTooLargeToPlaceStandsAtZeroOnThatAxis) {
  struct Case {
    int width;
    int height;
    bool xZero;
    bool yZero;
  };
  const Case cases[] = {
      {4 * 480, 0, true, false}, {4 * 500, 300, true, true}, {0, 252, false, true}};
  for (const auto& c : cases) {
    forcedWidth = c.width;
    forcedHeight = c.height;
    const QteRun run = runQte(9, "");
    forcedWidth = forcedHeight = 0;
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.prompts.size(), 1u);
    if (c.xZero) {
      EXPECT_EQ(run.prompts[0].x, 0) << c.width;
    }
    if (c.yZero) {
      EXPECT_EQ(run.prompts[0].y, 0) << c.height;
    }
  }
}

}  // namespace
