// A whole session in the window (SDL's offscreen driver) played by a pad alone, through SDL's
// virtual joystick: every key the game gets comes from the window's pad handling. The hall of
// fame keeps the name typed with the letter picker, and the session's recording replays
// headless through the program to the same files.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run_wyrmbit.h"
#include "files/scrambler.h"
#include "host/realtime/realtime_core.h"
#include "host_sdl/virtual_pad.h"
#include "hosts/sdl/window.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/screen.h"
#include "play/play_state.h"
#include "recording/recording_support.h"

namespace {

using namespace recording_test;
using pc::screen::Screen;

// What the player presses at one key wait: the last press types the key the wait gets.
struct Step {
  Screen screen;  // where the player expects to be
  std::vector<SDL_GameControllerButton> buttons;
};

constexpr auto Up = SDL_CONTROLLER_BUTTON_DPAD_UP, Down = SDL_CONTROLLER_BUTTON_DPAD_DOWN,
               Left = SDL_CONTROLLER_BUTTON_DPAD_LEFT, Right = SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
               A = SDL_CONTROLLER_BUTTON_A, B = SDL_CONTROLLER_BUTTON_B, Start = SDL_CONTROLLER_BUTTON_START;

// The speed question's last answer, then a delay of 1 ms typed with the digit picker (the
// fastest worm, so the game is short); the title; Play; the name "AL" with a letter taken by
// A and one by right, each followed by one deleted (B, left); the hall of fame; the quit.
const std::vector<Step> Session{
    {Screen::Speed, {Down, Down, Down, A}},
    {Screen::Delay, {Up, A}},
    {Screen::Delay, {Start}},
    {Screen::Title, {A}},
    {Screen::Menu, {A}},
    {Screen::GameOver, {A}},
    {Screen::Name, {A}},
    {Screen::Name, {Up, Right}},
    {Screen::Name, {B}},
    {Screen::Name, {Up, Up, Up, Up, Up, Up, Up, Up, Up, Up, A}},
    {Screen::Name, {Up, Right}},
    {Screen::Name, {Left}},
    {Screen::Name, {Start}},
    {Screen::Menu, {Down, Down, A}},
    {Screen::HallOfFame, {A}},
    {Screen::Menu, {Up, A}},
};

// A player with a pad in hand: at each key wait, the presses of the session's next step (as
// the screen the game says it is at asks); in play, after each frame's move, the turns that
// bring the worm onto the food dot (the first by the stick, the rest by the D-pad), then the
// turn back on itself that ends the game. Anything unforeseen breaks the game off, so a
// fault ends the session instead of leaving it waiting.
class PadPlayer final : public host::Host {
 public:
  PadPlayer(host::Host& window, VirtualPad& pad) : window_(window), pad_(pad) {}

  void Present() override { window_.Present(); }
  void PollInput() override { window_.PollInput(); }
  void SleepUntil(uint64_t clock_ms) override {
    if (pc::screen::Current() == Screen::Play) Steer();
    window_.SleepUntil(clock_ms);
  }
  void WaitForInput() override {
    if (pc::keyboard::Empty()) NextStep();
    window_.WaitForInput();
  }

  int score = 0;  // the score of the game once the worm has eaten

 private:
  void GiveUp(const std::string& why) {
    ADD_FAILURE() << why;
    host::realtime::TypeBreak();
  }

  void NextStep() {
    if (step_ == Session.size()) return GiveUp("a key wait after the session's last step");
    const Step& step = Session[step_++];
    if (pc::screen::Current() != step.screen) {
      return GiveUp(std::string("step ") + std::to_string(step_) + " at screen " +
                    pc::screen::Name(pc::screen::Current()) + ", not " + pc::screen::Name(step.screen));
    }
    for (const SDL_GameControllerButton button : step.buttons) pad_.Press(button);
  }

  void Turn(int direction) {
    static constexpr SDL_GameControllerButton dpad[] = {Up, Up, Right, Down, Left};
    static constexpr int16_t x[] = {0, 0, 32767, 0, -32768}, y[] = {0, -32768, 0, 32767, 0};
    if (turns_++ == 0) {
      pad_.Stick(x[direction], y[direction]);
      stick_out_ = true;
    } else {
      pad_.Press(dpad[direction]);
    }
    asked_ = direction;
    asked_at_ = pc::clock::DelayCount();
  }

