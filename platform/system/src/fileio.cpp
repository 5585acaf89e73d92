#include "fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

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
