// The installed game: put into a prefix with `cmake --install`, started from another folder with
// a home of its own, uninstalled, and packaged with CPack.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
  // The AppStream file as a software centre finds it: its launchable names the installed entry.
  const Output appstream = shell("appstreamcli validate-tree --no-net " + quoted(prefix));
  EXPECT_EQ(appstream.status, 0) << appstream.text;
  root.write("work/story.txt", kNewStory);

  const Output run = shell("cd " + quoted(work) +
                           " && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + quoted(home) +
                           " " + testsupport::programCommand(prefix / "games/rotfall") +
                           " --headless --input story.txt --ticks 60");
  EXPECT_EQ(run.status, 0) << run.text;
  EXPECT_EQ(root.read("home/.local/share/rotfall/Niveaux/level.txt"), "1");
  // Only the player's own files: no links, no asset folders.
  std::vector<fs::path> saved;
  for (const auto& entry : fs::recursive_directory_iterator(home)) {
    EXPECT_FALSE(entry.is_symlink()) << entry.path();
    if (!entry.is_directory()) saved.push_back(entry.path().lexically_relative(home));
  }
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, (std::vector<fs::path>{".local/share/rotfall/Niveaux/level.txt",
                                          ".local/share/rotfall/log.txt"}));
  EXPECT_EQ(snapshot(prefix), installed) << "the game wrote under its prefix";
  EXPECT_EQ(snapshot(work).size(), 1u) << "the game wrote into the folder it was started from";
  EXPECT_FALSE(fs::exists(home / ".config")) << "a headless run reads no controls";

  const Output version =
      shell(testsupport::programCommand(prefix / "games/rotfall") + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.text, "rotfall " ROTFALL_VERSION "\n");
}

// Every path under root, and what each file holds: the folders' times change as entries come and
// go, so they are left out.
std::map<fs::path, std::string> contents(const fs::path& root) {
  std::map<fs::path, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string text;
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    found[entry.path()] = text;
  }
  return found;
}

// Installs and uninstalls through the scripts `make install` and `make uninstall` run.
Output installScript(const char* script, const std::string& destdir, const fs::path& prefix) {
  return shell("DESTDIR=" + destdir + " " +
               quoted(fs::path(ROTFALL_SOURCE_DIR) / "scripts" / script) + " " +
               quoted(ROTFALL_BUILD_DIR) + " " + quoted(prefix));
}

TEST(Uninstall, LeavesThePrefixAsItWasBeforeTheInstall) {
  struct Case {
    const char* name;
    bool staged;  // through DESTDIR, as a packager installs
  };
  for (const Case& c : {Case{"into a prefix", false}, Case{"staged under DESTDIR", true}}) {
    SCOPED_TRACE(c.name);
    TempDataDir root;
    // Someone else's file in a shared folder, and an empty folder that was there before.
    root.write("usr/share/applications/other.desktop", "[Desktop Entry]\n");
    fs::create_directories(root / "usr/share/man/man6");
    const std::string destdir = c.staged ? quoted(root.path()) : "";
    const fs::path prefix = c.staged ? fs::path("/usr") : root / "usr";
    const auto before = contents(root.path());

    const Output install = installScript("install", destdir, prefix);
    ASSERT_EQ(install.status, 0) << install.text;
    ASSERT_TRUE(fs::exists(root / "usr/games/rotfall"));
    // A second install over the first must not make its folders look like someone else's.
    ASSERT_EQ(installScript("install", destdir, prefix).status, 0);
    const Output uninstall = installScript("uninstall", destdir, prefix);
    EXPECT_EQ(uninstall.status, 0) << uninstall.text;
    EXPECT_EQ(contents(root.path()), before);

    EXPECT_NE(installScript("uninstall", destdir, prefix).status, 0) << "nothing left to remove";
  }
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
       {"./usr/games/rotfall", "./usr/share/rotfall/Sounds/music.mp3",
        "./usr/share/rotfall/Niveaux/8/Cache.png",
        "./usr/share/applications/io.github.rotfall.Rotfall.desktop",
        "./usr/share/metainfo/io.github.rotfall.Rotfall.metainfo.xml",
        "./usr/share/icons/hicolor/48x48/apps/rotfall.png",
        "./usr/share/icons/hicolor/256x256/apps/rotfall.png", "./usr/share/man/man6/rotfall.6.gz",
        "./usr/share/doc/rotfall/copyright", "./usr/share/doc/rotfall/changelog.gz"})
    EXPECT_NE(contents.text.find(file), std::string::npos) << file;
  for (const char* save : {"level.txt", "Scores.txt", "log.txt", "screenshots"})
    EXPECT_EQ(contents.text.find(save), std::string::npos) << save;
  EXPECT_NE(info.text.find("Version: " ROTFALL_VERSION "\n"), std::string::npos) << info.text;

  // Informational tags may stay; no error and no warning.
  const Output lintian = shell("lintian " + quoted(deb));
  std::istringstream lines(lintian.text);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  EXPECT_EQ(lintian.status, 0) << lintian.text;
}

// The version is set once, in the build; the documents that name it follow.
TEST(Version, TheReadmeAndTheChangelogNameTheBuildsVersion) {
  const auto read = [](const char* name) {
    std::ifstream in(fs::path(ROTFALL_SOURCE_DIR) / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_NE(read("CHANGELOG.md").find("\n## [" ROTFALL_VERSION "] - "), std::string::npos);
  EXPECT_NE(read("README.md").find("Rotfall " ROTFALL_VERSION), std::string::npos);
}

}  // namespace
