/*
 * Runs the test game as a child process in two ways. runGame builds a single shell command (change
 * folder, env with its unsets then its assignments, the program, the quoted arguments and two
 * redirects), runs it with std::system and waits; afterwards it reads stdout and stderr back from
 * files in cwd and removes them. startGame forks instead and returns at once with the child's id:
 * the child sends its stderr to errFile, moves into cwd and then execs the game. linesOf splits
 * the text these leave behind.
 */
#include "game_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "program.h"

namespace {

using testsupport::shellQuoted;

// The file's text; the file is removed.
std::string takeFile(const std::filesystem::path& file) {
  // An empty string comes back when the file could not be opened, for instance when the shell
  // never got as far as the redirect.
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
  // cwd is quoted, so a folder name with spaces or quotes stays one word; the && means the game is
  // never started when the cd fails.
  std::string command = "cd " + shellQuoted(cwd.string()) + " && env ";
  // env takes its -u options before the assignments.
  for (const auto& e : env)
    if (e.starts_with('-')) command.append("-u ").append(shellQuoted(e.substr(1))).append(" ");
  for (const auto& e : env)
    if (!e.starts_with('-')) command.append(shellQuoted(e)).append(" ");
  // Each "-NAME" entry becomes "-u NAME" and each other entry is passed as an assignment. Both
  // loops keep the order the entries were given in.
  command += testsupport::programCommand(HOST_TEST_GAME);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::string&&.
  for (const auto& a : args) command.append(" ").append(shellQuoted(a));
  // Both files are inside cwd, so two runs in different folders never share them; they are read
  // back and removed below.
  command.append(" 2>").append(shellQuoted(errFile.string()));
  command.append(" >").append(shellQuoted(outFile.string()));
  const int raw = std::system(command.c_str());

  ProcessResult result;
  // std::system gives -1 when no shell could be run, and a game ended by a signal is not
  // WIFEXITED; both leave status at -1.
  if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  result.err = takeFile(errFile);
  result.out = takeFile(outFile);
  return result;
}

int startGame(const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const std::filesystem::path& errFile) {
  testsupport::ProgramExec game(HOST_TEST_GAME, args);
  const pid_t pid = fork();
  // The parent gets the child's id, or -1 when fork failed; only the child, which gets 0, goes
  // past this line.
  if (pid != 0) return pid;
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Status 100 means the child could not set itself up and 101 means exec returned. _exit is used
  // so that the child does not run exit handlers or flush stdio buffers copied from the test
  // process.
  if (err < 0 || dup2(err, STDERR_FILENO) < 0 || chdir(cwd.c_str()) != 0) _exit(100);
  game.exec();
  _exit(101);
}

// A last line without a line feed still counts as a line. For example, "a\nb" and "a\nb\n" both
// give {"a", "b"}, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
