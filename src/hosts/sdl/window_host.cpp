#include "hosts/sdl/window_host.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

#include "hosts/sdl/window.h"
#include "hosts/sdl/window_desktop.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/process.h"
#include "pc/screen.h"
#include "pc/vga.h"

namespace host::sdl {
namespace {

using namespace std::chrono_literals;

// After the orderly quit the credits stay this long, unless a key ends them sooner.
constexpr auto BriefEndScreen = 3s;

bool TextShown() { return pc::vga::Mode() != pc::vga::GraphicsMode; }

std::optional<Clock::time_point> Earliest(std::optional<Clock::time_point> a, std::optional<Clock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

}  // namespace

std::unique_ptr<Host> OpenWindow(const WindowOptions& options, std::string& error) {
  return WindowHost::Open(options, error);
}

void ShowMessageBox(const std::string& title, const std::string& message) {
  UseUtf8Titles();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options, std::string& error) {
  auto window = std::make_unique<WindowHost>(OpenKey{}, options);
  if (!window->Create(error)) return nullptr;
  return window;
}

WindowHost::WindowHost(OpenKey, const WindowOptions& options) : options_(options) {
  if (options_.replay) time_.replay.emplace(std::move(*options_.replay));
  options_.replay.reset();
  input_.replaying = time_.replay.has_value();
  draw_.aspect = options_.aspect;
  comforts_.settings = options_.comforts;
  comforts_.save = options_.save_settings;
  comforts_.sound.verbose = options_.verbose;
  draw_.overlay_wanted = [this] { return DrawsOver(comforts_); };
  draw_.overlay = [this](const render::RgbxBuffer& out, const render::Rect& picture, const SDL_PixelFormat* format) {
    DrawComfortsOver(comforts_, out, picture, format);
  };
}

WindowHost::~WindowHost() {
  CloseSound(comforts_.sound);
  if (&host::Current() == this) host::Install(nullptr);
}

bool WindowHost::Create(std::string& error) {
  // Frames end when the game's clock says, never when the display is ready.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The software renderer draws into the window's own surface; SDL would otherwise load
  // OpenGL only to find out whether to back that surface with a texture, which costs the
  // start a tenth of a second.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  UseUtf8Titles();
  if (!video_.Start()) {
    error = std::string("no video: ") + SDL_GetError();
    return false;
  }

  const int shape_height = options_.aspect ? 240 : 200;
  int scale = options_.scale > 0 ? options_.scale : 3;
  if (options_.scale <= 0) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      while (scale > 1 && (320 * scale > usable.w || shape_height * scale > usable.h)) --scale;
    }
  }
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow("wyrmbit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                                 shape_height * scale, flags));
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_.get(), MinimumWidth, MinimumHeight(options_.aspect));
  if (!options_.icon_file.empty()) SetWindowIcon(window_.get(), options_.icon_file);

  renderer_ = CreateRenderer(window_.get());
  if (!renderer_) {
    error = std::string("no renderer: ") + SDL_GetError();
    return false;
  }
  draw_.renderer = renderer_.get();
  draw_.frame_kept = KeepsFrame(renderer_.get());

  // Frames come at the game's pace; drawing more often than the display shows them is waste.
  SDL_DisplayMode mode{};
  int refresh_hz = 60;
  if (SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0) {
    refresh_hz = mode.refresh_rate;
  }
  draw_.min_frame_interval = std::chrono::duration_cast<Clock::duration>(1s) / refresh_hz * 3 / 4;

  stop_wake_.emplace();
  SDL_StartTextInput();
  const char* report = std::getenv("WYRMBIT_REPORT_FIRST_FRAME");
  draw_.report_first_frame = report && *report;

  time_.opened = Clock::now();
  draw_.last_draw = time_.opened - 1s;
  time_.pacer.SetSpeed(time_.opened, pc::clock::NowMs(), time_.replay ? options_.replay_speed_permille : 1000);
  EndReplayIfDone();
  StartComforts(comforts_);
  return true;
}

// ---- the door ----

void WindowHost::Present() {
  Attend();
  WatchGame(comforts_);
  // Drawn in the wait that follows, where it is known how much time the frame has left.
  draw_.dirty = true;
  // The pad's hints follow the screen the game has gone on to.
  if (pads_.State().used) ShowPause();
}

void WindowHost::PollInput() {
  Attend();
  if (time_.replay) {
    time_.replay->DeliverUpTo(pc::clock::NowMs());
    EndReplayIfDone();
  }
}

