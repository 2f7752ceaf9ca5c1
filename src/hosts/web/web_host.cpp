#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "host/render/picture_layout.h"
#include "host/render/render.h"
#include "host/render/scale.h"
#include "pc/clock.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/vga.h"

// The page's side (web/wyrmbit-page.js, Module.page). Pixels are RGBA, rows from the top.
// The text cursor blinks on the page itself, so the picture handed over is the text screen
// without it, exactly as a dump's screen.png shows it.
EM_JS(void, page_show, (const uint8_t* rgba, int width, int height, int cursor_col, int cursor_row, int cursor_rgb), {
  Module.page.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, cursor_col, cursor_row,
                   cursor_rgb);
});
// Resolves after timeout_ms (never when negative), or sooner when the page reports an event.
EM_ASYNC_JS(void, page_wait, (double timeout_ms), { await Module.page.wait(timeout_ms); });
EM_JS(int, page_files_changed, (), { return Module.page.filesChanged() ? 1 : 0; });
// Writes the player's directory to IndexedDB; a failure is said on the page, and the game goes on.
EM_ASYNC_JS(void, page_save_files, (), { await Module.page.saveFiles(); });

namespace host::web {
namespace {

using namespace std::chrono_literals;

// A frame's sleep ends with this much left, waited out on the spot: a browser's timer
// fires a millisecond or two late, more on a busy machine.
constexpr auto FinalStretch = 4ms;
// The page gets the picture at most this often; the display shows it at its own rate.
constexpr auto MinDrawInterval = 12ms;
// Frames that need no sleep (a delay of 0) still give the page its turn this often, so it
// can paint and take keys.
constexpr auto LongestBusy = 30ms;

WebHost* active = nullptr;

double Milliseconds(WebHost::Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

WebHost::WebHost(WebOptions options) {
  if (options.replay) replay_.emplace(std::move(*options.replay));
  const Clock::time_point now = Clock::now();
  last_draw_ = now - 1s;
  last_yield_ = now;
  pacer_.Align(now, pc::clock::NowMs());
  active = this;
  EndReplayIfDone();
}

WebHost::~WebHost() {
  if (active == this) active = nullptr;
  if (&host::Current() == this) host::Install(nullptr);
}

WebHost* WebHost::Active() { return active; }

// ---- the door ----

void WebHost::Present() { dirty_ = true; }

void WebHost::PollInput() {
  YieldIfLong();
  FlushArrived();
  if (replay_) {
    replay_->DeliverUpTo(pc::clock::NowMs());
    EndReplayIfDone();
  }
}

void WebHost::SleepUntil(uint64_t clock_ms) {
  SaveChangedFiles();
  sleeping_ = true;
  SleepTo(clock_ms);
  const Clock::time_point woke = Clock::now();
  sleep_ends_[sleep_count_++ % KeptSleepEnds] = Milliseconds(woke.time_since_epoch());
  pacer_.DeadlineMet(woke, clock_ms);
  if (replay_) {
    replay_->DeliverUpTo(clock_ms);
    EndReplayIfDone();
  }
  pc::clock::AdvanceTo(clock_ms);
  sleeping_ = false;
  FlushArrived();
}

void WebHost::SleepTo(uint64_t clock_ms) {
  for (;;) {
    Clock::time_point now = Clock::now();
    if (dirty_ && now - last_draw_ >= MinDrawInterval) Draw();
    if (pacer_.Paused()) {
      page_wait(-1);
      last_yield_ = Clock::now();
      continue;
    }
    now = Clock::now();
    const Clock::time_point deadline = pacer_.Deadline(clock_ms);
    if (now >= deadline) break;
    if (deadline - now <= FinalStretch) {
      while (Clock::now() < deadline) {
      }
      break;
    }
    Clock::time_point wake = deadline - FinalStretch;
    if (dirty_) wake = std::min(wake, last_draw_ + MinDrawInterval);
    page_wait(std::max(0.0, Milliseconds(wake - now)));
    last_yield_ = Clock::now();
  }
  YieldIfLong();
}

void WebHost::WaitForInput() {
  // Nothing the player did is in the files before the first picture (the start-up's
  // unscrambling would only be done again), so that one is shown at once; after it, a
  // change is saved before the page shows what follows from it.
  if (drawn_) SaveChangedFiles();
  FlushArrived();
  if (dirty_) Draw();
  SaveChangedFiles();
  if (replay_) return WaitForReplayedInput();
  pacer_.Align(Clock::now(), pc::clock::NowMs());
  waiting_ = true;
  while (pc::keyboard::Empty() && !pc::keyboard::BreakPending()) {
    page_wait(-1);
    last_yield_ = Clock::now();
    // The clock moves first, so a key is stamped with the time it came.
    pc::clock::AdvanceTo(pacer_.ClockAt(Clock::now(), pc::clock::NowMs()));
    FlushArrived();
  }
  waiting_ = false;
}

// The recording's next key comes at its time; then, as headless, what is due by then is
// typed, and the next key even if the game waits for it before the frame that the
// recording gives it.
void WebHost::WaitForReplayedInput() {
  const uint64_t start_ms = pc::clock::NowMs();
  pacer_.Align(Clock::now(), start_ms);
  const uint64_t next_ms = std::max(start_ms, replay_->NextAt().value_or(start_ms));
  SleepTo(next_ms);
  replay_->TypeAtKeyWait(next_ms);
  EndReplayIfDone();
  FlushArrived();
}

// The keyboard is the player's once the recording's last key is in.
void WebHost::EndReplayIfDone() {
  if (replay_ && replay_->Done()) replay_.reset();
}

void WebHost::YieldIfLong() {
  if (Clock::now() - last_yield_ < LongestBusy) return;
  if (dirty_) Draw();
  page_wait(0);
  last_yield_ = Clock::now();
}

void WebHost::SaveChangedFiles() {
  if (page_files_changed()) page_save_files();
}

// ---- input, from the page ----

KeyTranslation WebHost::KeyDown(std::string_view key, std::string_view code, Modifiers modifiers) {
  const KeyTranslation translation = TranslateKeyDown(key, code, modifiers);
  if (translation.action == KeyAction::Key) Deliver(translation.key);
  if (translation.action == KeyAction::Break) Break();
  return translation;
}

void WebHost::Break() { break_arrived_ = true; }

void WebHost::FocusChanged(bool focused) {
  if (focused) {
    pacer_.Resume(Clock::now());
  } else {
    pacer_.Pause(Clock::now());
  }
}

void WebHost::SetSpeed(uint32_t permille) { pacer_.SetSpeed(Clock::now(), pc::clock::NowMs(), permille); }

void WebHost::Deliver(pc::keyboard::Key key) {
  if (replay_) return;  // while a recording plays, it types, not the player
  arrived_.push_back(key);
}

// Keys wait here while the game sleeps: it cannot look before the sleep ends.
void WebHost::FlushArrived() {
  if (sleeping_) return;
  for (const pc::keyboard::Key key : arrived_) host::TypeKey(key);  // a full buffer loses it, as the PC's did
  arrived_.clear();
  if (std::exchange(break_arrived_, false)) host::TypeBreak();
}

bool WebHost::WaitingForKey() const {
  return waiting_ && arrived_.empty() && !break_arrived_ && pc::keyboard::Empty() && !pc::keyboard::BreakPending();
}

// ---- output ----

void WebHost::Draw() {
  dirty_ = false;
  drawn_ = true;
  last_draw_ = Clock::now();
  static std::vector<uint32_t> rgba;
  if (pc::vga::Mode() == pc::vga::GraphicsMode) {
    rgba.resize(size_t(pc::vga::GraphicsWidth) * pc::vga::GraphicsHeight);
    host::render::RenderGraphicsRgbx(rgba.data());
    page_show(reinterpret_cast<const uint8_t*>(rgba.data()), pc::vga::GraphicsWidth, pc::vga::GraphicsHeight, -1,
              -1, 0);
    return;
  }
  const host::render::Image shown = host::render::Render(false);
  const size_t pixels = size_t(shown.width) * size_t(shown.height);
  rgba.resize(pixels);
  auto* bytes = reinterpret_cast<uint8_t*>(rgba.data());
  for (size_t i = 0; i < pixels; ++i) {
    bytes[i * 4] = shown.rgb[i * 3];
    bytes[i * 4 + 1] = shown.rgb[i * 3 + 1];
    bytes[i * 4 + 2] = shown.rgb[i * 3 + 2];
    bytes[i * 4 + 3] = 0xFF;
  }
  const pc::vga::Cursor cursor = pc::vga::GetCursor();
  const auto cell = uint16_t((cursor.row * pc::vga::TextColumns + cursor.col) * 2 + 1);
  const uint8_t* colour = &host::render::TextColours()[size_t(pc::Byte(pc::TextSegment, cell) & 0x0F) * 3];
  page_show(bytes, shown.width, shown.height, cursor.col, cursor.row, (colour[0] << 16) | (colour[1] << 8) | colour[2]);
}

}  // namespace host::web

// ---- the page's calls, made from its event handlers ----

namespace {

// The page writes the key's names here (UTF-8, NUL-ended) before calling web_key_down, so
// a keydown needs no allocation.
std::array<char, 64> key_name{};
std::array<char, 64> code_name{};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* web_key_name_buffer() { return key_name.data(); }
EMSCRIPTEN_KEEPALIVE char* web_code_name_buffer() { return code_name.data(); }
EMSCRIPTEN_KEEPALIVE int web_key_name_capacity() { return int(key_name.size()); }

// modifiers: 1 Shift, 2 Ctrl, 4 Alt, 8 AltGraph. Returns 1 when the browser's own use of
// the key is to be stopped, plus 2 when the page is to go fullscreen or back.
EMSCRIPTEN_KEEPALIVE int web_key_down(int modifiers) {
  host::web::WebHost* host = host::web::WebHost::Active();
  key_name.back() = '\0';
  code_name.back() = '\0';
  const host::web::Modifiers held{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                                  (modifiers & 8) != 0};
  const host::web::KeyTranslation translation =
      host ? host->KeyDown(key_name.data(), code_name.data(), held)
           : host::web::TranslateKeyDown(key_name.data(), code_name.data(), held);
  return (translation.keep_from_browser ? 1 : 0) |
         (translation.action == host::web::KeyAction::ToggleFullscreen ? 2 : 0);
}

EMSCRIPTEN_KEEPALIVE void web_break() {
  if (host::web::WebHost* host = host::web::WebHost::Active()) host->Break();
}

EMSCRIPTEN_KEEPALIVE void web_focus(int focused) {
  if (host::web::WebHost* host = host::web::WebHost::Active()) host->FocusChanged(focused != 0);
}

// Where the page puts a picture of source_width x source_height on a canvas of width x
EMSCRIPTEN_KEEPALIVE void web_speed(int permille) {
  if (host::web::WebHost* host = host::web::WebHost::Active()) host->SetSpeed(uint32_t(permille));
}

// height pixels: x, y, width, height, then the whole-multiple stage's width and height. The
// text screen at whole multiples only, as the window shows it, so every stem of the font
// keeps its width.
EMSCRIPTEN_KEEPALIVE const int* web_layout(int source_width, int source_height, int width, int height) {
  static std::array<int, 6> answer{};
  host::render::PictureLayout layout = host::render::LayOutPicture(source_width, source_height, true, width, height);
  if (source_width == host::render::TextWidth && source_height == host::render::TextHeight) {
    layout = host::render::CrispLayout(layout, source_width, source_height, width, height);
  }
  answer = {layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h, layout.prescale_width,
            layout.prescale_height};
  return answer.data();
}

// The ends of the last count sleeps (at most WebHost::KeptSleepEnds) into out, oldest
// first; returns how many there were.
EMSCRIPTEN_KEEPALIVE int web_sleep_ends(double* out, int count) {
  const host::web::WebHost* host = host::web::WebHost::Active();
  if (!host) return 0;
  const uint64_t kept = std::min<uint64_t>(host->SleepCount(), host::web::WebHost::KeptSleepEnds);
  const uint64_t wanted = std::min<uint64_t>(kept, uint64_t(std::max(count, 0)));
  for (uint64_t i = 0; i < wanted; ++i) {
    out[i] = host->SleepEnds()[(host->SleepCount() - wanted + i) % host::web::WebHost::KeptSleepEnds];
  }
  return int(wanted);
}

EMSCRIPTEN_KEEPALIVE int web_replaying() {
  const host::web::WebHost* host = host::web::WebHost::Active();
  return host && host->Replaying() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int web_waiting_for_key() {
  const host::web::WebHost* host = host::web::WebHost::Active();
  return host && host->WaitingForKey() ? 1 : 0;
}

}  // extern "C"
