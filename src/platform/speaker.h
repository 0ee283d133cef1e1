// The PC speaker: a tone sounds from sound_on until sound_off.
#pragma once

namespace plat {

void sound_on(unsigned hz);
void sound_off();

}  // namespace plat