void WindowHost::SleepUntil(uint64_t clock_ms) {
  EndIfAsked();
  BeginSleep(input_);
  SleepTo(clock_ms);
  time_.pacer.DeadlineMet(Clock::now(), clock_ms);
  // A recording types as a headless run does, each key at its own time within the sleep.
  if (time_.replay) {
    time_.replay->DeliverUpTo(clock_ms);
    EndReplayIfDone();
  }
  pc::clock::AdvanceTo(clock_ms);
  EndSleep(input_);
}

void WindowHost::WaitForInput() {
  Attend();
  if (draw_.dirty || draw_.recompose) Draw(draw_, CursorShown(Clock::now()));
  if (time_.replay) return WaitForReplayedInput();
  time_.pacer.Align(Clock::now(), pc::clock::NowMs());
  while (pc::keyboard::Empty() && !pc::keyboard::BreakPending()) {
    const std::optional<SDL_Event> event = NextEvent(NextWake(std::nullopt, Clock::now()));
    // The clock moves first, so a key is stamped with the time it came.
    pc::clock::AdvanceTo(time_.pacer.ClockAt(Clock::now(), pc::clock::NowMs()));
    if (event) HandleEvent(*event);
    DrainEvents();
    EndIfAsked();
    DrawIfDue(draw_, Clock::now(), Clock::duration::max(), CursorShown(Clock::now()));
    ShowPause();
  }
}

void WindowHost::ShowEndScreen(const EndScreen& end) {
  if (quit_seen_ || host::StopRequested()) return;
  input_.paused = false;
  title_.ended = end.words;
  ShowPause();
  if (draw_.dirty || draw_.recompose) Draw(draw_, CursorShown(Clock::now()));
  const std::optional<Clock::time_point> until =
      end.brief ? std::optional<Clock::time_point>(Clock::now() + BriefEndScreen) : std::nullopt;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (until && now >= *until) return;
    if (const std::optional<SDL_Event> event = NextEvent(NextWake(until, now))) {
      if (event->type == SDL_MOUSEBUTTONDOWN) return;
      if (event->type == SDL_KEYDOWN && EndsEndScreen(event->key)) return;
      // The game has ended: its keys and text go nowhere; the window's own keys still work.
      if (event->type != SDL_TEXTINPUT && event->type != SDL_TEXTEDITING) HandleEvent(*event);
    }
    if (quit_seen_ || host::StopRequested()) return;
    DrawIfDue(draw_, Clock::now(), Clock::duration::max(), CursorShown(Clock::now()));
    ShowPause();
  }
}

void WindowHost::DrawNow() {
  DrainEvents();
  Draw(draw_, CursorShown(Clock::now()));
}

// ---- time ----

// Sleeps until the game's time clock_ms, drawing the waiting frame when it fits and taking
// events as they come. Keys that come meanwhile are held by input_ until the sleep ends.
void WindowHost::SleepTo(uint64_t clock_ms) {
  for (;;) {
    DrainEvents();
    EndIfAsked();
    Clock::time_point now = Clock::now();
    const bool paused = time_.pacer.Paused();
    DrawIfDue(draw_, now, paused ? Clock::duration::max() : time_.pacer.Deadline(clock_ms) - now, CursorShown(now));
    ShowPause();
    if (paused) {
      WaitForEvent(NextWake(std::nullopt, now));
      continue;
    }
    now = Clock::now();
    const Clock::time_point deadline = time_.pacer.Deadline(clock_ms);
    if (now >= deadline) break;
    if (deadline - now <= FinalStretch) {
      WaitOutFinalStretch(deadline);
      break;
    }
    WaitForEvent(NextWake(Earliest(deadline - FinalStretch, DrawWake(draw_, now, deadline)), now));
  }
}

// The recording's next key comes at its time, at the replay's speed; then the feed types it
// as a headless run would.
void WindowHost::WaitForReplayedInput() {
  const uint64_t start_ms = pc::clock::NowMs();
  time_.pacer.Align(Clock::now(), start_ms);
  const uint64_t next_ms = std::max(start_ms, time_.replay->NextAt().value_or(start_ms));
  SleepTo(next_ms);
  time_.replay->TypeAtKeyWait(next_ms);
  EndReplayIfDone();
}

// The keyboard takes over at the normal speed once the recording's last key is in.
void WindowHost::EndReplayIfDone() {
  if (!time_.replay || !time_.replay->Done()) return;
  time_.replay.reset();
  input_.replaying = false;
  time_.pacer.SetSpeed(Clock::now(), pc::clock::NowMs(), 1000);
}

// ---- events ----

void WindowHost::Attend() {
  EndIfAsked();
  DrainEvents();
  EndIfAsked();
}

void WindowHost::EndIfAsked() {
  // While the process is ending, its exit routines may still write and wait: let them.
  if ((quit_seen_ || host::StopRequested()) && !pc::Ending()) {
    input_.sleeping = false;
    pc::Terminate(255);
  }
}

