// Where the game's files are: the assets beside the executable and the saves in the player's own
// folder, the two roots of the file layer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The executable's own folder, from /proc/self/exe (symbolic links resolved); empty when unknown.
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

// Removes from saves the symbolic links that earlier versions made there to the assets (into
// share/rotfall/ of an install, or into assets), and the asset folders left empty by it. Returns
// one line per problem.
std::vector<std::string> removeOldAssetLinks(const std::filesystem::path& assets,
                                             const std::filesystem::path& saves);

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

// The save folder of a run: made, locked and cleared of old asset links, then handed to the file
// layer with the assets as the two roots every relative path resolves against. When it can't be
// written, the run has no save folder: it plays on and every write fails.
class PlayFolder {
 public:
  enum class Outcome { kReady, kHeldElsewhere };
  PlayFolder() = default;
  ~PlayFolder();  // the file layer's roots go with it
  PlayFolder(const PlayFolder&) = delete;
  PlayFolder& operator=(const PlayFolder&) = delete;
  // notes gets a line for each thing the player should know (the save folder not writable, a link
  // that couldn't be removed).
  Outcome prepare(const std::filesystem::path& assets, const std::filesystem::path& saves,
                  std::vector<std::string>& notes);
  // The save folder, empty when there is none.
  const std::filesystem::path& path() const { return path_; }

 private:
  FolderLock lock_;
  std::filesystem::path path_;
};

}  // namespace host
