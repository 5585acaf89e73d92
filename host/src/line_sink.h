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
  // Why some lines did not get where they go; empty while all is well.
  virtual std::string problem() const { return {}; }
};

class FileLines final : public LineSink {
 public:
  // nullptr with error set when the file can't be created.
  static std::unique_ptr<FileLines> create(const std::filesystem::path& file, std::string& error);
  FileLines(std::FILE* file, std::filesystem::path name) : file_(file), name_(std::move(name)) {}
  void write(std::string_view line) override;
  void flush() override;
  // The first failure (a full disk, say); writing stops there.
  std::string problem() const override { return problem_; }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void check(bool ok);

  std::unique_ptr<std::FILE, Closer> file_;
  std::filesystem::path name_;
  std::string problem_;
};

class MemoryLines final : public LineSink {
 public:
  explicit MemoryLines(std::vector<std::string>& lines) : lines_(lines) {}
  void write(std::string_view line) override { lines_.emplace_back(line); }

 private:
  std::vector<std::string>& lines_;
};

}  // namespace host
