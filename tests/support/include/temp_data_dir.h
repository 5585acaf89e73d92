// A data folder of the test's own, removed when the test ends, and working inside a folder.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace testsupport {

// The repository's data/ folder, the game's default.
std::filesystem::path repoDataDir();
// Copies the game's assets from data/ to folder, without what a game played from the repository
// left there (the log, the saves, screenshots): a test starts from the assets alone.
void copyRepoAssets(const std::filesystem::path& folder);

class TempDataDir {
 public:
  // An empty folder.
  TempDataDir();
  // A folder holding copies of files (paths relative to from, kept as they are).
  TempDataDir(const std::filesystem::path& from, std::initializer_list<std::string> files);
  ~TempDataDir();
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const {
    return path_ / relative;
  }
  // Writes text to a file of the folder, making its folders; reads one back ("" when missing).
  void write(const std::filesystem::path& relative, const std::string& text) const;
  std::string read(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

// Works inside a folder for as long as it lives: the game's paths are relative to its folder.
class WorkingIn {
 public:
  explicit WorkingIn(const std::filesystem::path& folder);
  ~WorkingIn();
  WorkingIn(const WorkingIn&) = delete;
  WorkingIn& operator=(const WorkingIn&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace testsupport
