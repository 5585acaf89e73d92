// A picture file of any content through the graphics kit: loaded (or replaced by its
// placeholder), then drawn plainly, in part and turned, as the game draws its pictures.
#include <ge.h>
#include <ge_host.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::InScratchFolder scratch;
  fuzz::writeInput("picture", data, size);
  Image* image = geLoadImage("picture");
  geDrawImage(0, 0, image);
  geBlitImage(10, 10, image, 1, 1, image->width / 2, image->height / 2, 1);
  geDrawImageRotated(240, 136, image, 1, 30.0f);
  geFreeImage(image);
  return 0;
}
