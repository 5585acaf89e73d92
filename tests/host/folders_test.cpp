// Where the game's files are: the data folder found from the executable's place, the player's
// folders from the environment, the save folder cleared of old asset links, and the two roots.
#include <gtest/gtest.h>

#include <fileio.h>

#include <cerrno>
#include <cstdlib>

#include "folders.h"
#include "temp_data_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDataDir;

// The layout has one install prefix, one source tree and one lone bin. The nearer
// build/release/data is passed over because it has no Images/, so repo/data is found. lone/bin has
// no data anywhere above it, so no folder is found.
TEST(DataFolder, FoundAboveTheExecutableAsAnInstallOrASourceTree) {
  TempDataDir root;
  fs::create_directories(root / "usr/bin");
  fs::create_directories(root / "usr/share/rotfall/Images");
  fs::create_directories(root / "repo/data/Images");
  fs::create_directories(root / "repo/build/release/host");
  fs::create_directories(root / "repo/build/release/data");  // not the game's: no Images/
  fs::create_directories(root / "lone/bin");

  const auto installed = findDataFolder(root / "usr/bin");
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->path, root / "usr/share/rotfall");
  EXPECT_TRUE(installed->installed);

  const auto source = findDataFolder(root / "repo/build/release/host");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->path, root / "repo/data");
  EXPECT_FALSE(source->installed);

  // A moved tree is found where it now is: nothing is compiled in.
  fs::rename(root / "repo", root / "moved");
  // After the rename the same relative layout is still found, now under "moved".
  const auto moved = findDataFolder(root / "moved/build/release/host");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->path, root / "moved/data");

  EXPECT_FALSE(findDataFolder(root / "lone/bin"));
}