void WindowHost::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) HandleEvent(event);
  FlushHeldKey(input_);
}

std::optional<SDL_Event> WindowHost::NextEvent(std::optional<Clock::time_point> wake) {
  SDL_Event event;
  int timeout_ms = -1;
  if (wake) {
    const Clock::duration timeout = *wake - Clock::now();
    // SDL counts whole milliseconds: a shorter wait is slept here.
    if (timeout < 1ms) {
      std::this_thread::sleep_for(timeout);
      return std::nullopt;
    }
    timeout_ms = int(std::min<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count(), INT32_MAX));
  }
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 1) return std::nullopt;
  return event;
}

void WindowHost::WaitForEvent(std::optional<Clock::time_point> wake) {
  if (const std::optional<SDL_Event> event = NextEvent(wake)) HandleEvent(*event);
}

std::optional<Clock::time_point> WindowHost::NextWake(std::optional<Clock::time_point> wake,
                                                      Clock::time_point now) const {
  if (TextShown()) wake = Earliest(wake, NextCursorToggle(time_, now));
  return Earliest(wake, TitleWake(title_, now));
}

void WindowHost::ShowPause() {
  const PauseShown pause = input_.paused         ? PauseShown::ByKey
                           : time_.paused_by_focus ? PauseShown::ByFocus
                                                   : PauseShown::None;
  UpdateTitle(window_.get(), title_, pause, Clock::now());
  std::vector<Notice> notices = Notices(title_, pause, input_.replaying);
  if (std::optional<Notice> keys = PadNotice(pads_.State(), pc::screen::Current())) notices.push_back(std::move(*keys));
  SetNotices(draw_, std::move(notices));
  // A notice that comes or goes is shown at once: no frame need follow it.
  if (draw_.notices_changed) Draw(draw_, CursorShown(Clock::now()));
}

void WindowHost::HandleEvent(const SDL_Event& event) {
  // While the settings screen is open, every key and its text are the screen's.
  if ((event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING) && comforts_.open) return;
  if (event.type == SDL_TEXTINPUT) return TakeText(input_, event.text.text);
  if (event.type == SDL_TEXTEDITING) return;
  FlushHeldKey(input_);

  switch (event.type) {
    case SDL_QUIT:
      quit_seen_ = true;
      break;
    case SDL_KEYDOWN:
      if (TakeComfortKey(comforts_, event.key)) {
        draw_.dirty = true;
        UpdatePause(time_, input_.paused || comforts_.open, Clock::now());
        break;
      }
      if (!input_.replaying && !IsModifier(event.key.keysym.sym)) GameKeyTyped(comforts_);
      HandleWindowKey(TakeKeyDown(input_, event.key));
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_seen_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          time_.paused_by_focus = options_.pause_on_focus_loss;
          UpdatePause(time_, input_.paused || comforts_.open, Clock::now());
          ShowPause();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          time_.paused_by_focus = false;
          UpdatePause(time_, input_.paused || comforts_.open, Clock::now());
          ShowPause();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          draw_.recompose = true;
          break;
        default:
          break;
      }
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION:
      HandlePad(event);
      break;
    case SDL_RENDER_TARGETS_RESET:
      draw_.recompose = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      ForgetTextures(draw_);
      break;
    default:
      break;
  }
}

void WindowHost::HandleWindowKey(WindowKey key) {
  switch (key) {
    case WindowKey::None:
      return;
    case WindowKey::ToggleFullscreen:
      ToggleFullscreen(window_.get(), fullscreen_);
      SDL_SetWindowMinimumSize(window_.get(), MinimumWidth, MinimumHeight(options_.aspect));
      draw_.recompose = true;
      return;
    case WindowKey::Screenshot:
      ShowNote(title_, TakeScreenshot(options_.screenshot_directory, ShownPicture(draw_)), Clock::now());
      ShowPause();
      return;
    case WindowKey::Pause:
    case WindowKey::Resume:
      UpdatePause(time_, input_.paused || comforts_.open, Clock::now());
      ShowPause();
      return;
  }
}

// A pad's press as the keys host/input makes of it; any press ends a pause, as a key does,
// and is not the game's.
void WindowHost::HandlePad(const SDL_Event& event) {
  const std::optional<host::input::PadButton> button = pads_.Take(event);
  if (!button) return;
  if (input_.paused) {
    input_.paused = false;
    return HandleWindowKey(WindowKey::Resume);
  }
  const host::input::PadAnswer answer = host::input::PressPad(pads_.State(), pc::screen::Current(), *button);
  if (answer.key) DeliverKey(input_, *answer.key);
  if (answer.pause) {
    input_.paused = true;
    return HandleWindowKey(WindowKey::Pause);
  }
  ShowPause();
}

}  // namespace host::sdl
