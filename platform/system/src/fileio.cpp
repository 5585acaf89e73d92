#include "fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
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

// O_NONBLOCK: opening a FIFO would otherwise wait for a peer that never comes.
std::FILE* openRegular(const char* path, int flags, const char* mode) {
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd == -1) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !makeBlocking(fd)) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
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

std::FILE* openRegularFile(const char* path) {
  return openRegular(path, O_RDONLY, "r");
}

std::FILE* appendRegularFile(const char* path) {
  return openRegular(path, O_WRONLY | O_APPEND | O_CREAT, "a");
}

bool readAtMost(const char* path, size_t maxBytes, std::string& out) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return false;
  // In chunks, so that a short file costs little.
  constexpr size_t kChunk = 64 * 1024;
  while (out.size() < maxBytes) {
    const size_t start = out.size();
    const size_t want = std::min(kChunk, maxBytes - start);
    out.resize(start + want);
    const size_t got = std::fread(out.data() + start, 1, want, file.get());
    out.resize(start + got);
    if (got < want) break;
  }
  return !std::ferror(file.get());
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

bool replaceFile(const fs::path& path, std::string_view contents) {
  fs::path temporary;
  std::FILE* file = createTemporary(path, temporary);
  if (file == nullptr) return false;
  if (!writeWhole(file, contents) || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  removeLeftovers(path);
  return syncFolder(folderOf(path).c_str());
}
