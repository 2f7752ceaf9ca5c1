#include "hosts/sdl/window_host.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

#include "hosts/sdl/window.h"
#include "hosts/sdl/window_desktop.h"
#include "hosts/sdl/window_x11.h"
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
// A wait for events that ends this soon is slept on the clock, its events taken after it:
// SDL's timed wait asks the X server a dozen times whenever it is entered, which in play
// (a wait in every frame) cost more than all else the window does. A frame's delay is at
// most 100 ms, so the window still answers a close or a resize within a frame.
constexpr auto ClockWaitLimit = 100ms;
// Outside its waits the window asks the display for events at most this often: a game polls
// the keyboard and sleeps in every frame, and each ask costs the X server a few round trips.
// Events already in SDL's queue are taken at every call.
constexpr auto PumpInterval = 1ms;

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
  replay_ = std::move(options_.replay);
  options_.replay.reset();
  draw_.aspect = options_.aspect;
  comforts_.settings = options_.comforts;
  comforts_.save = options_.save_settings;
  comforts_.sound.verbose = options_.verbose;
  draw_.overlay_wanted = [this] { return DrawsOver(comforts_); };
  draw_.recolour = [this](render::Palette& palette) { RecolourPicture(comforts_, palette); };
  draw_.overlay = [this](const render::RgbxBuffer& out, const render::Rect& picture, const SDL_PixelFormat* format) {
    DrawComfortsOver(comforts_, out, picture, format);
  };
}

WindowHost::~WindowHost() {
  CloseSound(comforts_.sound);
  if (&host::Current() == this) host::Install(nullptr);
  if (window_) WindowEnds(window_.get());
}

bool WindowHost::Create(std::string& error) {
  // Frames end when the game's clock says, never when the display is ready.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The software renderer draws into the window's own surface; SDL would otherwise load
  // OpenGL only to find out whether to back that surface with a texture, which costs the
  // start a tenth of a second.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  UseUtf8Titles();
  GuardWindowEnd();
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
  draw_.window_surface = DrawsOnWindowSurface(renderer_.get());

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
  core_.emplace(static_cast<realtime::Platform&>(*this), realtime::CoreOptions{std::move(replay_), options_.replay_speed_permille});
  replay_.reset();
  StartComforts(comforts_);
  // The program's line names the file first ("DIR/SCORES.DAT: read-only: ..."); the window
  // says what it means for the player.
  std::string notes;
  for (const std::string& note : options_.start_notes) {
    const size_t named = note.find(": ");
    (notes += notes.empty() ? "" : "; ") += named == std::string::npos ? note : note.substr(named + 2);
  }
  if (!notes.empty()) {
    ShowStartNote(title_, std::move(notes), Clock::now());
    ShowPause();
  }
  return true;
}

// ---- the door ----

void WindowHost::Present() {
  // The wait that follows asks the display for events; a close already queued ends it here.
  TakeQueuedEvents();
  EndIfAsked();
  WatchGame(comforts_);
  // Drawn in the wait that follows, where it is known how much time the frame has left.
  draw_.dirty = true;
  // The pad's hints follow the screen the game has gone on to.
  if (pads_.State().used) ShowPause();
}

void WindowHost::PollInput() {
  Attend();
  core_->PollInput();
}

void WindowHost::SleepUntil(uint64_t clock_ms) {
  EndIfAsked();
  core_->SleepUntil(clock_ms);
}

void WindowHost::WaitForInput() {
  Attend();
  core_->WaitForInput();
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
      if (Pads::Takes(*event)) {
        // A player with only a pad has no key to press: a press of the pad ends it as one.
        if (pads_.Take(*event)) return;
      } else if (event->type != SDL_TEXTINPUT && event->type != SDL_TEXTEDITING) {
        // The game has ended: its keys and text go nowhere; the window's own keys still work.
        HandleEvent(*event);
      }
    }
    if (quit_seen_ || host::StopRequested()) return;
    sdl::DrawIfDue(draw_, Clock::now(), Clock::duration::max(), CursorShown(Clock::now()));
    ShowPause();
  }
}

void WindowHost::DrawNow() {
  DrainEvents();
  Draw(draw_, CursorShown(Clock::now()));
}

// ---- the real-time core's platform ----

