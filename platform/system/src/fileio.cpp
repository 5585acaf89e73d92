#include "fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Drops O_NONBLOCK again, so that reads and writes of the regular file behave as usual.
bool makeBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

// Why a file can't be taken, 0 when it can: a folder is EISDIR, any other file that is not a
// regular one EINVAL, and one larger than maxBytes EFBIG.
int refusal(const struct stat& info, uintmax_t maxBytes) {
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  return static_cast<uintmax_t>(info.st_size) > maxBytes ? EFBIG : 0;
}

// O_NONBLOCK: opening a FIFO would otherwise wait for a peer that never comes.
std::FILE* openRegular(const char* path, int flags, const char* mode,
                       uintmax_t maxBytes = std::numeric_limits<uintmax_t>::max()) {
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd == -1) return nullptr;
  struct stat info {};
  int error = 0;
  if (fstat(fd, &info) != 0) {
    error = errno;
  } else if ((error = refusal(info, maxBytes)) == 0 && !makeBlocking(fd)) {
    error = errno;
  }
  std::FILE* file = error == 0 ? fdopen(fd, mode) : nullptr;
  if (file == nullptr) {
    if (error == 0) error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

// Whole files are read in chunks of this size, so that a short file costs little.
constexpr size_t kReadChunk = 64 * 1024;

// Appends file's bytes to out until its end or until out holds maxBytes.
bool readInto(std::FILE* file, size_t maxBytes, std::string& out) {
  while (out.size() < maxBytes) {
    const size_t start = out.size();
    const size_t want = std::min(kReadChunk, maxBytes - start);
    out.resize(start + want);
    const size_t got = std::fread(out.data() + start, 1, want, file);
    out.resize(start + got);
    if (got < want) break;
  }
  return !std::ferror(file);
}

struct Roots {
  fs::path assets;
  fs::path saves;  // empty: nowhere to write
};

// Set once by the host before the game runs; read by every file call.
std::optional<Roots>& roots() {
  static std::optional<Roots> current;
  return current;
}

// The path a write of given goes to; empty, with errno set, when there is no save folder. The
// save folder holds none of the assets' folders (Niveaux/ beside the level folders, say) until a
// write makes the one it needs; without roots a missing folder fails the write, as it always did.
// A folder that can't be made shows in the open that follows, with its reason.
fs::path writeTarget(std::string_view given) {
  fs::path full = writePath(given);
  std::error_code ec;
  if (roots() && !full.empty() && !fs::path(given).is_absolute())
    fs::create_directories(full.parent_path(), ec);
  return full;
}

// A name already taken (by a leftover file or folder) is skipped for a fresh one; past this many
// in a row something else is wrong.
constexpr int kNameAttempts = 8;
// A temporary is named after its target, a random tag of this many hex digits and ".tmp".
constexpr int kTagDigits = 16;

fs::path temporaryName(const fs::path& target) {
  std::random_device random;
  const uint64_t tag = (uint64_t{random()} << 32) | random();
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%0*llx.tmp", kTagDigits,
                static_cast<unsigned long long>(tag));
  fs::path name = target;
  name += suffix;
  return name;
}

// Creates a new temporary file beside target, never opening one that already exists.
std::FILE* createTemporary(const fs::path& target, fs::path& name) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = temporaryName(target);
    std::FILE* file = std::fopen(name.c_str(), "wx");
    if (file != nullptr || errno != EEXIST) return file;
  }
  return nullptr;
}

bool writeWhole(std::FILE* file, std::string_view contents) {
  const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  const bool synced = written && syncFile(file);
  return std::fclose(file) == 0 && synced;
}

fs::path folderOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

bool hexDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A temporary of target's that a crash left behind: a plain file named as temporaryName does.
bool leftoverOf(const fs::path& target, const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  const std::string prefix = target.filename().string() + ".";
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() != prefix.size() + kTagDigits + kSuffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(kSuffix)) {
    return false;
  }
  std::error_code ec;
  return hexDigits(std::string_view(name).substr(prefix.size(), kTagDigits)) &&
         entry.is_regular_file(ec);
}

// Without this, every save cut short by a crash or a power cut would leave a file for good.
void removeLeftovers(const fs::path& target) {
  std::error_code ec;
  for (fs::directory_iterator it(folderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    if (leftoverOf(target, *it)) fs::remove(it->path(), ignored);
  }
}

}  // namespace

void setFileRoots(const fs::path& assets, const fs::path& saves) {
  roots() = Roots{assets, saves};
}

void clearFileRoots() {
  roots().reset();
}

fs::path readPath(std::string_view path) {
  const fs::path given(path);
  if (!roots() || given.is_absolute()) return given;
  if (!roots()->saves.empty()) {
    const fs::path saved = roots()->saves / given;
    struct stat info {};
    // Anything there, even what can't be examined (a folder without search rights), is the
    // player's: reading it fails with its own reason rather than falling back to the asset.
    if (lstat(saved.c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR)) return saved;
  }
  return roots()->assets / given;
}

fs::path writePath(std::string_view path) {
  const fs::path given(path);
  if (!roots() || given.is_absolute()) return given;
  if (roots()->saves.empty()) {
    errno = EROFS;
    return {};
  }
  return roots()->saves / given;
}

bool makeFolder(std::string_view path) {
  const fs::path folder = writePath(path);
  std::error_code ec;
  return !folder.empty() && (fs::create_directories(folder, ec) || fs::is_directory(folder, ec));
}

std::FILE* openRegularFile(const char* path) {
  return openRegular(readPath(path).c_str(), O_RDONLY, "r");
}

std::FILE* appendRegularFile(const char* path) {
  const fs::path file = writeTarget(path);
  if (file.empty()) return nullptr;
  return openRegular(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, "a");
}

bool readAtMost(const char* path, size_t maxBytes, std::string& out) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
  return file && readInto(file.get(), maxBytes, out);
}

bool readAsset(const char* path, size_t maxBytes, std::string& out) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      openRegular(readPath(path).c_str(), O_RDONLY, "rb", maxBytes), std::fclose);
  if (!file) return false;
  // One byte past the bound tells a file that grew after it was examined.
  if (!readInto(file.get(), maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1, out)) return false;
  if (out.size() <= maxBytes) return true;
  errno = EFBIG;
  return false;
}

fs::path checkedAsset(const char* path, size_t maxBytes) {
  const fs::path file = readPath(path);
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return {};
  const int error = refusal(info, maxBytes);
  if (error == 0) return file;
  errno = error;
  return {};
}

std::string fileError(int error) {
  return error == EINVAL || error == EISDIR ? "not a regular file" : std::strerror(error);
}

bool syncFile(std::FILE* file) {
  return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool syncFolder(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd == -1) return false;
  const bool synced = fsync(fd) == 0;
  return close(fd) == 0 && synced;
}

bool replaceFile(const fs::path& given, std::string_view contents) {
  const fs::path path = writeTarget(given.native());
  if (path.empty()) return false;
  fs::path temporary;
  std::FILE* file = createTemporary(path, temporary);
  if (file == nullptr) return false;
  if (!writeWhole(file, contents) || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;  // the reason, for the caller's message
    std::remove(temporary.c_str());
    errno = error;
    return false;
  }
  removeLeftovers(path);
  return syncFolder(folderOf(path).c_str());
}
