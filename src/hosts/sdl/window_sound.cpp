#include "hosts/sdl/window_sound.h"

#include <cstdio>
#include <vector>

namespace host::sdl {
namespace {

constexpr int WantedRate = 22050;
// More than this still waiting to be heard and the new sound replaces it: a late sound
// is worse than a cut one.
constexpr int MostQueuedMs = 300;

}  // namespace

bool OpenSound(SoundState& sound) {
  if (sound.device != 0) return true;
  if (sound.tried) return false;
  sound.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (sound.verbose) std::fprintf(stderr, "wyrmbit: no sound: %s\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = WantedRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec have{};
  sound.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (sound.device == 0) {
    if (sound.verbose) std::fprintf(stderr, "wyrmbit: no sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sound.rate = have.freq;
  SDL_PauseAudioDevice(sound.device, 0);
  return true;
}

void PlaySound(SoundState& sound, comforts::Sound which, int volume) {
  if (!OpenSound(sound)) return;
  const std::vector<int16_t> samples = comforts::Synthesize(which, sound.rate, volume);
  const Uint32 most = Uint32(sound.rate * MostQueuedMs / 1000 * int(sizeof(int16_t)));
  if (SDL_GetQueuedAudioSize(sound.device) > most) SDL_ClearQueuedAudio(sound.device);
  SDL_QueueAudio(sound.device, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
}

void CloseSound(SoundState& sound) {
  if (sound.device == 0) return;
  // The last sound (the hall of fame's new entry, then the quit) is heard to its end: the
  // queue is let run out, for at most as long as the longest sound lasts.
  for (int waited_ms = 0; SDL_GetQueuedAudioSize(sound.device) > 0 && waited_ms < 1000; waited_ms += 10) SDL_Delay(10);
  SDL_CloseAudioDevice(sound.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sound.device = 0;
}

}  // namespace host::sdl
