// A session played in the window (SDL's offscreen driver, keys as SDL events) and recorded
// comes back exactly: headless through the program's --replay, and in the window itself.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/run_wyrmbit.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/window.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "recording/recording_support.h"
#include "support/fresh_machine.h"

#ifdef _WIN32
// The C runtime of Windows has no setenv; its _putenv_s with an empty value unsets.
inline int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
constexpr const char* TemporaryVariable = "TMP";  // where GetTempPath looks first
#else
constexpr const char* TemporaryVariable = "TMPDIR";
#endif

namespace recording_test {
namespace {

// One key as SDL gives it: the key-down, and the text for a key that makes text.
struct Press {
  SDL_Keycode sym;
  const char* text = nullptr;
};

void Push(const Press& press) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.keysym.sym = press.sym;
  down.key.keysym.scancode = SDL_GetScancodeFromKey(press.sym);
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  if (press.text == nullptr) return;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, press.text, sizeof text.text.text);
  ASSERT_EQ(SDL_PushEvent(&text), 1);
}

// Where in the game's calls a press is made: at the nth key wait, or in frame n's sleep, in
// its poll of the keyboard, or as its pause begins (Present).
enum class Moment { KeyWait, Sleep, Poll, Present };

// Stands between the game and the window and types the planned keys as SDL events, each
// just before the window host's call at its moment.
class Player final : public host::Host {
 public:
  explicit Player(host::Host& window) : window_(window) {}
  void Plan(Moment moment, uint64_t n, std::vector<Press> presses) {
    auto& planned = plan_[{moment, n}];
    planned.insert(planned.end(), presses.begin(), presses.end());
  }

  void Present() override {
    Type(Moment::Present, pc::clock::DelayCount());
    window_.Present();
  }
  void PollInput() override {
    Type(Moment::Poll, pc::clock::DelayCount());
    window_.PollInput();
  }
  void SleepUntil(uint64_t clock_ms) override {
    Type(Moment::Sleep, pc::clock::DelayCount());
    window_.SleepUntil(clock_ms);
  }
  void WaitForInput() override {
    Type(Moment::KeyWait, key_waits_++);
    window_.WaitForInput();
  }

 private:
  void Type(Moment moment, uint64_t n) {
    const auto planned = plan_.find({moment, n});
    if (planned == plan_.end()) return;
    for (const Press& press : planned->second) Push(press);
    plan_.erase(planned);
  }

  host::Host& window_;
  std::map<std::pair<Moment, uint64_t>, std::vector<Press>> plan_;
  uint64_t key_waits_ = 0;
};

class WindowRecordingTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    WriteData(data.path());
    CopyDirectory(data.path(), played.path() / "data");
  }

  std::unique_ptr<host::sdl::WindowHost> OpenWindow(host::sdl::WindowOptions options = {}) {
    std::string error;
    auto window = host::sdl::WindowHost::Open(options, error);
    EXPECT_TRUE(window) << error;
    return window;
  }

  // The speed typed as a number, the title, CAVE from the scene menu, a game with turns in
  // every part of a frame, the hall of fame if the worm ate, and the quit.
  static void PlanSession(Player& player) {
    const Press down{SDLK_DOWN}, up{SDLK_UP}, right{SDLK_RIGHT}, left{SDLK_LEFT}, enter{SDLK_RETURN};
    uint64_t wait = 0;
    for (const std::vector<Press>& keys : std::vector<std::vector<Press>>{
             {{SDLK_4, "4"}}, {{SDLK_3, "3"}}, {enter}, {{SDLK_SPACE, " "}}, {{SDLK_2, "2"}}, {down}, {enter},
             {{SDLK_1, "1"}}, {{SDLK_q, "q"}}, {{SDLK_a, "a"}, {SDLK_l, "l"}}, {enter}, {{SDLK_4, "4"}}}) {
      player.Plan(Moment::KeyWait, wait++, keys);
    }
    // The worm starts at (15, 85) heading right; CAVE has a wall at x = 200 from y = 30 to 169.
    player.Plan(Moment::Sleep, 20, {down});
    player.Plan(Moment::Poll, 45, {right});
    player.Plan(Moment::Present, 60, {up, {SDLK_x, "x"}});
    player.Plan(Moment::Sleep, 61, {right});
    player.Plan(Moment::Sleep, 120, {up});
    player.Plan(Moment::Poll, 140, {left});  // not at right angles: no turn
    player.Plan(Moment::Sleep, 150, {right, up});
    player.Plan(Moment::Present, 151, {down});
  }

  ScratchDir data;    // as the player has it before the session
  ScratchDir played;  // the copy the window session plays in
  ScratchDir work;
};

