// Starting one of the build's programs from a test. A cross build's programs can't start on this
// machine by themselves: they go through the emulator the build's tests run under.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The argv that runs program with args.
std::vector<std::string> programArgv(const std::string& program,
                                     const std::vector<std::string>& args = {});

// The words that start program in a shell command, each quoted.
std::string programCommand(const std::string& program);

// A program's argv ready for execv: made before a fork, so that the child allocates nothing.
class ProgramExec {
 public:
  ProgramExec(const std::string& program, const std::vector<std::string>& args);
  ProgramExec(const ProgramExec&) = delete;
  ProgramExec& operator=(const ProgramExec&) = delete;
  // Replaces the calling process with the program; returns only when that failed.
  void exec();

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// text as one word for sh.
std::string shellQuoted(const std::string& text);

}  // namespace testsupport
