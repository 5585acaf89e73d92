#include "fuzz_support.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// In memory where the machine has it: rewriting a file on disk thousands of times a second waits
// on the disk at every close.
fs::path scratchParent() {
  std::error_code ec;
  return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

constexpr std::string_view kPrefix = "rotfall-fuzz-";

// libFuzzer ends the process without running exit handlers, so a run cleans up after earlier
// ones instead: each folder carries its process id and goes once that process is gone.
void removeLeftFolders(const fs::path& parent) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kPrefix)) continue;
    const int pid = std::atoi(name.c_str() + kPrefix.size());
    if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
  }
}

const fs::path& scratchFolder() {
  static const fs::path folder = [] {
    const fs::path parent = scratchParent();
    removeLeftFolders(parent);
    const fs::path made = parent / (std::string(kPrefix) + std::to_string(getpid()));
    fs::create_directories(made);
    return made;
  }();
  return folder;
}

}  // namespace

InScratchFolder::InScratchFolder() : previous_(fs::current_path()) {
  fs::current_path(scratchFolder());
}

InScratchFolder::~InScratchFolder() {
  // The game's log would otherwise grow by a few lines with every input.
  std::remove("log.txt");
  fs::current_path(previous_);
}

void writeInput(const fs::path& file, const uint8_t* data, size_t size) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
}

}  // namespace fuzz