TEST_F(WindowRecordingTest, ASessionInTheWindowReplaysHeadlessAndInTheWindowExactly) {
  const fs::path recording = work.path() / "session.txt";
  std::unique_ptr<host::sdl::WindowHost> window = OpenWindow();
  ASSERT_TRUE(window);
  Player player(*window);
  PlanSession(player);
  const Outcome recorded =
      PlayAndRecord(played.path() / "data", recording, 45'296'789, [&] { host::Install(&player); });
  host::Install(nullptr);
  window.reset();
  ASSERT_EQ(recorded.exit, 0) << work.Read("session.txt");
  EXPECT_NE(recorded.play.find("frameDelay=3"), std::string::npos) << recorded.play;

  const std::string text = work.Read("session.txt");
  EXPECT_NE(text.find("# seed: 45296789\n"), std::string::npos);
  // Keys typed during frame 20's pause entered as it ended, at its deadline, in that frame.
  EXPECT_NE(text.find("<down>  # t="), std::string::npos);

  // Headless, through the program, in a scratch copy of the player's data, which it removes.
  ScratchDir dump;
  ScratchDir temporary;
  const std::string player_scores = data.Read("SCORES.DAT");
  setenv(TemporaryVariable, temporary.path().string().c_str(), 1);
  const RunResult replay = RunWyrmbit({"--headless", "--replay", recording.string(), "--data",
                                       data.path().string(), "--dump", dump.path().string()});
  unsetenv(TemporaryVariable);
  ASSERT_EQ(replay.code, 0) << replay.err << text;
  const Outcome headless = DumpOutcome(dump);
  EXPECT_EQ(headless.exit, 0);
  ExpectSameOutcome(recorded, headless);
  EXPECT_EQ(data.Read("SCORES.DAT"), player_scores);
  EXPECT_TRUE(fs::is_empty(temporary.path()));

  // In the window, ten times as fast, with the player's keys in the way: they are dropped.
  const app::recording::Recording parsed = app::recording::ParseRecording(text);
  ASSERT_EQ(parsed.error, "");
  host::sdl::WindowOptions options;
  options.replay = parsed.script;
  options.replay_speed_permille = 10'000;
  window = OpenWindow(options);
  ASSERT_TRUE(window);
  Player typist(*window);
  for (uint64_t frame = 5; frame < 200; frame += 7) typist.Plan(Moment::Sleep, frame, {{SDLK_UP}, {SDLK_LEFT}});
  for (uint64_t wait = 0; wait < 12; ++wait) typist.Plan(Moment::KeyWait, wait, {{SDLK_1, "1"}});
  ScratchDir again;
  CopyDirectory(data.path(), again.path());
  std::string error;
  app::recording::ReplayDirectory scratch(again.path(), parsed.header, error);
  ASSERT_EQ(error, "");
  const Outcome windowed = PlayAndRecord(scratch.Path(), work.path() / "again.txt", parsed.header.seed,
                                         [&] { host::Install(&typist); });
  host::Install(nullptr);
  EXPECT_EQ(windowed.exit, 0);
  ExpectSameOutcome(recorded, windowed);
  // Recorded again, the replay gives the same file: every key at its time and in its frame.
  EXPECT_EQ(work.Read("again.txt"), text);
}

