#include "hosts/sdl/window_time.h"

#include <SDL.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/host.h"

namespace host::sdl {
namespace {

// The BIOS blinks the text cursor every 16 frames of a 60 Hz display.
constexpr int64_t CursorPhaseNumeratorUs = 16 * 1'000'000;
constexpr int64_t CursorPhaseDenominator = 60;

// sem_post is safe in a signal handler; the thread it wakes does what is not. One thread
// serves every window open at a time.
sem_t stop_posted;
std::atomic<bool> stop_wake_closing{false};
std::mutex stop_wake_mutex;
int stop_wake_users = 0;
std::thread stop_wake_thread;

void PostStop() { sem_post(&stop_posted); }

std::chrono::microseconds SinceOpen(const TimeState& time, Clock::time_point now) {
  return std::chrono::duration_cast<std::chrono::microseconds>(now - time.opened);
}

}  // namespace

bool TextCursorShown(std::chrono::microseconds since_open) {
  return since_open.count() * CursorPhaseDenominator / CursorPhaseNumeratorUs % 2 == 0;
}

std::chrono::microseconds NextTextCursorToggle(std::chrono::microseconds since_open) {
  const int64_t phase = since_open.count() * CursorPhaseDenominator / CursorPhaseNumeratorUs;
  return std::chrono::microseconds(
      ((phase + 1) * CursorPhaseNumeratorUs + CursorPhaseDenominator - 1) / CursorPhaseDenominator);
}

bool CursorShownAt(const TimeState& time, Clock::time_point now) { return TextCursorShown(SinceOpen(time, now)); }

Clock::time_point NextCursorToggle(const TimeState& time, Clock::time_point now) {
  return time.opened + NextTextCursorToggle(SinceOpen(time, now));
}

StopWake::StopWake() {
  const std::lock_guard<std::mutex> lock(stop_wake_mutex);
  if (stop_wake_users++ > 0) return;
  sem_init(&stop_posted, 0, 0);
  stop_wake_closing = false;
  stop_wake_thread = std::thread([] {
    for (;;) {
      if (sem_wait(&stop_posted) != 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (stop_wake_closing) return;
      SDL_Event event{};
      event.type = SDL_USEREVENT;
      SDL_PushEvent(&event);  // only wakes the wait: the host then sees the stop asked for
    }
  });
  host::SetStopWaker(PostStop);
}

StopWake::~StopWake() {
  const std::lock_guard<std::mutex> lock(stop_wake_mutex);
  if (--stop_wake_users > 0) return;
  host::SetStopWaker(nullptr);
  stop_wake_closing = true;
  sem_post(&stop_posted);
  stop_wake_thread.join();
  sem_destroy(&stop_posted);
}

}  // namespace host::sdl
