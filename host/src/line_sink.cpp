/*
 * Writes lines to a file, each followed by a line feed, and keeps only the first failure: once a
 * write or flush fails, problem_ holds the file name with errno's text, and later writes and
 * flushes do nothing. create truncates the file, or returns null and fills error.
 */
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
  return std::make_unique<FileLines>(f, file);
}

void FileLines::check(bool ok) {
  if (!ok && problem_.empty())
    problem_ = "cannot write \"" + name_.string() + "\": " + std::strerror(errno);
}

void FileLines::write(std::string_view line) {
  if (!problem_.empty()) return;
  check(std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
        std::fputc('\n', file_.get()) != EOF);
}

void FileLines::flush() {
  if (problem_.empty()) check(std::fflush(file_.get()) == 0);
}

}  // namespace host
