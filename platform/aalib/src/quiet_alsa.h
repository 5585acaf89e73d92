// ALSA prints its own lines on stderr when it finds no device, before SDL can tell us so; the kit
// says it once.
#pragma once

namespace aalib {

// Puts a handler that drops ALSA's messages in place, where ALSA is (not in a browser).
void silenceAlsa();

}  // namespace aalib
