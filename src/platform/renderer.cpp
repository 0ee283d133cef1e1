/*
 * Calls to present and invalidate_screen return at once, drawing nothing.
 */
#include "platform/renderer.h"

namespace plat {

void present() {}
void invalidate_screen() {}

}  // namespace plat
