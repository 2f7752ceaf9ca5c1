// The page's touch and pads (web/wyrmbit-touch.js) as the PC's keys: a hint button or a swipe
// types a key-script token, a pad's press goes through host/input's pad, and the page asks
// which keys the screen at hand takes, to show them.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "host/input/key_hints.h"
#include "host/input/pad.h"
#include "hosts/web/web_host.h"
#include "pc/screen.h"

namespace {

host::input::PadState pad;
std::string answer;

void Type(pc::keyboard::Key key) {
  if (host::web::WebHost* host = host::web::WebHost::Active()) host->Deliver(key);
}

void Quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

const char* KindName(host::input::HintKind kind) {
  switch (kind) {
    case host::input::HintKind::Key: return "key";
    case host::input::HintKind::Pause: return "pause";
    case host::input::HintKind::Text: return "text";
  }
  return "key";
}

const char* PadName(host::input::PadStyle style) {
  switch (style) {
    case host::input::PadStyle::None: return "none";
    case host::input::PadStyle::Highlight: return "highlight";
    case host::input::PadStyle::Steer: return "steer";
    case host::input::PadStyle::Picker: return "picker";
  }
  return "none";
}

}  // namespace

extern "C" {

// The screen's name, as state() gives it: "menu", "play", ...
EMSCRIPTEN_KEEPALIVE const char* web_screen() { return pc::screen::Name(pc::screen::Current()); }

// The screen's keys as JSON: {"screen", "pad", "hints": [{"label", "key", "kind"}],
// "highlight", "picker", "padUsed"}; the highlight and picker as the pad left them.
EMSCRIPTEN_KEEPALIVE const char* web_screen_keys() {
  const pc::screen::Screen screen = pc::screen::Current();
  host::input::Follow(pad, screen);
  const host::input::ScreenKeys keys = host::input::KeysFor(screen);
  answer = "{\"screen\":";
  Quoted(answer, pc::screen::Name(screen));
  answer += ",\"pad\":";
  Quoted(answer, PadName(keys.pad));
  answer += ",\"hints\":[";
  for (size_t i = 0; i < keys.hints.size(); ++i) {
    if (i > 0) answer += ',';
    answer += "{\"label\":";
    Quoted(answer, keys.hints[i].label);
    answer += ",\"key\":";
    Quoted(answer, keys.hints[i].key);
    answer += ",\"kind\":";
    Quoted(answer, KindName(keys.hints[i].kind));
    answer += '}';
  }
  answer += "],\"highlight\":" + std::to_string(pad.highlight) + ",\"picker\":";
  const char picked = host::input::PickerCharacter(pad);
  Quoted(answer, picked ? std::string_view(&picked, 1) : std::string_view());
  answer += std::string(",\"padUsed\":") + (pad.used ? "true" : "false") + "}";
  return answer.c_str();
}

// Types the key a key-script token names ("1", "<enter>", "\"ä\""); 0 when it names none.
EMSCRIPTEN_KEEPALIVE int web_type(const char* token) {
  const std::optional<pc::keyboard::Key> key = host::input::KeyOfToken(token);
  if (key) Type(*key);
  return key ? 1 : 0;
}

// A pad's press (host::input::PadButton's order: up, down, left, right, A, B, Start); 1 when
// the page is to pause.
EMSCRIPTEN_KEEPALIVE int web_pad(int button) {
  if (button < 0 || button > int(host::input::PadButton::Start)) return 0;
  const host::input::PadAnswer got = host::input::PressPad(pad, pc::screen::Current(), host::input::PadButton(button));
  if (got.key) Type(*got.key);
  return got.pause ? 1 : 0;
}

// The D-pad's direction (as web_pad numbers it) of a stick at x, y (each -1..1, y down); -1 for none.
EMSCRIPTEN_KEEPALIVE int web_stick(double x, double y) {
  const auto direction = host::input::StickDirection(int(x * 32767), int(y * 32767));
  return direction ? int(*direction) : -1;
}

}  // extern "C"
