#include "host/sdl/window_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "host/render/render.h"
#include "host/sdl/key_translation.h"
#include "host/sdl/window.h"
#include "image/png_file.h"
#include "pc/clock.h"
#include "pc/process.h"
#include "pc/vga.h"

namespace host::sdl {
namespace {

using namespace std::chrono_literals;

// RenderGraphicsRgbx writes red, green, blue and a spare byte, in that order in memory.
constexpr uint32_t RgbxFormat =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBX8888;

// How often a wait looks for a stop asked from outside: a signal does not wake SDL's wait.
constexpr auto StopCheckInterval = 50ms;
// A sleep ends with this much left: the rest is slept finely and then waited out, as SDL's
// waits only count whole milliseconds.
constexpr auto FinalStretch = 2ms;
constexpr auto SpinStretch = 200us;
// However little time the frames leave for drawing, the picture is drawn this often.
constexpr auto LongestUnshown = 100ms;
// The BIOS blinks the text cursor every 16 frames of a 60 Hz display.
constexpr int64_t CursorPhaseNumeratorUs = 16 * 1'000'000;
constexpr int64_t CursorPhaseDenominator = 60;

int64_t Microseconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
}

}  // namespace

std::unique_ptr<Host> OpenWindow(const WindowOptions& options, std::string& error) {
  return WindowHost::Open(options, error);
}

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options, std::string& error) {
  auto window = std::make_unique<WindowHost>(OpenKey{}, options);
  if (!window->Create(error)) return nullptr;
  return window;
}

WindowHost::WindowHost(OpenKey, const WindowOptions& options) : options_(options) {
  if (options_.replay) replay_.emplace(std::move(*options_.replay));
  options_.replay.reset();
}

WindowHost::~WindowHost() {
  if (&host::Current() == this) host::Install(nullptr);
}

bool WindowHost::Create(std::string& error) {
  // Frames end when the game's clock says, never when the display is ready.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The software renderer draws into the window's own surface; SDL would otherwise load
  // OpenGL only to find out whether to back that surface with a texture, which costs the
  // start a tenth of a second.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!video_.Start()) {
    error = std::string("no video: ") + SDL_GetError();
    return false;
  }

  const int shapeHeight = options_.aspect ? 240 : 200;
  int scale = options_.scale > 0 ? options_.scale : 3;
  if (options_.scale <= 0) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      while (scale > 1 && (320 * scale > usable.w || shapeHeight * scale > usable.h)) --scale;
    }
  }
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow("wyrmbit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 320 * scale, shapeHeight * scale, flags));
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_.get(), 320, 200);

  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) {
    renderer_.reset(
        SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
  }
  if (!renderer_) {
    error = std::string("no renderer: ") + SDL_GetError();
    return false;
  }

  // Frames come at the game's pace; drawing more often than the display shows them is waste.
  SDL_DisplayMode mode{};
  int refresh_hz = 60;
  if (SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0) {
    refresh_hz = mode.refresh_rate;
  }
  minFrameInterval_ = std::chrono::duration_cast<Clock::duration>(1s) / refresh_hz * 3 / 4;

  SDL_StartTextInput();
  const char* report = std::getenv("WYRMBIT_REPORT_FIRST_FRAME");
  reportFirstFrame_ = report && *report;

  opened_ = Clock::now();
  lastDraw_ = opened_ - 1s;
  pacer_.SetSpeed(opened_, pc::clock::NowMs(), replay_ ? options_.replaySpeedPermille : 1000);
  EndReplayIfDone();
  return true;
}

// ---- the door ----

void WindowHost::Present() {
  EndIfAsked();
  DrainEvents();
  EndIfAsked();
  // Drawn in the wait that follows, where it is known how much time the frame has left.
  dirty_ = true;
}

void WindowHost::PollInput() {
  EndIfAsked();
  DrainEvents();
  EndIfAsked();
  if (replay_) {
    replay_->DeliverUpTo(pc::clock::NowMs());
    EndReplayIfDone();
  }
}

void WindowHost::SleepUntil(uint64_t clock_ms) {
  EndIfAsked();
  // Keys that come during the sleep enter the buffer when it ends, stamped with the time it
  // ends: the game cannot look before then, and a replay types them in the same frame.
  sleeping_ = true;
  keysDuringSleep_.clear();
  breakDuringSleep_ = false;
  SleepTo(clock_ms);
  pacer_.DeadlineMet(Clock::now(), clock_ms);
  // A recording types as a headless run does, each key at its own time within the sleep.
  if (replay_) {
    replay_->DeliverUpTo(clock_ms);
    EndReplayIfDone();
  }
  pc::clock::AdvanceTo(clock_ms);
  FlushHeldKey();
  sleeping_ = false;
  for (const pc::keyboard::Key key : keysDuringSleep_) host::TypeKey(key);
  keysDuringSleep_.clear();
  if (std::exchange(breakDuringSleep_, false)) host::TypeBreak();
}

