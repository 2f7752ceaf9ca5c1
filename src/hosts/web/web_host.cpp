#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <span>
#include <utility>
#include <vector>

#include "host/render/display.h"
#include "host/render/picture_layout.h"
#include "host/render/render.h"
#include "host/render/scale.h"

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

WebHost::WebHost(WebOptions options)
    : core_(static_cast<realtime::Platform&>(*this), realtime::CoreOptions{std::move(options.replay), 1000}),
      recolour_(std::move(options.recolour)) {
  const Clock::time_point now = Clock::now();
  last_draw_ = now - 1s;
  last_yield_ = now;
  active = this;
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
  core_.PollInput();
}

void WebHost::SleepUntil(uint64_t clock_ms) {
  SaveChangedFiles();
  core_.SleepUntil(clock_ms);
  sleep_ends_[sleep_count_++ % KeptSleepEnds] = Milliseconds(core_.LastSleepEnd().time_since_epoch());
  YieldIfLong();
}

void WebHost::WaitForInput() {
  // Nothing the player did is in the files before the first picture (the start-up's
  // unscrambling would only be done again), so that one is shown at once; after it, a
  // change is saved before the page shows what follows from it.
  if (!drawn_ && dirty_) Draw();
  SaveChangedFiles();
  core_.WaitForInput();
}

// ---- the real-time core's platform ----

void WebHost::WaitForEvent(std::optional<Clock::time_point> wake) {
  const Clock::time_point now = Clock::now();
  // The page's events come only while the game yields: with the wake come, there is none to take.
  if (wake && *wake <= now) return;
  page_wait(wake ? Milliseconds(*wake - now) : -1);
  last_yield_ = Clock::now();
}

std::optional<WebHost::Clock::time_point> WebHost::DrawIfDue(Clock::time_point now,
                                                            std::optional<Clock::time_point> deadline) {
  if (!dirty_) return std::nullopt;
  if (!deadline || now - last_draw_ >= MinDrawInterval) {
    Draw();
    return std::nullopt;
  }
  return last_draw_ + MinDrawInterval;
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
  if (translation.action == KeyAction::Key) core_.TypeKey(translation.key);
  if (translation.action == KeyAction::Break) Break();
  return translation;
}

void WebHost::Break() { core_.TypeBreak(); }

void WebHost::FocusChanged(bool focused) { core_.SetPaused(!focused); }

void WebHost::SetSpeed(uint32_t permille) { core_.SetSpeed(permille); }

// ---- output ----

void WebHost::Draw() {
  dirty_ = false;
  drawn_ = true;
  last_draw_ = Clock::now();
  const render::Display display = render::Snapshot();
  // Kept from the start, for the largest picture (the text screen's): clearing or growing a
  // buffer costs the page's first picture milliseconds, before the browser has optimised
  // its code.
  static std::array<uint8_t, render::TextPixels> text{};
  static std::array<uint8_t, render::TextPixels * 4> pixels{};
  if (display.text) render::RenderTextIndices(false, text);
  const std::span<const uint8_t> indices = display.text ? std::span<const uint8_t>(text) : display.indices;
  const std::span<uint8_t> rgba(pixels.data(), indices.size() * render::BytesPerPixel(render::PixelBytes::Rgbx));
  render::Palette palette = display.palette;
  if (recolour_ && !display.text) recolour_(palette);
  render::ExpandPixels(indices, palette, render::PixelBytes::Rgbx, rgba);
  if (!display.text) return page_show(rgba.data(), display.width, display.height, -1, -1, 0);
  const render::Rgb ink = display.palette[display.cursor_colour];
  page_show(rgba.data(), display.width, display.height, display.cursor_col, display.cursor_row,
            (ink.red << 16) | (ink.green << 8) | ink.blue);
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
