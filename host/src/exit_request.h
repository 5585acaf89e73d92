#pragma once

namespace host {

// Thrown by the runtime to end the game from wherever it waits (an exit call, --ticks, a window
// close, a signal); run() and runHeadless() catch it around the entry, so the game's stack unwinds.
struct ExitRequest {};

}  // namespace host