  void Steer() {
    const play::PlayState& s = play::State;
    if (stick_out_) {
      pad_.Stick(0, 0);
      stick_out_ = false;
    }
    if (s.dead) return;
    if (s.totalScore != 0) {
      if (score == 0) {
        score = s.totalScore;
        Turn(s.headDirection > 2 ? s.headDirection - 2 : s.headDirection + 2);
      }
      return;
    }
    if (pc::clock::DelayCount() > 5000) return GiveUp("no meal in 5000 frames");
    if (!s.foodPresent || !pc::keyboard::Empty()) return;
    // A turn typed in a frame's pause is read over the next two frames (0, then the arrow's
    // scan code): the worm turns where it is two pixels on.
    if (asked_ != s.headDirection && pc::clock::DelayCount() < asked_at_ + 6) return;
    static constexpr int dx[] = {0, 0, 1, 0, -1}, dy[] = {0, -1, 0, 1, 0};
    const int direction = s.headDirection;
    const bool horizontal = dx[direction] != 0;
    const int ahead = horizontal ? (s.foodX - s.headX) * dx[direction] : (s.foodY - s.headY) * dy[direction];
    const int across = horizontal ? s.foodY - s.headY : s.foodX - s.headX;
    if (across == 0 && ahead <= 0) return Turn(horizontal ? (s.headY > 100 ? 1 : 3) : (s.headX > 160 ? 4 : 2));
    if (across != 0 && ahead <= 2) return Turn(horizontal ? (across > 0 ? 3 : 1) : (across > 0 ? 2 : 4));
  }

  host::Host& window_;
  VirtualPad& pad_;
  size_t step_ = 0;
  int turns_ = 0;
  bool stick_out_ = false;
  int asked_ = 0;
  uint64_t asked_at_ = 0;
};

class PadSessionTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    WriteData(data.path());
    CopyDirectory(data.path(), played.path());
  }

  ScratchDir data;    // as the player has it before the session
  ScratchDir played;  // the copy the window session plays in
  ScratchDir work;
};

TEST_F(PadSessionTest, APadAlonePlaysTheWholeGameInTheWindowAndItsRecordingReplays) {
  std::string error;
  std::unique_ptr<host::sdl::WindowHost> window = host::sdl::WindowHost::Open({}, error);
  ASSERT_TRUE(window) << error;
  std::optional<VirtualPad> pad(std::in_place);
  PadPlayer player(*window, *pad);
  const fs::path recording = work.path() / "session.txt";
  const Outcome played_out =
      PlayAndRecord(played.path(), recording, 45'296'789, [&] { host::Install(&player); });
  ASSERT_EQ(played_out.exit, 0) << work.Read("session.txt");
  EXPECT_GE(player.score, 200);
  EXPECT_LE(player.score, 699);

  // The credits after the quit stay until a key, or a pad's press: the press ends them, and
  // the key queued behind it is still there.
  pad->Press(A);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  key.key.keysym.scancode = SDL_SCANCODE_SPACE;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  window->ShowEndScreen({"", true});
  EXPECT_EQ(SDL_PeepEvents(&key, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1) << "the pad did not end the credits";
  host::Install(nullptr);
  pad.reset();  // before the window, whose end closes SDL's pads
  window.reset();

  // The hall of fame as the player keeps it, scrambled at rest: the fourth entry, the first
  // that the score beats, is the name typed and the score.
  std::string scores = played.Read("SCORES.DAT");
  files::ToggleBytes(scores, files::ScrambleKey());
  std::string expected = ScoreTable();
  const std::string beaten = "KALO\r\n0\r\nCITY\r\n";
  expected.replace(expected.find(beaten), beaten.size(), "AL\r\n" + std::to_string(player.score) + "\r\nCITY\r\n");
  EXPECT_EQ(scores, expected);

  ScratchDir dump;
  const RunResult replay = RunWyrmbit({"--headless", "--replay", recording.string(), "--data",
                                       data.path().string(), "--dump", dump.path().string()});
  ASSERT_EQ(replay.code, 0) << replay.err << work.Read("session.txt");
  const Outcome headless = DumpOutcome(dump);
  EXPECT_EQ(headless.exit, 0);
  ExpectSameOutcome(played_out, headless);
}

}  // namespace
