// The comforts' sounds, made by the program: short tones with a soft start and end, the same
// in every host that plays them (the window through SDL's audio; the page makes its own
// with Web Audio from the same notes). Mono signed 16-bit samples.
#pragma once

#include <cstdint>
#include <vector>

namespace host::comforts {

enum class Sound : uint8_t { Meal, Death, SpeedUp, MenuKey, NewEntry };

// The sound at rate samples a second, at volume percent (0 to 100).
std::vector<int16_t> Synthesize(Sound sound, int rate, int volume);

}  // namespace host::comforts
