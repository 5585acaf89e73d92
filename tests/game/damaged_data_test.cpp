// The real program on a copy of data/ with one file removed, emptied or turned to noise: it never
// crashes; without its music or shot sound it ends with 255 and says which file; any other file
// is shown as a placeholder or skipped, with a line naming it, and the main menu still comes up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game_support.h"

namespace {

using namespace gametest;
namespace fs = std::filesystem;

// Every file of data/, as a path relative to it.
std::vector<std::string> dataFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(testsupport::repoDataDir())) {
    if (entry.is_regular_file())
      files.push_back(fs::relative(entry.path(), testsupport::repoDataDir()).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

enum class Damage { Removed, Emptied, Noise };

void damage(const fs::path& file, Damage how) {
  if (how == Damage::Removed) {
    fs::remove(file);
    return;
  }
  const auto size = how == Damage::Noise ? fs::file_size(file) : 0;
  // Seeded by the size, so a failure comes back the same.
  std::mt19937 noise(static_cast<uint32_t>(size));
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(noise());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

struct Outcome {
  int status;  // -1 when the program did not exit on its own (a crash)
  std::string err;
  std::vector<TraceRecord> trace;
};

Outcome runOn(const TempDataDir& data, const TempDataDir& work) {
  work.write("skip.txt", "0 CROSS\n10\n");
  // Far enough for the main menu's first frames.
  const int status = runProgram(work, "--headless --data-dir '" + data.path().string() +
                                          "' --input skip.txt --ticks 40 --trace trace.jsonl");
  Outcome outcome{status, work.read("err.txt"), {}};
  outcome.trace = testsupport::parseTrace(testsupport::readLines((work / "trace.jsonl").string()));
  return outcome;
}

bool menuShown(const std::vector<TraceRecord>& trace) {
  return std::any_of(trace.begin(), trace.end(), [](const TraceRecord& r) {
    return r.op() == "print" && r.str("text") == "Exit Game";
  });
}

class DamagedData : public testing::TestWithParam<std::string> {};

TEST_P(DamagedData, NeverCrashesAndSaysWhatIsMissing) {
  const std::string& file = GetParam();
  const bool required = file == "Sounds/music.mp3" || file == "Sounds/tir.wav";
  const bool loadedAtStart = required || std::find(kStartupImages.begin(), kStartupImages.end(),
                                                   file) != kStartupImages.end();
  for (const Damage how : {Damage::Removed, Damage::Emptied, Damage::Noise}) {
    SCOPED_TRACE(how == Damage::Removed ? "removed" : how == Damage::Emptied ? "emptied" : "noise");
    TempDataDir data, work;
    fs::copy(testsupport::repoDataDir(), data.path(), fs::copy_options::recursive);
    damage(data / file, how);
    const Outcome outcome = runOn(data, work);
    ASSERT_NE(outcome.status, -1) << outcome.err;
    if (required) {
      EXPECT_EQ(outcome.status, 255) << outcome.err;
      EXPECT_NE(outcome.err.find("Rotfall cannot start: " + file + " could not be loaded"),
                std::string::npos)
          << outcome.err;
      continue;
    }
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(menuShown(outcome.trace));
    // Only what the start-up reads can be missed before the menu.
    if (loadedAtStart) {
      // Named in full, wherever the data folder is.
      EXPECT_NE(outcome.err.find("/" + file + "\""), std::string::npos) << outcome.err;
    }
  }
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachFile, DamagedData, testing::ValuesIn(dataFiles()), testName);

}  // namespace
