// Where the game's files are: the assets beside the executable, the saves in the player's own
// folder, and the view that lets the game find both by the same relative paths.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The executable's own folder, from /proc/self/exe (symbolic links resolved).
std::filesystem::path executableFolder();

struct DataFolder {
  std::filesystem::path path;
  bool installed = false;  // share/rotfall/ of an install, rather than a source tree's data/
};

// Going up from folder, the first share/rotfall/ (an install) or data/ holding an Images/ folder
// (a source tree with its build inside). Nothing when neither is found up to the root.
std::optional<DataFolder> findDataFolder(const std::filesystem::path& folder);

// $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults under the home folder; a relative value
// is ignored, as the XDG rules ask.
std::filesystem::path userDataHome();
std::filesystem::path userConfigHome();

// Makes folder hold a view of assets: every folder of assets exists in it as a real folder, and
// every file as a symbolic link to the asset, so the game reads assets and writes its own files by
// the same relative paths. A file of the player's own in place of a link is left alone; links to
// assets that are gone (an older install) are removed. Returns one line per problem.
std::vector<std::string> syncAssetView(const std::filesystem::path& assets,
                                       const std::filesystem::path& folder);

// Where a file the game names by a path relative to folder really is: the asset a link points
// to, the file itself, or, when it is nowhere, where the asset folder should hold it.
std::filesystem::path locate(const std::filesystem::path& relative,
                             const std::filesystem::path& folder,
                             const std::filesystem::path& assets);

// An exclusive lock on a folder, held while the object lives. The system releases it when the
// process ends, however it ends.
class FolderLock {
 public:
  enum class Result { kLocked, kHeldElsewhere, kFailed };
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock without waiting; error gets the system's reason when it fails.
  Result lock(const std::filesystem::path& folder, std::string& error);

 private:
  int fd_ = -1;
};

// A folder of its own under the system's temporary folder, removed with everything in it when the
// object goes. Empty path when it can't be made.
class ThrowAwayFolder {
 public:
  ThrowAwayFolder();
  ~ThrowAwayFolder();
  ThrowAwayFolder(const ThrowAwayFolder&) = delete;
  ThrowAwayFolder& operator=(const ThrowAwayFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The folder a run plays in: the save folder, created, locked and holding the asset view. When the
// save folder can't be written, a throw-away one holding the view instead, so that the game plays
// on and its writes go nowhere.
class PlayFolder {
 public:
  enum class Outcome { kReady, kHeldElsewhere };
  // notes gets a line for each thing the player should know (the save folder not writable, a link
  // that couldn't be made).
  Outcome prepare(const std::filesystem::path& assets, const std::filesystem::path& saves,
                  std::vector<std::string>& notes);
  const std::filesystem::path& path() const { return path_; }

 private:
  FolderLock lock_;
  std::optional<ThrowAwayFolder> throwAway_;
  std::filesystem::path path_;
};

}  // namespace host