void WindowHost::SleepTo(uint64_t clock_ms) {
  for (;;) {
    DrainEvents();
    EndIfAsked();
    Clock::time_point now = Clock::now();
    DrawIfDue(now, pacer_.Paused() ? Clock::duration::max() : pacer_.Deadline(clock_ms) - now);
    if (pacer_.Paused()) {
      WaitForEvent(StopCheckInterval);
      continue;
    }
    now = Clock::now();
    const Clock::time_point deadline = pacer_.Deadline(clock_ms);
    if (now >= deadline) break;
    if (deadline - now <= FinalStretch) {
      std::this_thread::sleep_until(deadline - SpinStretch);
      while (Clock::now() < deadline) std::this_thread::yield();
      break;
    }
    Clock::time_point wake = std::min(deadline - FinalStretch, now + StopCheckInterval);
    if (dirty_) {
      // Wake for the waiting frame when the display may take it, if it then still fits.
      const Clock::time_point due = lastDraw_ + minFrameInterval_;
      if (due > now && deadline - due > drawCost_ + FinalStretch) wake = std::min(wake, due);
      if (lastDraw_ + LongestUnshown > now) wake = std::min(wake, lastDraw_ + LongestUnshown);
    }
    if (pc::vga::Mode() != pc::vga::GraphicsMode) wake = std::min(wake, NextCursorToggle(now));
    WaitForEvent(wake - now);
  }
}

void WindowHost::WaitForInput() {
  EndIfAsked();
  DrainEvents();
  EndIfAsked();
  if (dirty_ || recompose_) Draw();
  if (replay_) return WaitForReplayedInput();
  pacer_.Align(Clock::now(), pc::clock::NowMs());
  while (pc::keyboard::Empty() && !pc::keyboard::BreakPending()) {
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = now + StopCheckInterval;
    if (pc::vga::Mode() != pc::vga::GraphicsMode) wake = std::min(wake, NextCursorToggle(now));
    SDL_Event event;
    const int timeout_ms = int(std::max<int64_t>(1, (Microseconds(wake - now) + 999) / 1000));
    const bool arrived = SDL_WaitEventTimeout(&event, timeout_ms) == 1;
    // The clock moves first, so a key is stamped with the time it came.
    pc::clock::AdvanceTo(pacer_.ClockAt(Clock::now(), pc::clock::NowMs()));
    if (arrived) HandleEvent(event);
    DrainEvents();
    EndIfAsked();
    DrawIfDue(Clock::now(), Clock::duration::max());
  }
}

// The recording's next key comes at its time, at the replay's speed; then, as headless,
// what is due by then is typed, and the next key even if the game waits for it before the
// frame that the recording gives it.
void WindowHost::WaitForReplayedInput() {
  const uint64_t start_ms = pc::clock::NowMs();
  pacer_.Align(Clock::now(), start_ms);
  const uint64_t next_ms = std::max(start_ms, replay_->NextAt().value_or(start_ms));
  SleepTo(next_ms);
  replay_->TypeAtKeyWait(next_ms);
  EndReplayIfDone();
}

// The keyboard takes over at the normal speed once the recording's last key is in.
void WindowHost::EndReplayIfDone() {
  if (!replay_ || !replay_->Done()) return;
  replay_.reset();
  pacer_.SetSpeed(Clock::now(), pc::clock::NowMs(), 1000);
}

void WindowHost::DrawNow() {
  DrainEvents();
  Draw();
}

// ---- input ----

void WindowHost::EndIfAsked() {
  // While the process is ending, its exit routines may still write and wait: let them.
  if ((quitSeen_ || host::StopRequested()) && !pc::Ending()) {
    sleeping_ = false;
    pc::Terminate(255);
  }
}

void WindowHost::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) HandleEvent(event);
  FlushHeldKey();
}

void WindowHost::WaitForEvent(Clock::duration timeout) {
  if (timeout < 1ms) {
    std::this_thread::sleep_for(timeout);
    return;
  }
  SDL_Event event;
  const auto timeout_ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count());
  if (SDL_WaitEventTimeout(&event, timeout_ms) == 1) HandleEvent(event);
}

