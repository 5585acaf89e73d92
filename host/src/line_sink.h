// Where the trace and the recording go, a line at a time: a file or lines kept in memory.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void write(std::string_view line) = 0;
  virtual void flush() {}
};

class FileLines final : public LineSink {
 public:
  // nullptr with error set when the file can't be created.
  static std::unique_ptr<FileLines> create(const std::filesystem::path& file, std::string& error);
  explicit FileLines(std::FILE* file) : file_(file) {}
  void write(std::string_view line) override;
  void flush() override { std::fflush(file_.get()); }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
};

class MemoryLines final : public LineSink {
 public:
  explicit MemoryLines(std::vector<std::string>& lines) : lines_(lines) {}
  void write(std::string_view line) override { lines_.emplace_back(line); }

 private:
  std::vector<std::string>& lines_;
};

}  // namespace host
