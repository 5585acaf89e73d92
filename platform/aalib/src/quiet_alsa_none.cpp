// A page's sound is the browser's: no ALSA, and dlopen would abort the program.
#include "quiet_alsa.h"

namespace aalib {

void silenceAlsa() {}

}  // namespace aalib
