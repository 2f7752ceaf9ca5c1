// The browser host: the page's canvas and keyboard, built with emscripten. The program of
// the browser build (app/web) makes one and installs it; the page's script (web/) shows
// what it draws and calls the exports below with the page's events.
//
// The game's blocking waits yield to the browser through Asyncify: the real-time core
// (host/realtime) runs the sleeps and key waits over this host's three platform calls, a
// wait on the page's timer to a deadline (performance.now() underneath steady_clock) or
// until the page reports an event, so a key wait costs no CPU. The core holds keys that come
// while the game sleeps between frames and plays a replay's recording, as in the window.
//
// After every wait that follows a change to the player's files, the page writes them to
// IndexedDB before the game goes on (the page's own rule: see web/wyrmbit-page.js).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "host/host.h"
#include "host/realtime/realtime_core.h"
#include "host/render/display.h"
#include "host/script/key_script.h"
#include "hosts/web/key_translation.h"

namespace host::web {

struct WebOptions {
  std::optional<host::script::ParsedScript> replay;  // a recording to type
  // Changes the colours mode 13h's picture is shown with (the clear-colours comfort); never
  // the DAC. It never waits.
  std::function<void(render::Palette&)> recolour;
};

class WebHost final : public Host, private realtime::Platform {
 public:
  using Clock = realtime::Clock;

  explicit WebHost(WebOptions options);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void Present() override;
  void PollInput() override;
  void SleepUntil(uint64_t clock_ms) override;
  void WaitForInput() override;

  // From the page's event handlers, while the game is suspended in a wait.
  KeyTranslation KeyDown(std::string_view key, std::string_view code, Modifiers modifiers);
  void Break();
  // A key from the page's other devices (hint buttons, swipes, a pad): taken as a keydown's.
  void Deliver(pc::keyboard::Key key) { core_.TypeKey(key); }
  // The game stands still while the page has lost the focus.
  void FocusChanged(bool focused);
  // A replay watched at permille thousandths of its speed.
  void SetSpeed(uint32_t permille);

  // True while a recording types, not the player.
  bool Replaying() const { return core_.Replaying(); }
  // True while the game waits for a key and none is on its way.
  bool WaitingForKey() const { return core_.WaitingForKey(); }
  // Draws what the display shows now, also after the game has ended.
  void Draw();
  // Writes the player's files to IndexedDB when the game has changed them: after each wait
  // here, and by the program once more as it ends.
  static void SaveChangedFiles();

  // The host in use, or null (for the page's exports).
  static WebHost* Active();

  // When the last sleeps ended, in ms of steady_clock (performance.now() underneath), oldest first:
  // what the page's benchmark measures the frame period by.
  static constexpr size_t KeptSleepEnds = 4096;
  const std::array<double, KeptSleepEnds>& SleepEnds() const { return sleep_ends_; }
  uint64_t SleepCount() const { return sleep_count_; }

 private:
  // realtime::Platform.
  Clock::time_point Now() const override { return Clock::now(); }
  void WaitForEvent(std::optional<Clock::time_point> wake) override;
  std::optional<Clock::time_point> DrawIfDue(Clock::time_point now, std::optional<Clock::time_point> deadline) override;

  void YieldIfLong();

  realtime::Core core_;
  std::function<void(render::Palette&)> recolour_;
  bool dirty_ = true;
  bool drawn_ = false;
  std::array<double, KeptSleepEnds> sleep_ends_{};
  uint64_t sleep_count_ = 0;
  Clock::time_point last_draw_{};
  Clock::time_point last_yield_{};
};

}  // namespace host::web
