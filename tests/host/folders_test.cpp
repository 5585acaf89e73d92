// Where the game's files are: the data folder found from the executable's place, the player's
// folders from the environment, the asset view in the save folder, and the folder to play in.
#include <gtest/gtest.h>

#include <cstdlib>

#include "folders.h"
#include "temp_data_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDataDir;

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
  const auto moved = findDataFolder(root / "moved/build/release/host");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->path, root / "moved/data");

  EXPECT_FALSE(findDataFolder(root / "lone/bin"));
}

class Environment : public testing::Test {
 protected:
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
  void TearDown() override {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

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
  for (const auto& c : cases) {
    set("XDG_DATA_HOME", c.data);
    set("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(userDataHome(), c.dataHome) << (c.data ? c.data : "(unset)");
    EXPECT_EQ(userConfigHome(), c.configHome) << (c.config ? c.config : "(unset)");
  }
}

class AssetView : public testing::Test {
 protected:
  void SetUp() override {
    assets.write("Images/main.png", "picture");
    assets.write("Niveaux/1/infos.txt", "1\n2\n");
    assets.write("Sounds/music.mp3", "music");
  }
  TempDataDir assets, saves;
};

TEST_F(AssetView, EveryAssetIsLinkedInRealFoldersBesideThePlayersFiles) {
  saves.write("Niveaux/level.txt", "3");
  saves.write("Sounds/music.mp3", "the player's own");
  EXPECT_TRUE(syncAssetView(assets.path(), saves.path()).empty());

  EXPECT_FALSE(fs::is_symlink(saves / "Niveaux")) << "folders are real, for the game's writes";
  EXPECT_TRUE(fs::is_directory(saves / "Niveaux/1"));
  EXPECT_EQ(fs::read_symlink(saves / "Niveaux/1/infos.txt"), assets / "Niveaux/1/infos.txt");
  EXPECT_EQ(saves.read("Images/main.png"), "picture");
  EXPECT_EQ(saves.read("Niveaux/level.txt"), "3");
  EXPECT_EQ(saves.read("Sounds/music.mp3"), "the player's own");
  EXPECT_EQ(assets.read("Sounds/music.mp3"), "music");
}

TEST_F(AssetView, ASecondSyncFollowsTheAssetsAsTheyAreNow) {
  ASSERT_TRUE(syncAssetView(assets.path(), saves.path()).empty());
  // An update: a file gone, one added, and the whole set moved elsewhere.
  fs::remove(assets / "Sounds/music.mp3");
  assets.write("Splash/one.png", "splash");
  TempDataDir moved;
  fs::copy(assets.path(), moved.path(), fs::copy_options::recursive);
  fs::remove_all(assets / "Images");

  EXPECT_TRUE(syncAssetView(moved.path(), saves.path()).empty());
  EXPECT_FALSE(fs::exists(fs::symlink_status(saves / "Sounds/music.mp3")));
  EXPECT_EQ(fs::read_symlink(saves / "Images/main.png"), moved / "Images/main.png");
  EXPECT_EQ(saves.read("Splash/one.png"), "splash");
}

TEST_F(AssetView, LocateNamesTheAssetBehindALinkOrWhereItShouldBe) {
  saves.write("log.txt", "");
  ASSERT_TRUE(syncAssetView(assets.path(), saves.path()).empty());
  EXPECT_EQ(locate("Images/main.png", saves.path(), assets.path()), assets / "Images/main.png");
  EXPECT_EQ(locate("Sounds/tir.wav", saves.path(), assets.path()), assets / "Sounds/tir.wav");
  EXPECT_EQ(locate("log.txt", saves.path(), assets.path()), saves / "log.txt");
}

TEST_F(AssetView, AnUnwritableSaveFolderPlaysInAThrowAwayView) {
  saves.write("taken", "a file where the save folder should be");
  std::vector<std::string> notes;
  fs::path played;
  {
    PlayFolder place;
    ASSERT_EQ(place.prepare(assets.path(), saves / "taken/rotfall", notes),
              PlayFolder::Outcome::kReady);
    played = place.path();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("cannot write in \"" + (saves / "taken/rotfall").string() + "\""),
              std::string::npos)
        << notes[0];
    EXPECT_NE(notes[0].find("without saving"), std::string::npos) << notes[0];
    EXPECT_EQ(fs::read_symlink(played / "Images/main.png"), assets / "Images/main.png");
  }
  EXPECT_FALSE(fs::exists(played)) << "the throw-away folder goes with the run";
  EXPECT_EQ(assets.read("Images/main.png"), "picture");
}

TEST_F(AssetView, TheSaveFolderIsMadeOnTheFirstRun) {
  std::vector<std::string> notes;
  PlayFolder place;
  ASSERT_EQ(place.prepare(assets.path(), saves / "share/rotfall", notes),
            PlayFolder::Outcome::kReady);
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(place.path(), saves / "share/rotfall");
  EXPECT_EQ(saves.read("share/rotfall/Niveaux/1/infos.txt"), "1\n2\n");
}

}  // namespace
}  // namespace host
