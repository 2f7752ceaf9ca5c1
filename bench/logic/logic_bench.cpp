// Runs whole games in-process on an empty scene, with a host that shows nothing and never
// waits, and prints how many frames of game logic (PlaceFood, CountFrame, StepWorm) run
// per second on one core. Two kinds of game: straight into the border, and one steered
// round a rectangle by scripted arrow keys until it dies or reaches its frame budget.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "game/spine.h"
#include "host/host.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/reset.h"
#include "play/play_state.h"
#include "play/worm.h"
#include "video/frame_buffer.h"

namespace {

class DoNothingHost final : public host::Host {
 public:
  void Present() override {}
  void PollInput() override {}
  void SleepUntil(uint64_t clock_ms) override { pc::clock::AdvanceTo(clock_ms); }
  void WaitForInput() override {}
};

using Clock = std::chrono::steady_clock;

struct Tally {
  uint64_t frames = 0;
  Clock::duration time{};
  uint64_t games = 0;
};

void StartGame() {
  video::ClearScreen();
  play::ResetPlayState();
  play::State.frameDelay = 0;
  play::DrawPlayField();
}

void StraightGames(Tally& tally, uint64_t frameBudget) {
  while (tally.frames < frameBudget) {
    StartGame();
    const auto start = Clock::now();
    uint64_t frames = 0;
    do {
      play::PlaceFood();
      play::CountFrame();
      play::StepWorm();
      ++frames;
    } while (play::State.dead != 1);
    tally.time += Clock::now() - start;
    tally.frames += frames;
    ++tally.games;
  }
}

// Right 250, down 60, left 250, up 60, round and round. An arrow is typed two frames
// before its corner: its 0 and its code are read a frame each.
void TurningGames(Tally& tally, uint64_t frameBudget) {
  constexpr std::pair<int, uint8_t> legs[] = {{250, 80}, {60, 75}, {250, 72}, {60, 77}};
  while (tally.frames < frameBudget) {
    StartGame();
    const auto start = Clock::now();
    uint64_t frames = 0;
    std::size_t leg = 0;
    int sinceTurn = 0;
    do {
      if (sinceTurn == legs[leg].first - 2) pc::keyboard::Push({0, legs[leg].second});
      play::PlaceFood();
      play::CountFrame();
      play::StepWorm();
      ++frames;
      if (++sinceTurn == legs[leg].first) {
        sinceTurn = 0;
        leg = (leg + 1) % 4;
      }
    } while (play::State.dead != 1 && tally.frames + frames < frameBudget);
    tally.time += Clock::now() - start;
    tally.frames += frames;
    ++tally.games;
  }
}

void Report(const char* name, const Tally& tally) {
  const double seconds = std::chrono::duration<double>(tally.time).count();
  std::printf("%-9s %12llu frames in %6llu games, %.3f s: %.1f million frames per second\n", name,
              static_cast<unsigned long long>(tally.frames), static_cast<unsigned long long>(tally.games),
              seconds, static_cast<double>(tally.frames) / seconds / 1e6);
}

}  // namespace

int main() {
  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  game::ResetGame();
  DoNothingHost host;
  host::Install(&host);

  Tally straight, turning;
  StraightGames(straight, 30'000'000);
  TurningGames(turning, 30'000'000);
  Report("straight", straight);
  Report("turning", turning);
  host::Install(nullptr);
  return 0;
}
