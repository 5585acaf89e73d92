#include "savefile.h"

#include <fileio.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// A name already taken (by a leftover file or folder) is skipped for a fresh one; past this many
// in a row something else is wrong.
constexpr int kNameAttempts = 8;

fs::path temporaryName(const fs::path& target) {
  std::random_device random;
  const uint64_t tag = (uint64_t{random()} << 32) | random();
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(tag));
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

}  // namespace

bool replaceFile(const fs::path& path, std::string_view contents) {
  fs::path temporary;
  std::FILE* file = createTemporary(path, temporary);
  if (file == nullptr) return false;
  if (!writeWhole(file, contents) || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return syncFolder(folderOf(path).c_str());
}
