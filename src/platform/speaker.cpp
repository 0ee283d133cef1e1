#include "platform/speaker.h"

namespace plat {

// Silent until the tone backends are chosen by setting.
void sound_on(unsigned) {}
void sound_off() {}

}  // namespace plat
