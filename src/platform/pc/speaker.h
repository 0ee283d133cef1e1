// The PC speaker: a tone sounds from sound_on until sound_off.  What makes the
// tone is chosen by ZENTRIX_SOUND: "bell" (the terminal bell, default),
// "none", "tone" (square waves through the machine's sound player, when it has
// one), or "wav:FILE" (every tone recorded with its frequency and duration).
// The durations are the caller's waits and stay the same in every backend.
#pragma once
#include <cstdint>

namespace plat {

void sound_on(unsigned hz);
void sound_off();

// Sample rate of the recorded and played tones.
inline constexpr unsigned kToneRate = 22050;

// Ends a running tone and forgets the tones before it (a machine's start);
// the backend that makes the tones stays.
void speaker_reset();
// Ends a running tone and closes the backend (program end); the next tone
// chooses the backend again from the setting.
void speaker_shutdown();

}  // namespace plat
