#include "folders.h"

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

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return fs::current_path();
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

// Makes link a symbolic link to target unless it already is one, or a file stands there.
void linkTo(const fs::path& target, const fs::path& link, std::vector<std::string>& problems) {
  std::error_code ec;
  if (fs::is_symlink(link, ec)) {
    if (fs::read_symlink(link, ec) == target) return;
    fs::remove(link, ec);
  } else if (fs::exists(fs::symlink_status(link, ec))) {
    return;  // the player's own file
  }
  fs::create_symlink(target, link, ec);
  if (ec)
    problems.push_back("cannot link " + quoted(link) + " to the game's file: " + ec.message());
}

// A link this view made to an asset that no longer exists: its target ends in its own place.
bool isStaleAssetLink(const fs::directory_entry& entry, const fs::path& relative) {
  std::error_code ec;
  if (!entry.is_symlink(ec) || fs::exists(entry.path(), ec)) return false;
  const std::string target = fs::read_symlink(entry.path(), ec).string();
  const std::string tail = std::string("/").append(relative.string());
  return !ec && target.size() > tail.size() && target.ends_with(tail);
}

void removeStaleLinks(const fs::path& folder, std::vector<std::string>& problems) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::recursive_directory_iterator
           it(folder, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    if (isStaleAssetLink(*it, it->path().lexically_relative(folder))) stale.push_back(it->path());
  }
  for (const fs::path& link : stale) {
    if (!fs::remove(link, ec))
      problems.push_back("cannot remove the old link " + quoted(link) + ": " + ec.message());
  }
}

}  // namespace

fs::path executableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

std::optional<DataFolder> findDataFolder(const fs::path& folder) {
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

std::vector<std::string> syncAssetView(const fs::path& assets, const fs::path& folder) {
  std::vector<std::string> problems;
  std::error_code ec;
  fs::recursive_directory_iterator it(assets, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    problems.push_back("cannot read the game's folder " + quoted(assets) + ": " + ec.message());
    return problems;
  }
  for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path relative = it->path().lexically_relative(assets);
    const fs::path mirrored = folder / relative;
    if (it->is_directory(ec)) {
      // A save folder inside the assets must not be mirrored into itself.
      if (fs::equivalent(it->path(), folder, ec)) {
        it.disable_recursion_pending();
      } else if (!fs::create_directory(mirrored, ec) && !fs::is_directory(mirrored, ec)) {
        problems.push_back("cannot make the folder " + quoted(mirrored) + ": " +
                           (ec ? ec.message() : "a file stands there"));
        it.disable_recursion_pending();
      }
    } else if (it->is_regular_file(ec)) {
      linkTo(it->path(), mirrored, problems);
    }
  }
  if (ec)
    problems.push_back("cannot read the game's folder " + quoted(assets) + ": " + ec.message());
  removeStaleLinks(folder, problems);
  return problems;
}

fs::path locate(const fs::path& relative, const fs::path& folder, const fs::path& assets) {
  if (relative.is_absolute()) return relative;
  const fs::path inFolder = folder / relative;
  std::error_code ec;
  if (fs::is_symlink(inFolder, ec)) return fs::read_symlink(inFolder, ec);
  if (fs::exists(fs::symlink_status(inFolder, ec))) return inFolder;
  return assets / relative;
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

ThrowAwayFolder::ThrowAwayFolder() {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "rotfall-XXXXXX").string();
  if (!ec && mkdtemp(pattern.data())) path_ = pattern;
}

ThrowAwayFolder::~ThrowAwayFolder() {
  std::error_code ec;
  // remove_all takes the links away, never what they point to.
  if (!path_.empty()) fs::remove_all(path_, ec);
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

PlayFolder::Outcome PlayFolder::prepare(const fs::path& assets, const fs::path& saves,
                                        std::vector<std::string>& notes) {
  if (const std::string why = whyUnwritable(saves); why.empty()) {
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
  } else {
    notes.push_back("cannot write in " + quoted(saves) + " (" + why +
                    "): playing on without saving");
    throwAway_.emplace();
    // Without even a temporary folder, the game plays in its assets, where writes fail.
    path_ = throwAway_->path().empty() ? assets : throwAway_->path();
  }
  std::error_code ec;
  if (!fs::equivalent(path_, assets, ec)) {
    for (std::string& problem : syncAssetView(assets, path_)) notes.push_back(std::move(problem));
  }
  return Outcome::kReady;
}

}  // namespace host
