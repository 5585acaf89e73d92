/*
 * Tests parseOptions through a helper that builds an argv the way a shell hands it over. Every
 * option must be read into Options, and no arguments must leave the defaults. Each bad command
 * line must fail with a short single-line message that holds no control codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host.h"

namespace host {
namespace {

// Puts a program name in front as argv[0] and ends the list with a null pointer, as a real argv
// ends. The char pointers point into args, which outlives the call.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "rotfall");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return parseOptions(static_cast<int>(args.size()), argv.data(), error);
}

// --seed accepts a negative value. --screenshot splits only at the first colon, so "5:dir/b:c.png"
// is tick 5 with the file "dir/b:c.png". Repeated screenshots are kept in the order they were
// given.
TEST(Options, ReadsEveryOption) {
  std::string error;
  const auto options = parse({"--data-dir",    "d",
                              "--scale",       "3",
                              "--fullscreen",  "--mute",
                              "--headless",    "--seed",
                              "-42",           "--input",
                              "in.txt",        "--record",
                              "out.txt",       "--ticks",
                              "600",           "--screenshot",
                              "10:a.png",      "--screenshot",
                              "5:dir/b:c.png", "--trace",
                              "t.jsonl"},
                             error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->dataDir, "d");
  EXPECT_EQ(options->scale, 3);
  EXPECT_TRUE(options->fullscreen && options->mute && options->headless);
  EXPECT_EQ(options->seed, -42);
  EXPECT_EQ(options->inputFile, "in.txt");
  EXPECT_EQ(options->recordFile, "out.txt");
  EXPECT_EQ(options->ticks, 600u);
  ASSERT_EQ(options->screenshots.size(), 2u);
  EXPECT_EQ(options->screenshots[0].tick, 10u);
  EXPECT_EQ(options->screenshots[0].file, "a.png");
  EXPECT_EQ(options->screenshots[1].tick, 5u);
  EXPECT_EQ(options->screenshots[1].file, "dir/b:c.png");
  EXPECT_EQ(options->traceFile, "t.jsonl");
}

TEST(Options, DefaultsWithoutOptions) {
  std::string error;
  const auto options = parse({}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->scale, std::nullopt) << "as settings.ini says, else 2";
  EXPECT_FALSE(options->headless || options->fullscreen || options->mute || options->help);
  EXPECT_FALSE(options->seed || options->ticks);
  EXPECT_TRUE(options->dataDir.empty() && options->screenshots.empty());
}

// The cases cover an unknown option, a bare argument, missing values, signed or non-numeric ticks,
// scales of 0 and 17, a fractional seed, screenshots without a whole tick or file, and an empty
// data directory. After --headless, --trace has no file.
TEST(Options, RejectsBadOptionsWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"game.txt"},
      {"--ticks"},
      {"--ticks", "-1"},
      {"--ticks", "ten"},
      {"--ticks", "+5"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--seed", "1.5"},
      {"--screenshot", "shot.png"},
      {"--screenshot", "x:a.png"},
      {"--screenshot", "5:"},
      {"--input"},
      {"--data-dir", ""},
      {"--headless", "--trace"},
      // The player's words come back quoted, escaped and cut: no control code reaches the terminal.
      {"--bogus\x1b]0;owned\x07"},
      {"--ticks", std::string(100000, '9') + "\x1b[2J"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(parse(args, error)) << args.front();
    EXPECT_FALSE(error.empty()) << args.front();
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_LT(error.size(), 200u);
    // Casting to unsigned char keeps bytes above 0x7f from counting as control codes.
    EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](unsigned char c) { return c < 0x20; }))
        << error;
  }
}

}  // namespace
}  // namespace host
