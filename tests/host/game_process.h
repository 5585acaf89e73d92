// Runs the test game as its own process, as a player or a script would.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProcessResult {
  int status = -1;  // the exit status, or -1 when it didn't exit normally
  std::string err;  // what it wrote on stderr
};

// Runs HOST_TEST_GAME with args in the folder cwd, with env ("NAME=value") added to its
// environment, and waits for it.
ProcessResult runGame(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                      const std::vector<std::string>& env = {});

// The lines of text, without their line feeds.
std::vector<std::string> linesOf(const std::string& text);
