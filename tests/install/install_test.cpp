// The installed game: put into a prefix with `cmake --install`, started from another folder with
// a home of its own, and packaged with CPack.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "program.h"
#include "temp_data_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDataDir;

std::string quoted(const fs::path& path) {
  return testsupport::shellQuoted(path.string());
}

struct Output {
  int status = -1;
  std::string text;  // stdout and stderr together
};

Output shell(const std::string& command) {
  Output out;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
  const int raw = pclose(pipe);
  if (raw != -1 && WIFEXITED(raw)) out.status = WEXITSTATUS(raw);
  return out;
}

// Every file and folder under root with its size and time, to tell whether anything changed.
std::map<fs::path, std::pair<uintmax_t, fs::file_time_type>> snapshot(const fs::path& root) {
  std::map<fs::path, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    files[entry.path()] = {entry.is_regular_file() ? entry.file_size() : 0,
                           entry.last_write_time()};
  }
  return files;
}

// Skips the splash with CROSS held, then takes "New Story", the menu's second line.
constexpr const char* kNewStory = "0 CROSS\n10\n15 DOWN\n17\n19 CROSS\n21\n";

TEST(Install, AnInstalledGameSavesInTheHomeAndNeverWritesUnderItsPrefix) {
  TempDataDir root;
  const fs::path prefix = root / "prefix", home = root / "home", work = root / "work";
  const Output install =
      shell("cmake --install " + quoted(ROTFALL_BUILD_DIR) + " --prefix " + quoted(prefix));
  ASSERT_EQ(install.status, 0) << install.text;
  const auto installed = snapshot(prefix);
  ASSERT_TRUE(fs::exists(prefix / "share/rotfall/Sounds/music.mp3"));
  root.write("work/story.txt", kNewStory);

  const Output run = shell("cd " + quoted(work) +
                           " && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + quoted(home) +
                           " " + testsupport::programCommand(prefix / "bin/rotfall") +
                           " --headless --input story.txt --ticks 60");
  EXPECT_EQ(run.status, 0) << run.text;
  EXPECT_EQ(root.read("home/.local/share/rotfall/Niveaux/level.txt"), "1");
  EXPECT_TRUE(fs::is_symlink(home / ".local/share/rotfall/Images/main.png"));
  EXPECT_EQ(snapshot(prefix), installed) << "the game wrote under its prefix";
  EXPECT_EQ(snapshot(work).size(), 1u) << "the game wrote into the folder it was started from";
  EXPECT_FALSE(fs::exists(home / ".config")) << "a headless run reads no controls";
}

TEST(Package, TheDebNamesTheLibrariesItNeedsAndHoldsTheGame) {
  TempDataDir out;
  const Output pack =
      shell("cpack --config " + quoted(fs::path(ROTFALL_BUILD_DIR) / "CPackConfig.cmake") + " -B " +
            quoted(out.path()));
  ASSERT_EQ(pack.status, 0) << pack.text;
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(out.path()))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << pack.text;

  const Output info = shell("dpkg-deb -I " + quoted(deb));
  ASSERT_EQ(info.status, 0) << info.text;
  const std::string depends = info.text.substr(info.text.find("Depends:"));
  for (const char* library :
       {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0", "libpixman-1-0",
        "libfreetype6", "libfontconfig1", "libmpg123-0", "libvorbisfile3", "libx11-6", "libstdc++6",
        "libc6", "fonts-dejavu-core"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from " << depends;

  const Output contents = shell("dpkg-deb -c " + quoted(deb));
  ASSERT_EQ(contents.status, 0) << contents.text;
  for (const char* file :
       {"./usr/bin/rotfall", "./usr/share/rotfall/Sounds/music.mp3",
        "./usr/share/rotfall/Niveaux/8/Cache.png", "./usr/share/applications/rotfall.desktop",
        "./usr/share/icons/hicolor/48x48/apps/rotfall.png",
        "./usr/share/icons/hicolor/256x256/apps/rotfall.png", "./usr/share/man/man6/rotfall.6.gz"})
    EXPECT_NE(contents.text.find(file), std::string::npos) << file;
  for (const char* save : {"level.txt", "Scores.txt", "log.txt", "screenshots"})
    EXPECT_EQ(contents.text.find(save), std::string::npos) << save;
}

}  // namespace
