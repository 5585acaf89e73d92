// Runs the test game as its own process, as a player or a script would.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProcessResult {
  int status = -1;  // the exit status, or -1 when it didn't exit normally
  std::string err;  // what it wrote on stderr
  std::string out;  // what it wrote on stdout
};

// Runs HOST_TEST_GAME with args in the folder cwd, with env ("NAME=value" to set, "-NAME" to
// unset) changing its environment, and waits for it.
ProcessResult runGame(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::vector<std::string>& env = {});

// Starts HOST_TEST_GAME with args in the folder cwd, its stderr going to errFile, and returns at
// once with its process id (-1 when it could not be started).
int startGame(const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const std::filesystem::path& errFile);

// The lines of text, without their line feeds.
std::vector<std::string> linesOf(const std::string& text);
