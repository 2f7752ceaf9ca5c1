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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/comforts.h"
#include "app/data_dir.h"
#include "app/end_screen.h"
#include "app/exit_codes.h"
#include "app/link.h"
#include "app/machine_state.h"
#include "app/session.h"
#include "app/verdict.h"
#include "app/web/seeking_host.h"
#include "host/comforts/comfort_overlay.h"
#include "host/comforts/cue_palette.h"
#include "host/comforts/sounds.h"
#include "host/host.h"
#include "hosts/web/web_host.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/screen.h"
#include "pc/vga.h"
#include "pc/whole_files.h"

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
// A link opened by the page (its compact bytes, inflated by the page; a malloc'ed buffer
// the program frees, or null), and whether to verify it (1) or watch it (2); the verdict
// goes back as JSON. The day's game when the page asks for it.
EM_JS(uint8_t*, page_take_link, (int* size, int* mode, double* seek), {
  const link = Module.page.takeLink ? Module.page.takeLink() : null;
  if (link === null) return 0;
  const pointer = _malloc(Math.max(1, link.bytes.length));
  HEAPU8.set(link.bytes, pointer);
  HEAP32[size >> 2] = link.bytes.length;
  HEAP32[mode >> 2] = link.watch ? 2 : 1;
  HEAPF64[seek >> 3] = link.seek === undefined || link.seek === null ? -1 : link.seek;
  return pointer;
});
// Watching a link: its frames in all, for the theatre's seek bar.
EM_JS(void, page_watching, (double frames), { if (Module.page.watching) Module.page.watching(frames); });
EM_JS(void, page_verdict, (const char* json), { Module.page.verdict(JSON.parse(UTF8ToString(json))); });
EM_JS(int, page_daily, (), { return Module.page.daily && Module.page.daily() ? 1 : 0; });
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

std::vector<uint8_t> ShippedScores() {
  std::vector<uint8_t> bytes;
  pc::os_files::ReadWholeFile(ShippedData / "SCORES.DAT", bytes);
  return bytes;
}

struct OpenedLink {
  std::optional<app::link::LinkGame> game;
  bool watch = false;
  std::optional<uint64_t> seek;  // watching from this frame on
  std::string error;
};

OpenedLink TakeLink() {
  int size = 0;
  int mode = 0;
  double seek = -1;
  uint8_t* bytes = page_take_link(&size, &mode, &seek);
  OpenedLink opened;
  if (bytes == nullptr) return opened;
  app::link::Decoded decoded = app::link::DecodeCompact(std::span(bytes, size_t(size)), ShippedScores());
  std::free(bytes);
  opened.watch = mode == 2;
  if (seek >= 0) opened.seek = uint64_t(seek);
  opened.error = decoded.error;
  opened.game = std::move(decoded.game);
  return opened;
}

// {verified, score, scene, name, frameDelay, frames, gameMs, day, houseRules, reason, code,
// line}: what the page shows and its test interface's verdict() gives.
std::string VerdictJson(const app::verdict::Verdict& verdict) {
  std::string json = "{\"verified\":" + std::string(verdict.verified ? "true" : "false");
  if (verdict.verified) {
    json += ",\"score\":" + std::to_string(verdict.score) + ",\"scene\":" + app::JsonString(verdict.scene) +
            ",\"name\":" + app::JsonString(verdict.name) + ",\"frameDelay\":" + std::to_string(verdict.frame_delay) +
            ",\"frames\":" + std::to_string(verdict.frames) + ",\"gameMs\":" + std::to_string(verdict.game_ms) +
            ",\"day\":" + (verdict.day ? app::JsonString(app::link::DayName(*verdict.day)) : std::string("null")) +
            ",\"houseRules\":" + app::JsonString(scores::HouseRuleNames(verdict.house_rules)) + ",\"reason\":null";
  } else {
    json += ",\"score\":null,\"scene\":null,\"name\":null,\"frameDelay\":null,\"frames\":null,\"gameMs\":null,"
            "\"day\":null,\"houseRules\":null,\"reason\":" + app::JsonString(verdict.reason);
  }
  json += ",\"code\":" + std::to_string(verdict.code) + ",\"line\":" + app::JsonString(app::verdict::Line(verdict)) + "}";
  return json;
}

// As the desktop's start: what a page closed in the middle of a write left goes, then
// what the player lacks of the shipped data is copied. Every sync of a file to the disk
// would be a write of the whole directory to IndexedDB here; until the first picture they
// wait for one write (the host's, right after it): nothing the player did is in the files
// before it, and a page closed sooner only fills and unscrambles them again.
app::DataDirectory FillPlayerData() {
  page_hold_saves(1);
  const app::FillResult cleared = app::RemoveLeftovers(PlayerData);
  // Each file written once: the held saves keep a half copy out of IndexedDB.
  const app::FillResult filled =
      cleared.error.empty() ? app::FillPlayerDirectory(ShippedData, PlayerData, app::ListDirectory, app::CopyMissingOnce)
                            : cleared;
  return {PlayerData, filled.error, filled.failure_code, {}};
}

