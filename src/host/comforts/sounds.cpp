#include "host/comforts/sounds.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace host::comforts {
namespace {

// One note: a sweep from start_hz to end_hz over ms milliseconds.
struct Note {
  double start_hz;
  double end_hz;
  int ms;
};

std::span<const Note> NotesOf(Sound sound) {
  static constexpr Note Meal[] = {{880, 1320, 70}};
  static constexpr Note Death[] = {{440, 90, 450}};
  static constexpr Note SpeedUp[] = {{660, 660, 70}, {990, 990, 90}};
  static constexpr Note MenuKey[] = {{1200, 1100, 25}};
  static constexpr Note NewEntry[] = {{523, 523, 90}, {659, 659, 90}, {784, 784, 90}, {1047, 1047, 160}};
  switch (sound) {
    case Sound::Meal: return Meal;
    case Sound::Death: return Death;
    case Sound::SpeedUp: return SpeedUp;
    case Sound::MenuKey: return MenuKey;
    case Sound::NewEntry: return NewEntry;
  }
  return {};
}

}  // namespace

std::vector<int16_t> Synthesize(Sound sound, int rate, int volume) {
  constexpr double Pi = 3.14159265358979323846;
  // A quarter of the full range at 100 percent leaves room for two sounds at once.
  const double peak = 8000.0 * std::clamp(volume, 0, 100) / 100.0;
  std::vector<int16_t> samples;
  for (const Note& note : NotesOf(sound)) {
    const int count = rate * note.ms / 1000;
    const int fade = std::max(1, std::min(count / 4, rate / 200));  // 5 ms, against clicks
    double phase = 0;
    for (int i = 0; i < count; ++i) {
      const double hz = note.start_hz + (note.end_hz - note.start_hz) * i / count;
      phase += 2 * Pi * hz / rate;
      const double envelope = std::min({1.0, double(i) / fade, double(count - 1 - i) / fade});
      // A square softened by its third harmonic's sine: the PC speaker's colour, gentler.
      const double wave = std::sin(phase) + std::sin(3 * phase) / 3;
      samples.push_back(int16_t(std::lround(peak * envelope * wave)));
    }
  }
  return samples;
}

}  // namespace host::comforts
