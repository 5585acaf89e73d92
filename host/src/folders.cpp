#include "folders.h"

#include <fileio.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInstalledData = "share/rotfall";
constexpr const char* kSourceData = "data";
// A source tree's data/ is told from any other folder of that name by its pictures.
constexpr const char* kSourceDataMark = "Images";
// The game's log, in the save folder.
constexpr const char* kLogFile = "log.txt";

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  // No home at all: the root, where the save folder can't be made and the game plays unsaved.
  return "/";
}

fs::path xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && *value && fs::path(value).is_absolute()) return value;
  return homeFolder() / fallback;
}

std::string quoted(const fs::path& path) {
  // Appended, not added: GCC 12 warns falsely (-Wrestrict) on "\"" + std::string&&.
  return std::string("\"").append(path.string()).append("\"");
}

// A link an earlier version's asset view made: it points at the same relative path in an
// installed assets folder (share/rotfall/), this one or another that has since moved.
bool isOldAssetLink(const fs::directory_entry& entry, const fs::path& relative,
                    const fs::path& assets) {
  std::error_code ec;
  if (!entry.is_symlink(ec)) return false;
  const fs::path target = fs::read_symlink(entry.path(), ec);
  if (ec || !target.is_absolute()) return false;
  const std::string tail = (fs::path(kInstalledData) / relative).string();
  return target == assets / relative || target.string().ends_with("/" + tail);
}

}  // namespace

std::vector<std::string> removeOldAssetLinks(const fs::path& assets, const fs::path& saves) {
  std::vector<std::string> problems;
  std::error_code ec;
  std::vector<fs::path> links;
  std::vector<fs::path> folders;
  for (fs::recursive_directory_iterator
           it(saves, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(saves);
    if (isOldAssetLink(*it, relative, assets)) {
      links.push_back(it->path());
    } else if (std::error_code kind; it->is_directory(kind) && !it->is_symlink(kind) &&
                                     fs::is_directory(assets / relative, kind)) {
      folders.push_back(it->path());
    }
  }
  for (const fs::path& link : links) {
    if (!fs::remove(link, ec))
      problems.push_back("cannot remove the old link " + quoted(link) + ": " + ec.message());
  }
  // The folders the view made beside the links (those the assets have) go too once empty,
  // deepest first. A folder that still holds something (the player's saves) stays.
  if (!links.empty()) {
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
      if (fs::is_empty(*folder, ec) && !ec) fs::remove(*folder, ec);
    }
  }
  return problems;
}

fs::path executableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

std::optional<DataFolder> findDataFolder(const fs::path& folder) {
  if (folder.empty()) return std::nullopt;
  std::error_code ec;
  for (fs::path at = folder;; at = at.parent_path()) {
    if (fs::is_directory(at / kInstalledData, ec)) return DataFolder{at / kInstalledData, true};
    if (fs::is_directory(at / kSourceData / kSourceDataMark, ec))
      return DataFolder{at / kSourceData, false};
    if (at == at.parent_path()) return std::nullopt;
  }
}

fs::path userDataHome() {
  return xdgFolder("XDG_DATA_HOME", ".local/share");
}

fs::path userConfigHome() {
  return xdgFolder("XDG_CONFIG_HOME", ".config");
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);
}

FolderLock::Result FolderLock::lock(const fs::path& folder, std::string& error) {
  // A lock on the folder itself: no lock file is left behind, and flock's lock goes with the
  // process that holds it, crash or not.
  fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error = std::strerror(errno);
    return Result::kFailed;
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::kLocked;
  const int why = errno;
  close(fd_);
  fd_ = -1;
  if (why == EWOULDBLOCK) return Result::kHeldElsewhere;
  error = std::strerror(why);
  return Result::kFailed;
}

namespace {

// Why folder can't take the game's files, after making it if needed; empty when it can.
std::string whyUnwritable(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return ec.message();
  if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return {};
}

}  // namespace

PlayFolder::~PlayFolder() {
  clearFileRoots();
}

PlayFolder::Outcome PlayFolder::prepare(const fs::path& assets, const fs::path& saves,
                                        std::vector<std::string>& notes) {
  path_.clear();
  if (const std::string why = whyUnwritable(saves); !why.empty()) {
    // Nothing else is tried: every write fails cleanly, and the game plays on.
    notes.push_back("cannot write in " + quoted(saves) + " (" + why +
                    "): playing on without saving");
  } else {
    std::string error;
    switch (lock_.lock(saves, error)) {
      case FolderLock::Result::kHeldElsewhere:
        return Outcome::kHeldElsewhere;
      case FolderLock::Result::kFailed:
        notes.push_back("cannot lock " + quoted(saves) + " (" + error +
                        "): another copy of the game could write there too");
        break;
      case FolderLock::Result::kLocked:
        break;
    }
    path_ = saves;
    std::error_code ec;
    if (!fs::equivalent(saves, assets, ec)) {
      for (std::string& problem : removeOldAssetLinks(assets, saves))
        notes.push_back(std::move(problem));
    }
    if (fs::is_symlink(saves / kLogFile, ec))
      notes.push_back("the log " + quoted(saves / kLogFile) +
                      " is a symbolic link: it is not followed, and nothing is logged");
  }
  setFileRoots(assets, path_);
  return Outcome::kReady;
}

}  // namespace host
