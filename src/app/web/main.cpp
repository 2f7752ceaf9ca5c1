// The program around the game in the browser: the player's directory (filled from the
// shipped data by the desktop's rule), the seed, a recording of every session, a replay of
// a dropped recording, the web host, and the end handed to the page. The page's script
// (web/wyrmbit-page.js) has mounted the player's directory from IndexedDB before main runs.
//
// The exports at the end answer the page's test interface (window.wyrmbit) at any moment,
// also while the game is suspended in a wait.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/exit_codes.h"
#include "app/link.h"
#include "app/machine_state.h"
#include "app/play_program.h"
#include "app/recording.h"
#include "app/verdict.h"
#include "app/web/seeking_host.h"
#include "host/host.h"
#include "hosts/web/web_host.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/reset.h"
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
EM_JS(int, page_player_files_changed, (), { return Module.page.filesChanged() ? 1 : 0; });
EM_ASYNC_JS(void, page_save_player_files, (), { await Module.page.saveFiles(); });
EM_JS(void, page_hold_saves, (int hold), { Module.page.holdSaves(hold !== 0); });
EM_JS(void, page_ended, (int code, const char* message), { Module.page.ended(code, UTF8ToString(message)); });
EM_JS(void, page_warn, (const char* message), { Module.page.warn(UTF8ToString(message)); });