// The fixture changes environment variables for a single test and puts them back afterwards.
class Environment : public testing::Test {
 protected:
  // The value in place before each call is saved, with nullopt for an unset variable; a null value
  // unsets the variable.
  void set(const char* name, const char* value) {
    if (const char* old = std::getenv(name))
      saved_.emplace_back(name, old);
    else
      saved_.emplace_back(name, std::nullopt);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Values are restored newest first, so a variable set several times ends with the value saved at
  // its first set, the one it had before the test.
  void TearDown() override {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  // Name paired with its earlier value; a name appears once per call to set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Empty and relative XDG values count as unset, and the defaults are built from HOME.
TEST_F(Environment, ThePlayersFoldersFollowXdgWithTheirDefaults) {
  set("HOME", "/home/player");
  const struct {
    const char* data;
    const char* config;
    fs::path dataHome;
    fs::path configHome;
  } cases[] = {
      {nullptr, nullptr, "/home/player/.local/share", "/home/player/.config"},
      {"/xdg/data", "/xdg/config", "/xdg/data", "/xdg/config"},
      {"", "", "/home/player/.local/share", "/home/player/.config"},
      {"relative/data", "relative", "/home/player/.local/share", "/home/player/.config"},
  };
  // Each case sets both variables again. A null value in a case really unsets them, so no value is
  // carried over from the case before.
  for (const auto& c : cases) {
    set("XDG_DATA_HOME", c.data);
    set("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(userDataHome(), c.dataHome) << (c.data ? c.data : "(unset)");
    EXPECT_EQ(userConfigHome(), c.configHome) << (c.config ? c.config : "(unset)");
  }
}

// assets plays the install's data and saves plays the player's folder. SetUp gives assets one
// picture, one level file and one music file.
class AssetView : public testing::Test {
 protected:
  void SetUp() override {
    assets.write("Images/main.png", "picture");
    assets.write("Niveaux/1/infos.txt", "1\n2\n");
    assets.write("Sounds/music.mp3", "music");
  }
  TempDataDir assets, saves;
};

TEST_F(AssetView, OldLinksIntoAnAssetsFolderGoAndThePlayersFilesStay) {
  // What an earlier version's view left: links into this install and into one since moved.
  saves.write("Niveaux/level.txt", "3");
  fs::create_directories(saves / "Niveaux/1");
  fs::create_directories(saves / "Images");
  // This link points into this assets folder; the next one points into an absolute prefix that
  // does not exist, so it dangles.
  fs::create_symlink(assets / "Niveaux/1/infos.txt", saves / "Niveaux/1/infos.txt");
  fs::create_symlink("/old/prefix/share/rotfall/Images/main.png", saves / "Images/main.png");
  // The player's own: a replacement picture, and a link of theirs to a file elsewhere.
  saves.write("Sounds/music.mp3", "the player's own");
  saves.write("mods/tir.wav", "shot");
  fs::create_symlink(saves / "mods/tir.wav", saves / "Sounds/tir.wav");

  // An empty result means nothing was reported.
  EXPECT_TRUE(removeOldAssetLinks(assets.path(), saves.path()).empty());
  // symlink_status checks the name itself, so even a dangling link counts. The old links went, and
  // Niveaux/1 and Images, left without entries, went with them.
  EXPECT_FALSE(fs::exists(fs::symlink_status(saves / "Niveaux/1")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(saves / "Images")));
  EXPECT_EQ(saves.read("Niveaux/level.txt"), "3");
  EXPECT_EQ(saves.read("Sounds/music.mp3"), "the player's own");
  // This link points into the player's own mods folder, not into assets, so it stays.
  EXPECT_TRUE(fs::is_symlink(saves / "Sounds/tir.wav"));
  EXPECT_EQ(assets.read("Niveaux/1/infos.txt"), "1\n2\n");
}

// place lives only in the inner block. The checks after it show the save is on disk and that the
// roots are gone once the PlayFolder is destroyed.
TEST_F(AssetView, TheSaveFolderIsMadeAndBecomesTheRootOfEveryWrite) {
  std::vector<std::string> notes;
  {
    PlayFolder place;
    ASSERT_EQ(place.prepare(assets.path(), saves / "share/rotfall", notes),
              PlayFolder::Outcome::kReady);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(place.path(), saves / "share/rotfall");
    // Reads resolve into assets while writes go to the save folder, as replaceFile's result found
    // in saves below shows.
    EXPECT_EQ(readPath("Niveaux/1/infos.txt"), assets / "Niveaux/1/infos.txt");
    EXPECT_TRUE(replaceFile("Niveaux/level.txt", "2"));
  }
  EXPECT_EQ(saves.read("share/rotfall/Niveaux/level.txt"), "2");
  EXPECT_FALSE(fs::exists(assets / "Niveaux/level.txt"));
  // With no roots, readPath gives the relative path back unchanged.
  EXPECT_EQ(readPath("Niveaux/level.txt"), "Niveaux/level.txt") << "the roots go with the run";
}

// "taken" is a regular file, so taken/rotfall cannot be created. prepare still returns kReady,
// leaves exactly one note and an empty path, and every write is refused.
TEST_F(AssetView, WithoutAWritableSaveFolderEveryWriteFailsAndNothingElseIsTried) {
  saves.write("taken", "a file where the save folder should be");
  std::vector<std::string> notes;
  PlayFolder place;
  ASSERT_EQ(place.prepare(assets.path(), saves / "taken/rotfall", notes),
            PlayFolder::Outcome::kReady);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("cannot write in \"" + (saves / "taken/rotfall").string() + "\""),
            std::string::npos)
      << notes[0];
  EXPECT_NE(notes[0].find("without saving"), std::string::npos) << notes[0];
  EXPECT_TRUE(place.path().empty());
  EXPECT_EQ(readPath("Images/main.png"), assets / "Images/main.png");
  // errno is cleared so that the EROFS below can only have come from replaceFile.
  errno = 0;
  EXPECT_FALSE(replaceFile("Niveaux/level.txt", "2"));
  EXPECT_EQ(errno, EROFS);
  EXPECT_EQ(appendRegularFile("log.txt"), nullptr);
  // Writes that fail do not fall back into the assets folder.
  EXPECT_FALSE(fs::exists(assets / "Niveaux/level.txt"));
  EXPECT_FALSE(fs::exists(assets / "log.txt"));
}

}  // namespace
}  // namespace host
