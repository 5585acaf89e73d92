#include "game_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string quoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The file's text; the file is removed.
std::string takeFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  std::filesystem::remove(file);
  return text.str();
}

}  // namespace

ProcessResult runGame(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::vector<std::string>& env) {
  const std::filesystem::path errFile = cwd / "stderr.txt";
  const std::filesystem::path outFile = cwd / "stdout.txt";
  std::string command = "cd " + quoted(cwd.string()) + " && env ";
  // env takes its -u options before the assignments.
  for (const auto& e : env)
    if (e.starts_with('-')) command.append("-u ").append(quoted(e.substr(1))).append(" ");
  for (const auto& e : env)
    if (!e.starts_with('-')) command.append(quoted(e)).append(" ");
  command += quoted(HOST_TEST_GAME);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string&&.
  for (const auto& a : args) command.append(" ").append(quoted(a));
  command.append(" 2>").append(quoted(errFile.string()));
  command.append(" >").append(quoted(outFile.string()));
  const int raw = std::system(command.c_str());

  ProcessResult result;
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  result.err = takeFile(errFile);
  result.out = takeFile(outFile);
  return result;
}

int startGame(const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const std::filesystem::path& errFile) {
  std::vector<std::string> argv = {HOST_TEST_GAME};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (err < 0 || dup2(err, STDERR_FILENO) < 0 || chdir(cwd.c_str()) != 0) _exit(100);
  execv(HOST_TEST_GAME, pointers.data());
  _exit(101);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
