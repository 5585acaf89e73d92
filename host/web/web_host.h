// The browser's program around the game (see docs/architecture.md).
#pragma once

#include <host.h>

namespace host {

// Runs the game as the page asks (its arguments are rotfall's options) and returns the exit
// status; the page is told the status once the run's files are written.
int runWeb(int argc, char** argv, Entry entry);

}  // namespace host