// What differs in the browser: the page gives the seed and the recording to replay, every
// session is recorded for the page's download, and every word goes to the page.
//
// A watched link replays as a dropped recording does, from its seek's frame on (the frames
// before go by at full speed); the day's game has the day's seed, and its opening typed as a
// replay that hands the keyboard over.
app::SessionPolicy PagePolicy(const OpenedLink& link, app::verdict::LinkReplay& watched) {
  app::SessionPolicy policy;
  policy.player_directory = FillPlayerData;
  if (link.game) {
    policy.replay_name = "the link";
    policy.recording = std::move(watched.recording);
    policy.replay_data = watched.data;
  } else if (page_daily()) {
    policy.day = app::verdict::Today();
  } else {
    policy.replay = TakeReplay();
  }
  policy.seed = [day = policy.day] { return day ? app::verdict::DailySeed(*day) : uint32_t(page_seed()); };
  std::error_code ignored;
  fs::create_directories(RecordingFile.parent_path(), ignored);
  policy.record = RecordingFile;
  policy.record_asked = false;
  policy.warn = [](const std::string& warning) { page_warn(warning.c_str()); };
  // The settings panel keeps the player's choice beside the player's files.
  policy.comforts = [](const fs::path& player_data) { return app::LoadSettings(player_data); };
  policy.open_host = [&link, day = policy.day](app::Session& session, app::Refusal&) -> std::unique_ptr<host::Host> {
    if (link.game) {
      page_watching(double(link.game->end_delays));
      return std::make_unique<app::web::SeekingHost>(session.replay->script, link.seek.value_or(0));
    }
    host::web::WebOptions options;
    if (session.replay) options.replay = std::move(session.replay->script);
    options.recolour = [](host::render::Palette& palette) {
      cue_palette.Apply(palette, host::render::Snapshot().indices, host::comforts::CurrentView(), clear_colours);
    };
    if (day) {
      const int scene = app::verdict::DailySceneIndex(*day, app::verdict::ShippedSceneCount(ShippedData));
      options.replay = host::script::ParseKeyScript(app::verdict::DailyOpening(scene));
    }
    return std::make_unique<host::web::WebHost>(std::move(options));
  };
  return policy;
}

struct Ended {
  int code = 0;
  std::string message;
  host::EndScreen words;
  bool judged = false;  // a link was verified: the page shows the verdict, not an end
};

// The host that shows the picture: a watched link's web host once its seek is done.
host::web::WebHost* Shown(host::Host& host) {
  if (auto* seeking = dynamic_cast<app::web::SeekingHost*>(&host)) return seeking->Web();
  return static_cast<host::web::WebHost*>(&host);
}

Ended Run(app::Session& session) {
  // A link is judged by its replay at full speed before anything is shown.
  const OpenedLink link = TakeLink();
  if (link.game && !link.watch) {
    const app::DataDirectory player = FillPlayerData();
    const app::verdict::Verdict verdict =
        !player.error.empty() ? app::verdict::Refused(player.failure_code, player.error)
        : link.error.empty()  ? app::verdict::Verify(*link.game, {PlayerData, ShippedData, WYRMBIT_VERSION})
                              : app::verdict::Refused(app::ExitDataDiffers, link.error);
    page_verdict(VerdictJson(verdict).c_str());
    // The replay's last picture, under the verdict.
    host::web::WebHost host({});
    host.Draw();
    return {verdict.code, {}, {}, true};
  }
  app::verdict::LinkReplay watched;
  if (link.game) {
    const auto refused = [](const std::string& why) {
      return Ended{app::ExitDataDiffers, "the link cannot be replayed: " + why, app::DescribeEnd(app::ExitDataDiffers)};
    };
    if (!link.error.empty()) return refused(link.error);
    // The player's own scenes are looked at as they are once filled.
    if (const app::DataDirectory player = FillPlayerData(); !player.error.empty()) {
      return {player.failure_code, player.error, app::DescribeEnd(player.failure_code)};
    }
    watched = app::verdict::ReplayOf(*link.game, PlayerData, ShippedData);
    if (!watched.recording) return refused(watched.error);
  }
  if (const std::optional<app::Refusal> refused = app::Prepare(session, PagePolicy(link, watched))) {
    return {refused->exit_code, refused->message, app::DescribeEnd(refused->exit_code)};
  }
  const app::Ending ending = app::Play(session);
  // A break (255)'s "^C" goes into mode 13h's picture as black cells at the cursor: the page
  // keeps the last picture the player saw, as the memory (the dump's) keeps the cells.
  constexpr int BrokenOff = 255;
  if (ending.exit_code != BrokenOff || pc::vga::Mode() != pc::vga::GraphicsMode) {
    if (host::web::WebHost* shown = Shown(*session.host)) {
      shown->Draw();
    } else {
      host::web::WebHost({}).Draw();
    }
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
  if (!ended.judged) {
    page_ended(ended.code, ended.words.words.c_str(), app::ExplainEnd(ended.code).c_str(), ended.message.c_str());
  }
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

EMSCRIPTEN_KEEPALIVE double wyrmbit_frame() { return double(pc::clock::DelayCount()); }

EMSCRIPTEN_KEEPALIVE const char* wyrmbit_screen() { return pc::screen::Name(pc::screen::Current()); }

EMSCRIPTEN_KEEPALIVE const char* wyrmbit_recording_file() { return RecordingFile.c_str(); }

// The session so far in a link's compact form, for the page to deflate and share; its size
// in link_size, 0 when there is no recording of the session.
std::vector<uint8_t> link_bytes;
EMSCRIPTEN_KEEPALIVE const uint8_t* wyrmbit_session_link(int* link_size) {
  link_bytes.clear();
  std::string text;
  pc::os_files::ReadWholeFile(RecordingFile, text);
  const app::recording::Recording recording = app::recording::ParseRecording(text);
  if (recording.error.empty()) {
    app::link::LinkGame game = app::link::FromRecording(recording, text);
    // A session still going has no end line yet: its frames so far span the seek bar.
    game.end_delays = std::max(game.end_delays, pc::clock::DelayCount());
    link_bytes = app::link::EncodeCompact(game, ShippedScores());
  }
  *link_size = int(link_bytes.size());
  return link_bytes.data();
}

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