void WindowHost::Deliver(pc::keyboard::Key key) {
  if (replay_) return;  // while a recording plays, it types, not the player
  if (sleeping_) {
    keysDuringSleep_.push_back(key);
  } else {
    host::TypeKey(key);  // a full buffer loses the key, as the PC's did
  }
}

void WindowHost::FlushHeldKey() {
  if (heldKey_) Deliver(*heldKey_);
  heldKey_.reset();
}

void WindowHost::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_TEXTINPUT) {
    heldKey_.reset();  // the key that was held back made this text
    for (const pc::keyboard::Key key : TranslateText(event.text.text)) Deliver(key);
    return;
  }
  if (event.type == SDL_TEXTEDITING) return;
  FlushHeldKey();

  switch (event.type) {
    case SDL_QUIT:
      quitSeen_ = true;
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quitSeen_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (options_.pauseOnFocusLoss) pacer_.Pause(Clock::now());
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          pacer_.Resume(Clock::now());
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          recompose_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      prescaled_.reset();
      recompose_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      prescaled_.reset();
      source_.reset();
      haveFrame_ = false;
      dirty_ = true;
      break;
    default:
      break;
  }
}

void WindowHost::HandleKeyDown(const SDL_KeyboardEvent& key) {
  const KeyTranslation translation =
      TranslateKeyDown(key.keysym.sym, key.keysym.scancode, key.keysym.mod);
  switch (translation.action) {
    case KeyAction::None:
      break;
    case KeyAction::Key:
      Deliver(translation.key);
      break;
    case KeyAction::KeyUnlessText:
      heldKey_ = translation.key;
      break;
    case KeyAction::Break:
      if (sleeping_) {
        breakDuringSleep_ = true;
      } else {
        host::TypeBreak();
      }
      break;
    case KeyAction::ToggleFullscreen:
      if (!key.repeat) ToggleFullscreen();
      break;
    case KeyAction::Screenshot:
      if (!key.repeat) TakeScreenshot();
      break;
  }
}

void WindowHost::ToggleFullscreen() {
  const bool fullscreen = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  recompose_ = true;
}

void WindowHost::TakeScreenshot() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path directory =
      options_.screenshotDirectory.empty() ? fs::current_path(ec) : options_.screenshotDirectory;
  fs::create_directories(directory, ec);

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = std::string("wyrmbit-") + stamp;
  fs::path path = directory / (stem + ".png");
  for (int n = 2; fs::exists(path, ec); ++n) path = directory / (stem + "-" + std::to_string(n) + ".png");

  render::Image shown = render::Render(false);
  const std::string failure =
      image::WriteRgbPng(path, image::RgbImage{shown.width, shown.height, std::move(shown.rgb)});
  if (failure.empty()) {
    std::fprintf(stderr, "wyrmbit: screenshot %s\n", path.string().c_str());
  } else {
    std::fprintf(stderr, "wyrmbit: no screenshot: %s\n", failure.c_str());
  }
}

// ---- output ----

bool TextCursorShown(std::chrono::microseconds since_open) {
  return since_open.count() * CursorPhaseDenominator / CursorPhaseNumeratorUs % 2 == 0;
}

std::chrono::microseconds NextTextCursorToggle(std::chrono::microseconds since_open) {
  const int64_t phase = since_open.count() * CursorPhaseDenominator / CursorPhaseNumeratorUs;
  return std::chrono::microseconds(
      ((phase + 1) * CursorPhaseNumeratorUs + CursorPhaseDenominator - 1) / CursorPhaseDenominator);
}

bool WindowHost::CursorShown(Clock::time_point now) const {
  return TextCursorShown(std::chrono::duration_cast<std::chrono::microseconds>(now - opened_));
}

WindowHost::Clock::time_point WindowHost::NextCursorToggle(Clock::time_point now) const {
  return opened_ + NextTextCursorToggle(std::chrono::duration_cast<std::chrono::microseconds>(now - opened_));
}

void WindowHost::DrawIfDue(Clock::time_point now, Clock::duration time_left) {
  if (pc::vga::Mode() != pc::vga::GraphicsMode && haveFrame_ && CursorShown(now) != cursorShownInFrame_) {
    dirty_ = true;
  }
  // A frame is skipped when drawing it would make the game's frame late, unless the picture
  // would then stand still too long: the frames after a late one catch up.
  const bool fits = time_left > drawCost_ + FinalStretch || now - lastDraw_ >= LongestUnshown;
  if (dirty_ && now - lastDraw_ >= minFrameInterval_ && fits) {
    Draw();
  } else if (recompose_ && haveFrame_) {
    Compose();
  }
}