namespace {

namespace fs = std::filesystem;

const fs::path ShippedData = "/shipped";
const fs::path PlayerData = "/player";
const fs::path RecordingFile = "/session/recording.txt";

std::optional<int> ended_code;

void SaveIfChanged() {
  if (page_player_files_changed()) page_save_player_files();
}

std::optional<std::string> TakeReplay() {
  char* text = page_take_replay();
  if (text == nullptr) return std::nullopt;
  std::string copy(text);
  std::free(text);
  return copy;
}

struct Session {
  int code = 0;
  std::string message;
  bool judged = false;  // a link was verified: the page shows the verdict, not an end
};

std::vector<uint8_t> ShippedScores() {
  std::ifstream in(ShippedData / "SCORES.DAT", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct OpenedLink {
  std::optional<app::link::LinkGame> game;
  bool watch = false;
  std::optional<uint64_t> seek;  // watching from this frame on
  std::string error;
};

// {verified, score, scene, name, frameDelay, frames, gameMs, day, reason, code, line}:
// what the page shows and its test interface's verdict() gives.
std::string VerdictJson(const app::verdict::Verdict& verdict) {
  std::string json = "{\"verified\":" + std::string(verdict.verified ? "true" : "false");
  if (verdict.verified) {
    json += ",\"score\":" + std::to_string(verdict.score) + ",\"scene\":" + app::JsonString(verdict.scene) +
            ",\"name\":" + app::JsonString(verdict.name) + ",\"frameDelay\":" + std::to_string(verdict.frame_delay) +
            ",\"frames\":" + std::to_string(verdict.frames) + ",\"gameMs\":" + std::to_string(verdict.game_ms) +
            ",\"day\":" + (verdict.day ? app::JsonString(app::link::DayName(*verdict.day)) : std::string("null")) +
            ",\"reason\":null";
  } else {
    json += ",\"score\":null,\"scene\":null,\"name\":null,\"frameDelay\":null,\"frames\":null,\"gameMs\":null,"
            "\"day\":null,\"reason\":" + app::JsonString(verdict.reason);
  }
  json += ",\"code\":" + std::to_string(verdict.code) + ",\"line\":" + app::JsonString(app::verdict::Line(verdict)) + "}";
  return json;
}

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

Session Run() {
  // As the desktop's start: what a page closed in the middle of a write left goes, then
  // what the player lacks of the shipped data is copied. Every sync of a file to the disk
  // would be a write of the whole directory to IndexedDB here; until the first picture they
  // wait for one write (the host's, right after it): nothing the player did is in the files
  // before it, and a page closed sooner only fills and unscrambles them again.
  page_hold_saves(1);
  const app::FillResult cleared = app::RemoveLeftovers(PlayerData);
  const app::FillResult filled = cleared.error.empty() ? app::FillPlayerDirectory(ShippedData, PlayerData) : cleared;
  if (!filled.error.empty()) {
    return {filled.failure_code != 0 ? filled.failure_code : app::ExitNoDataDirectory, filled.error};
  }

  pc::ResetMachine();
  fs::path data = PlayerData;
  pc::dos::SetCurrentDirectory(data);
  uint32_t seed = uint32_t(page_seed()) % pc::clock::MsPerDay;

  // A link is judged by its replay at full speed before anything is shown; watching it
  // replays it as a dropped recording is.
  std::optional<app::recording::Recording> replay;
  const OpenedLink link = TakeLink();
  if (link.game && !link.watch) {
    const app::verdict::Verdict verdict =
        link.error.empty() ? app::verdict::Verify(*link.game, {PlayerData, ShippedData, WYRMBIT_VERSION})
                           : app::verdict::Refused(app::ExitDataDiffers, link.error);
    page_verdict(VerdictJson(verdict).c_str());
    // The replay's last picture, under the verdict.
    host::web::WebHost host({});
    host.Draw();
    return {verdict.code, {}, true};
  }
  if (link.game) {
    if (!link.error.empty()) return {app::ExitDataDiffers, "the link cannot be replayed: " + link.error};
    // As its verdict did, a link of the shipped scenes plays in them.
    pc::dos::SetCurrentDirectory(ShippedData);
    if (app::link::DataSetHash(app::recording::CheckDataFiles()) == link.game->data_hash) data = ShippedData;
    pc::dos::SetCurrentDirectory(data);
    if (app::link::DataSetHash(app::recording::CheckDataFiles()) != link.game->data_hash) {
      return {app::ExitDataDiffers, "the link was made with other scenes; not replayed"};
    }
    replay.emplace();
    replay->header = {link.game->version, link.game->seed, link.game->scores, app::recording::CheckDataFiles(),
                      link.game->day};
    replay->script.events = link.game->keys;
    replay->script.end_ms = link.game->end_ms;
  }

  // The day's game: its seed, and its opening typed as a replay that hands the keyboard over.
  std::optional<int32_t> day;
  if (!link.game && page_daily()) {
    day = app::verdict::Today();
    seed = app::verdict::DailySeed(*day);
    const int scene = app::verdict::DailySceneIndex(*day, app::verdict::ShippedSceneCount(ShippedData));
    replay.emplace();
    replay->script = host::script::ParseKeyScript(app::verdict::DailyOpening(scene));
  }

  if (!replay && !day) {
    if (std::optional<std::string> text = TakeReplay()) {
      replay = app::recording::ParseRecording(*text);
      if (!replay->error.empty()) return {app::ExitDataDiffers, "the recording cannot be replayed: " + replay->error};
      const std::string difference =
          app::recording::CompareFiles(replay->header.files, app::recording::CheckDataFiles());
      if (!difference.empty()) return {app::ExitDataDiffers, "the recording: " + difference + "; not replayed"};
      const std::string warning = app::recording::VersionWarning(replay->header, WYRMBIT_VERSION);
      if (!warning.empty()) page_warn(warning.c_str());
    }
  }

  // A replay plays in a copy, so the player's own scores are never touched.
  std::unique_ptr<app::recording::ReplayDirectory> scratch;
  if (replay && !day) {
    std::string error;
    scratch = std::make_unique<app::recording::ReplayDirectory>(data, replay->header, error);
    if (!error.empty()) return {app::ExitCannotCreate, error};
    data = scratch->Path();
    pc::dos::SetCurrentDirectory(data);
    seed = replay->header.seed;
  }
  if (::chdir(data.c_str()) != 0) return {app::ExitNoDataDirectory, data.string() + ": cannot enter the data directory"};
  pc::clock::SetStartTimeOfDayMs(seed);

  std::error_code ignored;
  fs::create_directories(RecordingFile.parent_path(), ignored);
  std::string error;
  app::recording::Header header = app::recording::DescribeStart(WYRMBIT_VERSION, seed);
  header.day = day;
  std::unique_ptr<app::recording::Recorder> recorder = app::recording::Recorder::Start(RecordingFile, header, error);
  if (!recorder) page_warn(("this session is not recorded: " + error).c_str());

  // A watched link plays from its seek's frame on: the frames before go by at full speed.
  std::optional<app::web::SeekingHost> seeking;
  std::optional<host::web::WebHost> shown;
  if (link.game && link.watch) {
    page_watching(double(link.game->end_delays));
    seeking.emplace(replay->script, link.seek.value_or(0));
    host::Install(&*seeking);
  } else {
    host::web::WebOptions options;
    if (replay) options.replay = std::move(replay->script);
    shown.emplace(std::move(options));
    host::Install(&*shown);
  }
  if (recorder) recorder->Watch();

  const app::GameEnd end = app::PlayProgram();
  const Session session{end.exit_code, end.message};
  if (recorder) recorder->Finish(session.code);
  if (seeking && !seeking->Web()) shown.emplace(host::web::WebOptions{});
  if (shown) {
    shown->Draw();
  } else {
    seeking->Web()->Draw();
  }
  host::Install(nullptr);
  return session;
}

}  // namespace

int main() {
  Session session;
  try {
    session = Run();
  } catch (const std::exception& failure) {
    session = {app::ExitSoftware, std::string("internal error: ") + failure.what()};
  }
  // The quit's scrambling, say, is in IndexedDB before the page says the game has ended.
  page_hold_saves(0);
  SaveIfChanged();
  ended_code = session.code;
  if (!session.judged) page_ended(session.code, session.message.c_str());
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
  std::ifstream in(RecordingFile, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

}  // extern "C"