// Paused at the main menu, the key that ends the pause ("3", the hall of fame) is not the
// game's and not the recording's: the session and its headless replay go on from the menu.
TEST_F(WindowRecordingTest, APauseLeavesNoKeyInTheRecordingAndReplaysAlike) {
  const fs::path recording = work.path() / "paused.txt";
  std::unique_ptr<host::sdl::WindowHost> window = OpenWindow();
  ASSERT_TRUE(window);
  Player player(*window);
  player.Plan(Moment::KeyWait, 0, {{SDLK_1, "1"}});
  player.Plan(Moment::KeyWait, 1, {{SDLK_SPACE, " "}});
  player.Plan(Moment::KeyWait, 2, {{SDLK_PAUSE}, {SDLK_3, "3"}, {SDLK_4, "4"}});
  player.Plan(Moment::KeyWait, 3, {{SDLK_4, "4"}});  // had "3" reached the game
  const Outcome recorded =
      PlayAndRecord(played.path() / "data", recording, 45'296'789, [&] { host::Install(&player); });
  host::Install(nullptr);
  window.reset();
  ASSERT_EQ(recorded.exit, 0);
  const std::string text = work.Read("paused.txt");
  const app::recording::Recording parsed = app::recording::ParseRecording(text);
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.script.events.size(), 3u) << text;
  EXPECT_EQ(parsed.script.events[2].key.character, '4') << text;

  ScratchDir dump;
  const RunResult replay = RunWyrmbit({"--headless", "--replay", recording.string(), "--data",
                                       data.path().string(), "--dump", dump.path().string()});
  ASSERT_EQ(replay.code, 0) << replay.err << text;
  ExpectSameOutcome(recorded, DumpOutcome(dump));
}

// A key that comes while the game sleeps enters as the sleep ends, stamped with its deadline
// and its frame; the headless host, given those, types it in the same frame: both read it at
// the next frame's poll, not at the poll before the sleep.
TEST_F(WindowRecordingTest, AKeyDuringASleepIsReadInTheSameFrameByBothHosts) {
  std::vector<std::pair<uint64_t, uint64_t>> stamps;
  // Three frames of 2 ms, as StepWorm makes them: poll, then pause.
  auto frames = [] {
    std::vector<int> seen;
    for (int frame = 0; frame < 3; ++frame) {
      pc::keyboard::Poll();
      seen.push_back(pc::keyboard::Count());
      pc::clock::Delay(2);
    }
    return seen;
  };
  pc::ResetMachine();
  std::unique_ptr<host::sdl::WindowHost> window = OpenWindow();
  ASSERT_TRUE(window);
  Player player(*window);
  player.Plan(Moment::Sleep, 2, {{SDLK_DOWN}});  // during the second frame's pause
  host::Install(&player);
  host::SetInputListener(
      {[&stamps](pc::keyboard::Key, uint64_t clock_ms) { stamps.emplace_back(clock_ms, pc::clock::DelayCount()); },
       {}});
  const std::vector<int> in_window = frames();
  host::Install(nullptr);
  window.reset();
  EXPECT_EQ(in_window, (std::vector<int>{0, 0, 1}));
  ASSERT_EQ(stamps, (std::vector<std::pair<uint64_t, uint64_t>>{{4, 2}}));

  pc::ResetMachine();
  host::script::ParsedScript script;
  script.events.push_back({host::script::ScriptEvent::Kind::Key, {0, 80}, stamps[0].first, stamps[0].second});
  host::headless::HeadlessHost headless(script);
  host::Install(&headless);
  EXPECT_EQ(frames(), in_window);
  host::Install(nullptr);
}

// A replay at another speed stretches the game's milliseconds and nothing else: at twice the
// speed the deadline of 100 ms comes after 50 real ones, and the clock reads back from real time.
TEST(ReplaySpeedTest, ThePacerRunsTheGameClockAtTheReplaysSpeed) {
  using namespace std::chrono_literals;
  host::pacer::FramePacer pacer;
  const auto start = host::pacer::FramePacer::Clock::time_point{} + 10s;
  for (const auto& [permille, real] : {std::pair{2000u, 50ms}, std::pair{500u, 200ms}, std::pair{1000u, 100ms}}) {
    pacer.SetSpeed(start, 1000, permille);
    EXPECT_EQ(pacer.Deadline(1100) - start, real) << permille;
    EXPECT_EQ(pacer.ClockAt(start + real, 1000), 1100u) << permille;
  }
}

}  // namespace
}  // namespace recording_test
