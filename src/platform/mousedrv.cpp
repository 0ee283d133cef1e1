#include "platform/mousedrv.h"

namespace plat {

// No mouse reports yet: nothing to draw.
PointerOverlay pointer_overlay() { return {}; }

}  // namespace plat
