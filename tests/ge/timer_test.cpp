// Timers under the virtual clock.
#include "ge_fixture.h"

namespace getest {
namespace {

using TimerTest = GeTest;

TEST_F(TimerTest, StartUpdateAndResetFollowTheClock) {
  // The clock starts well away from zero, so the timer must measure from its start and not from
  // zero.
  runtime.now = 5'000'000;
  Timer* timer = geCreateTimer("timer");
  EXPECT_EQ(timer->elapsed, 0u);
  EXPECT_EQ(timer->running, 0);

  runtime.delayUs(700);
  geUpdateTimer(timer);  // stopped: nothing moves
  EXPECT_EQ(timer->elapsed, 0u);

  geStartTimer(timer);
  runtime.delayUs(1500);
  EXPECT_EQ(timer->elapsed, 0u);  // read only after an update
  geUpdateTimer(timer);
  EXPECT_EQ(timer->elapsed, 1500u);
  // At 5,002,200 the clock is inside tick 300 (5,000,100), so it moves on to 301 * 16,667 =
  // 5,016,767 and the elapsed time becomes 16,067.
  runtime.waitNextTick();
  geUpdateTimer(timer);
  EXPECT_EQ(timer->elapsed, 301 * 16'667u - 5'000'700);  // tick 301 follows 5,002,200 us

  geResetTimer(timer);
  EXPECT_EQ(timer->elapsed, 0u);
  EXPECT_EQ(timer->running, 0);
  runtime.delayUs(100);
  geUpdateTimer(timer);
  EXPECT_EQ(timer->elapsed, 0u);
}

TEST_F(TimerTest, RestartKeepsElapsedUntilTheNextUpdate) {
  Timer* timer = geCreateTimer("timer");
  geStartTimer(timer);
  runtime.delayUs(3'000'001);
  geUpdateTimer(timer);
  // Starting an already started timer leaves elapsed unchanged, but the next update measures from
  // this restart.
  geStartTimer(timer);
  EXPECT_EQ(timer->elapsed, 3'000'001u);
  runtime.delayUs(10);
  geUpdateTimer(timer);
  EXPECT_EQ(timer->elapsed, 10u);
}

TEST_F(TimerTest, ElapsedWrapsAtThirtyTwoBits) {
  Timer* timer = geCreateTimer("long");
  geStartTimer(timer);
  // With 2^32 + 5 microseconds passed, only the low 32 bits remain in elapsed.
  runtime.delayUs((uint64_t{1} << 32) + 5);
  geUpdateTimer(timer);
  EXPECT_EQ(timer->elapsed, 5u);
}

TEST_F(TimerTest, TimersRunOnTheStandInClockWithoutAHost) {
  // With no runtime installed, rt::current() still provides a clock that delayUs moves and the
  // timer follows.
  rt::install(nullptr);
  Timer* timer = geCreateTimer("timer");
  geStartTimer(timer);
  rt::current().delayUs(250);
  geUpdateTimer(timer);
  EXPECT_EQ(timer->elapsed, 250u);
}

}  // namespace
}  // namespace getest
