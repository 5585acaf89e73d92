/*
 * Scratch folders and working-folder switching for tests. TempDataDir makes a unique folder under
 * the system temporary folder with mkdtemp, and removes it with everything inside when it is
 * destroyed. WorkingIn changes the process-wide current folder and restores the earlier one on
 * destruction, so nested WorkingIn objects must end in reverse order.
 */
#include "temp_data_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

fs::path repoDataDir() {
  return ROTFALL_DEFAULT_DATA_DIR;
}

void copyRepoAssets(const fs::path& folder) {
  // This throws when folder already holds a file of the same name, since no overwrite option is
  // given. The removals after it accept paths that are absent.
  fs::copy(repoDataDir(), folder, fs::copy_options::recursive);
  for (const char* played : {"log.txt", "Niveaux/level.txt", "Survival", "screenshots"})
    fs::remove_all(folder / played);
}

TempDataDir::TempDataDir() {
  std::string pattern = (fs::temp_directory_path() / "rotfall-test-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so pattern must be writable and is read back afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempDataDir::TempDataDir(const fs::path& from, std::initializer_list<std::string> files)
    : TempDataDir() {
  for (const auto& file : files) {
    fs::create_directories((path_ / file).parent_path());
    fs::copy_file(from / file, path_ / file);
  }
}

TempDataDir::~TempDataDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

void TempDataDir::write(const fs::path& relative, const std::string& text) const {
  fs::create_directories((path_ / relative).parent_path());
  // This replaces any existing file, and a failed write is not reported.
  std::ofstream(path_ / relative, std::ios::binary) << text;
}

std::string TempDataDir::read(const fs::path& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

WorkingIn::WorkingIn(const fs::path& folder) : previous_(fs::current_path()) {
  fs::current_path(folder);
}

WorkingIn::~WorkingIn() {
  fs::current_path(previous_);
}

}  // namespace testsupport
