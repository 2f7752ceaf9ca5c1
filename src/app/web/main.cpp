// The program around the game in the browser: the session (app/session.h) with the page's
// policy (the player's directory filled from the shipped data by the desktop's rule, the
// page's seed, a recording of every session, a replay of a dropped recording, the web
// host), and the end handed to the page in the program's words. The page's script
// (web/wyrmbit-page.js) has mounted the player's directory from IndexedDB before main runs.
//
// The exports at the end answer the page's test interface (window.wyrmbit) at any moment,
// also while the game is suspended in a wait.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/comforts.h"
#include "app/data_dir.h"
#include "app/end_screen.h"
#include "app/exit_codes.h"
#include "app/machine_state.h"
#include "app/session.h"
#include "host/comforts/comfort_overlay.h"
#include "host/comforts/cue_palette.h"
#include "host/comforts/sounds.h"
#include "host/host.h"
#include "hosts/web/web_host.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/screen.h"
#include "pc/vga.h"

// The page's side: the seed of this session (?seed=N, else the time of day), a dropped
// recording to replay (a malloc'ed string the program frees, or null), and the end.
EM_JS(double, page_seed, (), { return Module.page.seed(); });
EM_JS(char*, page_take_replay, (), {
  const text = Module.page.takeReplay();
  if (text === null) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
});
EM_JS(void, page_hold_saves, (int hold), { Module.page.holdSaves(hold !== 0); });
EM_JS(void, page_ended, (int code, const char* words, const char* explained, const char* message), {
  Module.page.ended(code, UTF8ToString(words), UTF8ToString(explained), UTF8ToString(message));
});
EM_JS(void, page_warn, (const char* message), { Module.page.warn(UTF8ToString(message)); });

namespace {

namespace fs = std::filesystem;

const fs::path ShippedData = "/shipped";
const fs::path PlayerData = "/player";
const fs::path RecordingFile = "/session/recording.txt";

// The clear-colours comfort, which the settings panel turns on and off.
bool clear_colours = false;
host::comforts::CuePalette cue_palette;

std::optional<int> ended_code;

std::optional<std::string> TakeReplay() {
  char* text = page_take_replay();
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  std::free(text);
  return copy;
}

// As the desktop's start: what a page closed in the middle of a write left goes, then
// what the player lacks of the shipped data is copied. Every sync of a file to the disk
// would be a write of the whole directory to IndexedDB here; until the first picture they
// wait for one write (the host's, right after it): nothing the player did is in the files
// before it, and a page closed sooner only fills and unscrambles them again.
app::DataDirectory FillPlayerData() {
  page_hold_saves(1);
  const app::FillResult cleared = app::RemoveLeftovers(PlayerData);
  const app::FillResult filled = cleared.error.empty() ? app::FillPlayerDirectory(ShippedData, PlayerData) : cleared;
  return {PlayerData, filled.error, filled.failure_code, {}};
}

// What differs in the browser: the page gives the seed and the recording to replay, every
// session is recorded for the page's download, and every word goes to the page.
app::SessionPolicy PagePolicy() {
  app::SessionPolicy policy;
  policy.player_directory = FillPlayerData;
  policy.replay = TakeReplay();
  policy.seed = [] { return uint32_t(page_seed()); };
  std::error_code ignored;
  fs::create_directories(RecordingFile.parent_path(), ignored);
  policy.record = RecordingFile;
  policy.record_asked = false;
  policy.warn = [](const std::string& warning) { page_warn(warning.c_str()); };
  // The settings panel keeps the player's choice beside the player's files.
  policy.comforts = [](const fs::path& player_data) { return app::LoadSettings(player_data); };
  policy.open_host = [](app::Session& session, app::Refusal&) -> std::unique_ptr<host::Host> {
    host::web::WebOptions options;
    if (session.replay) options.replay = std::move(session.replay->script);
    options.recolour = [](host::render::Palette& palette) {
      cue_palette.Apply(palette, host::render::Snapshot().indices, host::comforts::CurrentView(), clear_colours);
    };
    return std::make_unique<host::web::WebHost>(std::move(options));
  };
  return policy;
}

struct Ended {
  int code = 0;
  std::string message;
  host::EndScreen words;
};

Ended Run(app::Session& session) {
  if (const std::optional<app::Refusal> refused = app::Prepare(session, PagePolicy())) {
    return {refused->exit_code, refused->message, app::DescribeEnd(refused->exit_code)};
  }
  const app::Ending ending = app::Play(session);
  // A break (255)'s "^C" goes into mode 13h's picture as black cells at the cursor: the page
  // keeps the last picture the player saw, as the memory (the dump's) keeps the cells.
  constexpr int BrokenOff = 255;
  if (ending.exit_code != BrokenOff || pc::vga::Mode() != pc::vga::GraphicsMode) {
    static_cast<host::web::WebHost&>(*session.host).Draw();
  }
  host::Install(nullptr);
  return {ending.exit_code, ending.message, ending.words};
}

}  // namespace

int main() {
  app::Session session;
  Ended ended;
  try {
    ended = Run(session);
  } catch (const std::exception& failure) {
    ended = {app::ExitSoftware, std::string("internal error: ") + failure.what(), app::DescribeEnd(app::ExitSoftware)};
  }
  // The quit's scrambling, say, is in IndexedDB before the page says the game has ended.
  page_hold_saves(0);
  host::web::WebHost::SaveChangedFiles();
  ended_code = ended.code;
  page_ended(ended.code, ended.words.words.c_str(), app::ExplainEnd(ended.code).c_str(), ended.message.c_str());
  return 0;
}

