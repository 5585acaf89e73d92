/*
 * Builds the argv that starts a build's program, with the emulator's words first when the build
 * names one. The argv then becomes either a quoted shell command or an execv-ready pointer array
 * made before a fork.
 */
#include "program.h"

#include <unistd.h>

#include <sstream>

namespace testsupport {

namespace {

// Set by a cross build: the emulator's command, its words split by spaces.
std::vector<std::string> emulator() {
#ifdef ROTFALL_TEST_EMULATOR
  std::vector<std::string> words;
  std::istringstream in(ROTFALL_TEST_EMULATOR);
  // This splits on whitespace only and understands no quoting.
  for (std::string word; in >> word;) words.push_back(word);
  return words;
#else
  return {};
#endif
}

}  // namespace

std::vector<std::string> programArgv(const std::string& program,
                                     const std::vector<std::string>& args) {
  std::vector<std::string> argv = emulator();
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

std::string programCommand(const std::string& program) {
  std::string command;
  for (const auto& word : programArgv(program)) {
    if (!command.empty()) command += ' ';
    command += shellQuoted(word);
  }
  return command;
}

ProgramExec::ProgramExec(const std::string& program, const std::vector<std::string>& args)
    : words_(programArgv(program, args)) {
  // pointers_ point into the strings of words_, so words_ must not change after this. The trailing
  // nullptr ends the array for execv.
  for (auto& word : words_) pointers_.push_back(word.data());
  pointers_.push_back(nullptr);
}

void ProgramExec::exec() {
  // execv does not search PATH, so the first word must be a path.
  execv(pointers_[0], pointers_.data());
}

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  // Each ' closes the quote, adds an escaped quote and reopens, so it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace testsupport