void WindowHost::WaitForEvent(std::optional<Clock::time_point> wake) {
  const Clock::time_point now = Clock::now();
  if (wake && *wake <= now) {
    DrainEvents();
  } else if (wake && *wake - now <= ClockWaitLimit) {
    // Slept on the clock: the core asks for the events at the sleep's end.
    std::this_thread::sleep_until(*wake);
  } else if (const std::optional<SDL_Event> event = NextEvent(NextWake(wake, Clock::now()))) {
    HandleEvent(*event);
    // The wait has just asked the display for what came: the rest is in SDL's queue.
    TakeQueuedEvents();
  }
  EndIfAsked();
}

std::optional<Clock::time_point> WindowHost::DrawIfDue(Clock::time_point now,
                                                       std::optional<Clock::time_point> deadline) {
  sdl::DrawIfDue(draw_, now, deadline ? *deadline - now : Clock::duration::max(), CursorShown(now));
  // At a key wait, or paused, nothing else is to be done: a frame that waits is shown now.
  if (!deadline && (draw_.dirty || draw_.recompose)) Draw(draw_, CursorShown(now));
  ShowPause();
  if (!deadline) return std::nullopt;
  return DrawWake(draw_, now, *deadline);
}

// A wait this short is slept on the clock, which never ends it early and ends it late by no
// more than the scheduler's moment; a longer one is SDL's, whole milliseconds and late.
Clock::duration WindowHost::Lateness(Clock::duration ahead) const {
  return ahead <= ClockWaitLimit ? Clock::duration::zero() : FinalStretch;
}

// The comforts' settings stop the game too while they are open.
void WindowHost::UpdatePause() { core_->SetPaused(input_.paused || comforts_.open || time_.paused_by_focus); }

// ---- events ----

void WindowHost::Attend() {
  EndIfAsked();
  DrainEvents();
  EndIfAsked();
}

void WindowHost::EndIfAsked() {
  // While the process is ending, its exit routines may still write and wait: let them.
  if ((quit_seen_ || host::StopRequested()) && !pc::Ending()) pc::Terminate(host::ExitStopped);
}

void WindowHost::DrainEvents() {
  const Clock::time_point now = Clock::now();
  if (now - last_pump_ >= PumpInterval) {
    pads_.Watch(now);
    SDL_PumpEvents();
    last_pump_ = now;
  }
  TakeQueuedEvents();
}

void WindowHost::TakeQueuedEvents() {
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) HandleEvent(event);
  FlushHeldKey(input_);
}

std::optional<SDL_Event> WindowHost::NextEvent(std::optional<Clock::time_point> wake) {
  pads_.Watch(Clock::now());
  SDL_Event event;
  int timeout_ms = -1;
  if (wake) {
    const Clock::duration timeout = *wake - Clock::now();
    if (timeout <= Clock::duration::zero()) {
      if (SDL_PollEvent(&event) != 1) return std::nullopt;
      return event;
    }
    // SDL counts whole milliseconds: rounded up, the wait ends at its wake or a little after,
    // which the real-time core's final stretch leaves room for, never before it.
    timeout_ms = int(std::min<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(timeout).count(), INT32_MAX));
  }
  const int got = SDL_WaitEventTimeout(&event, timeout_ms);
  last_pump_ = Clock::now();
  if (got != 1) return std::nullopt;
  return event;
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
  std::vector<Notice> notices = Notices(title_, pause, core_ && core_->Replaying());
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
  if (Pads::Takes(event)) return HandlePad(event);

  switch (event.type) {
    case SDL_QUIT:
      quit_seen_ = true;
      break;
    case SDL_KEYDOWN:
      if (TakeComfortKey(comforts_, event.key)) {
        draw_.dirty = true;
        UpdatePause();
        break;
      }
      if (!core_->Replaying() && !IsModifier(event.key.keysym.sym)) GameKeyTyped(comforts_);
      HandleWindowKey(TakeKeyDown(input_, event.key));
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_seen_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          time_.paused_by_focus = options_.pause_on_focus_loss;
          UpdatePause();
          ShowPause();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          time_.paused_by_focus = false;
          UpdatePause();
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
      UpdatePause();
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
  if (answer.key) realtime::TypeKey(*answer.key);
  if (answer.pause) {
    input_.paused = true;
    return HandleWindowKey(WindowKey::Pause);
  }
  ShowPause();
}

}  // namespace host::sdl
