// What the fuzz targets share: a folder of their own to work in, and writing an input there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fuzz {

// Makes a temporary folder (the same one for the whole run) the working folder while it lives,
// for readers that take paths relative to the game's folder. libFuzzer's own paths (corpus,
// crash files) are the caller's, so the caller's folder comes back at the end of each input.
class InScratchFolder {
 public:
  InScratchFolder();
  ~InScratchFolder();
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// Writes the fuzzer's bytes to file (relative to the working folder), making its folders.
void writeInput(const std::filesystem::path& file, const uint8_t* data, size_t size);

}  // namespace fuzz
