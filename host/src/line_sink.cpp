#include "line_sink.h"

#include <cerrno>
#include <cstring>

namespace host {

std::unique_ptr<FileLines> FileLines::create(const std::filesystem::path& file,
                                             std::string& error) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) {
    error = "cannot write \"" + file.string() + "\": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<FileLines>(f);
}

void FileLines::write(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fputc('\n', file_.get());
}

}  // namespace host