// ---- the test interface's questions, answered at any moment ----

namespace {
std::string answer;
std::array<char, 256> name_buffer{};
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* wyrmbit_state() {
  answer = app::StateJson(ended_code);
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* wyrmbit_text() {
  answer = app::TextScreen();
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* wyrmbit_picture_words() {
  answer = app::PictureWordsJson();
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* wyrmbit_video() { return &pc::memory[pc::Linear(pc::VgaSegment, 0)]; }

EMSCRIPTEN_KEEPALIVE const uint8_t* wyrmbit_dac() { return pc::vga::Dac().data(); }

EMSCRIPTEN_KEEPALIVE char* wyrmbit_name_buffer() { return name_buffer.data(); }
EMSCRIPTEN_KEEPALIVE int wyrmbit_name_capacity() { return int(name_buffer.size()); }

// The file that the name in the name buffer means to the game now, as a path of the page's
// file system; empty when there is none.
EMSCRIPTEN_KEEPALIVE const char* wyrmbit_resolve() {
  name_buffer.back() = '\0';
  answer = pc::dos::Resolve(name_buffer.data()).string();
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* wyrmbit_recording_file() { return RecordingFile.c_str(); }

// The game as the page's comforts see it (host/comforts/game_view.h), as JSON with the
// status line's and the English words; texts as their ASCII characters.
EMSCRIPTEN_KEEPALIVE const char* wyrmbit_view() {
  const host::comforts::GameView v = app::ViewOfGame();
  const auto quoted = [](std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      if (uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F) out += c;
    }
    return out + "\"";
  };
  const auto number = [](const char* name, long long value) {
    return std::string("\"") + name + "\":" + std::to_string(value) + ",";
  };
  std::string english = "[";
  for (const std::string& line : host::comforts::EnglishLines(v)) english += (english.size() > 1 ? "," : "") + quoted(line);
  answer = "{\"screen\":" + quoted(pc::screen::Name(v.screen)) + "," + number("score", v.score) +
           number("frameDelay", v.frameDelay) + number("headX", v.headX) + number("headY", v.headY) +
           number("tailX", v.tailX) + number("tailY", v.tailY) + number("foodX", v.foodX) + number("foodY", v.foodY) +
           "\"foodPresent\":" + (v.foodPresent ? "true" : "false") + ",\"status\":" +
           quoted(host::comforts::StatusLine(v)) + ",\"english\":" + english + "]}";
  return answer.c_str();
}

// What happened in the game since the page last asked: 1 a meal, 2 the death, 4 a speed-up,
// 8 a new entry in the hall of fame.
EMSCRIPTEN_KEEPALIVE int wyrmbit_events() {
  static host::comforts::GameView last = app::ViewOfGame();
  const host::comforts::GameView now = app::ViewOfGame();
  const host::comforts::GameEvents events = host::comforts::Compare(last, now);
  last = now;
  return (events.meal ? 1 : 0) | (events.death ? 2 : 0) | (events.speed_up ? 4 : 0) | (events.new_entry ? 8 : 0);
}

// The comforts the settings panel offers.
EMSCRIPTEN_KEEPALIVE const char* wyrmbit_comfort_table() {
  answer = "[";
  for (const host::comforts::ComfortInfo& info : host::comforts::Comforts) {
    if (answer.size() > 1) answer += ",";
    answer += "{\"name\":\"" + std::string(info.name) + "\",\"says\":\"" + std::string(info.says) +
              "\",\"houseRule\":" + (info.house_rule ? "true" : "false") + "}";
  }
  answer += "]";
  return answer.c_str();
}

// A sound of the comforts as mono 16-bit samples at rate, made as the window makes it: the
// count in sound_length.
namespace {
std::vector<int16_t> sound_samples;
}
EMSCRIPTEN_KEEPALIVE const int16_t* wyrmbit_sound(int sound, int rate, int volume) {
  sound_samples = host::comforts::Synthesize(host::comforts::Sound(std::clamp(sound, 0, 4)), rate, volume);
  return sound_samples.data();
}
EMSCRIPTEN_KEEPALIVE int wyrmbit_sound_length() { return int(sound_samples.size()); }

// The settings panel's clear-colours comfort, asked at every frame the page shows.
EMSCRIPTEN_KEEPALIVE void wyrmbit_set_clear_colours(int on) { clear_colours = on != 0; }

// The colours the worm, its head and the food are shown in while clear-colours is on and a
// game is played, as "#rrggbb"; null otherwise.
EMSCRIPTEN_KEEPALIVE const char* wyrmbit_cue_colours() {
  const auto& chosen = cue_palette.Chosen();
  if (!chosen) return "null";
  const auto hex = [](const host::render::Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned(c.red), unsigned(c.green), unsigned(c.blue));
    return "\"" + std::string(text) + "\"";
  };
  answer = "{\"worm\":" + hex(chosen->worm) + ",\"head\":" + hex(chosen->head) + ",\"food\":" + hex(chosen->food) + "}";
  return answer.c_str();
}

}  // extern "C"
