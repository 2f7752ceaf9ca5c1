// The window's sounds: SDL's audio device, opened when the player first wants a sound. Each
// sound is made by host/comforts/sounds.h and queued whole (SDL_QueueAudio), which never
// waits, so a sound never delays a frame. No device (a server, CI) is no error: the game
// plays silent, and says so once when asked to be verbose. SDL's disk driver
// (SDL_AUDIODRIVER=disk) writes what is played to a file, which the tests read.
#pragma once

#include <SDL.h>

#include "host/comforts/sounds.h"

namespace host::sdl {

struct SoundState {
  SDL_AudioDeviceID device = 0;
  int rate = 0;
  bool tried = false;  // opening was tried (and, failing, reported): never again
  bool verbose = false;
};

// Opens the device on the first call; false when there is none.
bool OpenSound(SoundState& sound);
// Queues the sound at volume percent; nothing without a device.
void PlaySound(SoundState& sound, comforts::Sound which, int volume);
void CloseSound(SoundState& sound);

}  // namespace host::sdl
