// Without fontconfig (the browser build) the host bundles the face and names its file.
#include "system_face.h"

namespace ge {

std::string findSystemFace() {
  return {};
}

}  // namespace ge
