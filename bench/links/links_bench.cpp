// Links: how long a link's verdict takes (the replay of a 30-minute game at full speed,
// headless, in-process) beside the anchor of replaying it in real time, and how long the
// links of typed games of 50, 300 and 1,000 keys are. Run from the build tree, with the
// shipped data beside the program (build/data):
//
//   links_bench DATA_DIR [LINK_FILE]
//
// LINK_FILE, when given, receives the 30-minute game's link, for the page's benchmark
// (bench/web) to open in the browser. It checks nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/link.h"
#include "app/verdict.h"
#include "pc/dos.h"
#include "pc/reset.h"

namespace {

namespace fs = std::filesystem;
using host::script::ScriptEvent;

ScriptEvent Key(uint64_t at_ms, uint64_t after_delays, uint8_t character, uint8_t scan = 0) {
  ScriptEvent event;
  event.key = {character, scan};
  event.at_ms = at_ms;
  event.after_delays = after_delays;
  return event;
}

// The clock after frames frames of a game at 25 ms that began at clock 0: every 50,000
// frames the delay drops by 10 ms.
uint64_t ClockAt(uint64_t frames) {
  uint64_t ms = 0;
  for (uint64_t delay = 25, left = frames; left > 0 && delay > 0; delay -= 10) {
    const uint64_t these = std::min<uint64_t>(left, 50'000);
    ms += these * delay;
    left -= these;
  }
  return ms;
}

// Speed 1, the title, play; then the worm goes round a small loop in the street it starts
// in, a turn every side frames, for as many frames as 30 minutes of game time take.
app::link::LinkGame LoopGame(const std::vector<app::recording::FileCheck>& files, uint64_t game_ms) {
  app::link::LinkGame game;
  game.version = WYRMBIT_VERSION;
  game.data_hash = app::link::DataSetHash(files);
  for (const auto& file : files) game.file_tags.push_back(app::link::FileTag(file));
  game.keys = {Key(0, 0, '1'), Key(0, 0, ' '), Key(0, 0, '1')};
  static constexpr uint8_t turns[] = {80, 75, 72, 77};  // down, left, up, right
  static constexpr uint64_t sides[] = {4, 12, 4, 12};
  uint64_t frame = 8;
  for (size_t turn = 0; ClockAt(frame) < game_ms; ++turn) {
    game.keys.push_back(Key(ClockAt(frame), frame, 0, turns[turn % 4]));
    frame += sides[turn % 4];
  }
  game.end_ms = game.keys.back().at_ms;
  game.end_delays = game.keys.back().after_delays;
  game.end_code = 254;
  return game;
}

// Human typing: gaps of 60 to 900 ms, arrows, at 25 ms a frame.
app::link::LinkGame TypedGame(size_t keys) {
  app::link::LinkGame game;
  game.version = WYRMBIT_VERSION;
  game.seed = 45'296'789;
  game.data_hash = 0x0123456789abcdefull;
  game.file_tags.assign(16, 0x1234);
  uint64_t t = 0;
  uint32_t random = 12345;
  static constexpr uint8_t arrows[] = {72, 77, 80, 75};
  for (size_t i = 0; i < keys; ++i) {
    random = random * 1103515245u + 12345u;
    t += 60 + (random >> 8) % 840;
    game.keys.push_back(Key(t, t / 25, 0, arrows[(random >> 20) % 4]));
  }
  game.end_ms = t + 4000;
  game.end_delays = game.end_ms / 25;
  return game;
}

std::string LinkText(const app::link::LinkGame& game) {
  return std::string(app::link::FragmentPrefix) +
         app::link::Base64Url(app::link::Deflate(app::link::EncodeCompact(game, {})));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: links_bench DATA_DIR [LINK_FILE]\n");
    return 64;
  }
  const fs::path data = fs::absolute(argv[1]);
  pc::ResetMachine();
  pc::dos::SetCurrentDirectory(data);
  app::link::LinkGame game = LoopGame(app::recording::CheckDataFiles(), 30 * 60 * 1000);
  std::ifstream scores(data / "SCORES.DAT", std::ios::binary);
  game.scores.emplace(std::istreambuf_iterator<char>(scores), std::istreambuf_iterator<char>());

  using Clock = std::chrono::steady_clock;
  std::vector<double> times;
  app::verdict::Verdict verdict;
  for (int run = 0; run < 5; ++run) {
    const auto started = Clock::now();
    verdict = app::verdict::Verify(game, {data, data, WYRMBIT_VERSION});
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
  }
  std::sort(times.begin(), times.end());
  std::printf("verify a %.1f-minute game (%llu frames, %zu keys): median %.1f ms of 5 (%s)\n",
              double(verdict.game_ms) / 60000.0, static_cast<unsigned long long>(verdict.frames), game.keys.size(),
              times[2], app::verdict::Line(verdict).c_str());
  std::printf("anchor: replaying it in real time takes %.1f minutes\n", double(verdict.game_ms) / 60000.0);
  for (size_t keys : {size_t(50), size_t(300), size_t(1000)}) {
    std::printf("link of a typed game of %zu keys: %zu characters\n", keys, LinkText(TypedGame(keys)).size());
  }
  if (argc > 2) std::ofstream(argv[2]) << LinkText(game) << '\n';
  std::printf("its link: %zu characters\n", LinkText(game).size());
  return verdict.verified ? 0 : 1;
}
