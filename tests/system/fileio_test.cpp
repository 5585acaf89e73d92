// Reading a whole file in chunks, up to a bound; replacing one whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fileio.h>

#include "temp_data_dir.h"

namespace {

TEST(ReadAtMost, StopsAtTheBoundOrTheFilesEndAcrossChunks) {
  const testsupport::TempDataDir dir;
  // Longer than a few 64 KiB chunks, and no two neighbouring bytes alike.
  std::string text(200'000, '\0');
  // Each byte is 7 more than the last modulo 251, so neighbours always differ and a chunk stored
  // at a wrong offset would show in the comparison.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 % 251);
  dir.write("file", text);
  // The bounds sit around the file size and around the 64 KiB chunk edge, plus zero. read is the
  // expected length, the smaller of the bound and the file size.
  const struct {
    size_t bound;
    size_t read;
  } cases[] = {{SIZE_MAX, text.size()},
               {text.size() + 1, text.size()},
               {text.size(), text.size()},
               {64 * 1024 + 1, 64 * 1024 + 1},
               {64 * 1024, 64 * 1024},
               {10, 10},
               {0, 0}};
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(readAtMost((dir / "file").c_str(), c.bound, out)) << c.bound;
    EXPECT_EQ(out, text.substr(0, c.read)) << c.bound;
  }
}

TEST(ReadAtMost, AFileThatCannotBeReadFailsWithTheReason) {
  const testsupport::TempDataDir dir;
  // A directory exists but cannot be read as a file, so it must fail with EISDIR where the missing
  // name gives ENOENT.
  std::filesystem::create_directory(dir / "folder");
  const struct {
    const char* name;
    int error;
  } cases[] = {{"missing", ENOENT}, {"folder", EISDIR}};
  for (const auto& c : cases) {
    std::string out;
    // errno is cleared first, so the check sees the value readAtMost left and not one from
    // earlier.
    errno = 0;
    EXPECT_FALSE(readAtMost((dir / c.name).c_str(), SIZE_MAX, out)) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
  }
}

TEST(ReplaceFile, WritesTheWholeTextAndLeavesNothingElse) {
  const testsupport::TempDataDir dir;
  dir.write("Scores.txt", "old");
  ASSERT_TRUE(replaceFile(dir / "Scores.txt", "1\nAnn\n"));
  EXPECT_EQ(dir.read("Scores.txt"), "1\nAnn\n");
  // An empty text must still truncate the file to nothing.
  ASSERT_TRUE(replaceFile(dir / "Scores.txt", ""));
  EXPECT_EQ(dir.read("Scores.txt"), "");
  std::vector<std::string> names;
  // Listing the folder afterwards shows that replaceFile leaves no extra file beside the one it
  // replaced.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"Scores.txt"});
}

}  // namespace