void WindowHost::Draw() {
  // A frame that cannot be uploaded is given up like a skipped one, not retried at once.
  dirty_ = false;
  const Clock::time_point start = Clock::now();
  lastDraw_ = start;
  if (!Upload()) return;
  haveFrame_ = true;
  Compose();
  // The estimate follows a slow draw at once and a fast one slowly.
  const Clock::duration cost = Clock::now() - start;
  drawCost_ = std::max(cost, drawCost_ - drawCost_ / 16);
  ReportFirstFrame();
}

SDL_Texture* WindowHost::SourceTexture(int width, int height, uint32_t format) {
  if (!source_ || width != sourceWidth_ || height != sourceHeight_ || format != sourceFormat_) {
    source_.reset(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!source_) return nullptr;
    SDL_SetTextureScaleMode(source_.get(), SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(source_.get(), SDL_BLENDMODE_NONE);
    sourceWidth_ = width;
    sourceHeight_ = height;
    sourceFormat_ = format;
  }
  return source_.get();
}

bool WindowHost::Upload() {
  if (pc::vga::Mode() == pc::vga::GraphicsMode) {
    SDL_Texture* texture =
        SourceTexture(pc::vga::GraphicsWidth, pc::vga::GraphicsHeight, RgbxFormat);
    if (!texture) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    constexpr int RowBytes = pc::vga::GraphicsWidth * 4;
    if (pitch == RowBytes) {
      render::RenderGraphicsRgbx(static_cast<uint32_t*>(pixels));
    } else {
      std::vector<uint32_t> rgbx(size_t(pc::vga::GraphicsWidth) * pc::vga::GraphicsHeight);
      render::RenderGraphicsRgbx(rgbx.data());
      auto* rows = static_cast<uint8_t*>(pixels);
      for (int y = 0; y < pc::vga::GraphicsHeight; ++y) {
        std::copy_n(reinterpret_cast<const uint8_t*>(rgbx.data() + size_t(y) * pc::vga::GraphicsWidth),
                    RowBytes, rows + size_t(y) * size_t(pitch));
      }
    }
    SDL_UnlockTexture(texture);
    return true;
  }
  const bool cursor = CursorShown(Clock::now());
  const render::Image shown = render::Render(cursor);
  SDL_Texture* texture = SourceTexture(shown.width, shown.height, SDL_PIXELFORMAT_RGB24);
  if (!texture) return false;
  if (SDL_UpdateTexture(texture, nullptr, shown.rgb.data(), shown.width * 3) != 0) return false;
  cursorShownInFrame_ = cursor;
  return true;
}

render::PictureLayout WindowHost::Layout() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  const int sourceWidth = sourceWidth_ ? sourceWidth_ : pc::vga::GraphicsWidth;
  const int sourceHeight = sourceHeight_ ? sourceHeight_ : pc::vga::GraphicsHeight;
  return render::LayOutPicture(sourceWidth, sourceHeight, options_.aspect, width, height);
}

void WindowHost::Compose() {
  recompose_ = false;
  if (!source_) return;
  SDL_Renderer* renderer = renderer_.get();
  const render::PictureLayout layout = Layout();
  const SDL_Rect picture{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};

  SDL_Texture* shown = source_.get();
  if (!layout.Exact()) {
    if (!prescaled_ || prescaledWidth_ != layout.prescaleWidth || prescaledHeight_ != layout.prescaleHeight) {
      prescaled_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         layout.prescaleWidth, layout.prescaleHeight));
      prescaledWidth_ = layout.prescaleWidth;
      prescaledHeight_ = layout.prescaleHeight;
      if (prescaled_) {
        SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(prescaled_.get(), SDL_BLENDMODE_NONE);
      }
    }
    // Without the whole-multiple stage (too large for the renderer) the picture is still
    // shown, unsmoothed.
    if (prescaled_ && SDL_SetRenderTarget(renderer, prescaled_.get()) == 0) {
      SDL_RenderCopy(renderer, source_.get(), nullptr, nullptr);
      shown = prescaled_.get();
    }
  }
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, shown, nullptr, &picture);
  SDL_RenderPresent(renderer);
}

void WindowHost::ReportFirstFrame() {
  if (!reportFirstFrame_ || firstFrameReported_ || pc::vga::Mode() == pc::vga::GraphicsMode) return;
  firstFrameReported_ = true;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      Clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "wyrmbit: first frame at steady clock %lld ns\n", static_cast<long long>(ns));
}

}  // namespace host::sdl
