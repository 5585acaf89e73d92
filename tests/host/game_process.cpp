#include "game_process.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string quoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

ProcessResult runGame(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::vector<std::string>& env) {
  const std::filesystem::path errFile = cwd / "stderr.txt";
  std::string command = "cd " + quoted(cwd.string()) + " && env ";
  for (const auto& e : env) command += quoted(e) + " ";
  command += quoted(HOST_TEST_GAME);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string&&.
  for (const auto& a : args) command.append(" ").append(quoted(a));
  command.append(" 2>").append(quoted(errFile.string())).append(" >/dev/null");
  const int raw = std::system(command.c_str());

  ProcessResult result;
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  std::ifstream in(errFile);
  std::ostringstream text;
  text << in.rdbuf();
  result.err = text.str();
  std::filesystem::remove(errFile);
  return result;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
