/*
 * Answers from one setting; any value but exactly 1 means no.
 */
#include "platform/settings.h"

#include "platform/host.h"

namespace plat {

bool monochrome_requested() { return setting("ZENTRIX_MONO") == "1"; }

}  // namespace plat
