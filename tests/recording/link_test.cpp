// Links: the compact form, the verdict that a replay gives, and the refusals of links that
// do not fit this program or its data.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "app/link.h"
#include "app/run_wyrmbit.h"
#include "app/verdict.h"
#include "recording/bot.h"
#include "recording/recording_support.h"
#include "support/fresh_machine.h"

namespace recording_test {
namespace {

using app::link::LinkGame;
using host::script::ScriptEvent;

ScriptEvent Key(uint64_t at_ms, uint64_t after_delays, uint8_t character, uint8_t scan = 0) {
  ScriptEvent event;
  event.key = {character, scan};
  event.at_ms = at_ms;
  event.after_delays = after_delays;
  return event;
}

bool SameGame(const LinkGame& a, const LinkGame& b) {
  if (a.keys.size() != b.keys.size()) return false;
  for (size_t i = 0; i < a.keys.size(); ++i) {
    const ScriptEvent &x = a.keys[i], &y = b.keys[i];
    if (x.kind != y.kind || x.at_ms != y.at_ms || x.after_delays != y.after_delays ||
        // As in a recording, only an extended key keeps its scan code.
        (x.kind == ScriptEvent::Kind::Key &&
         (x.key.character != y.key.character || (x.key.character == 0 && x.key.scan != y.key.scan)))) {
      return false;
    }
  }
  return a.version == b.version && a.seed == b.seed && a.data_hash == b.data_hash && a.file_tags == b.file_tags &&
         a.scores == b.scores && a.day == b.day && a.house_rules == b.house_rules && a.end_ms == b.end_ms && a.end_delays == b.end_delays &&
         a.end_code == b.end_code;
}

// Human-like typing: gaps of 60 to 900 ms, mostly arrows, one frame delay of 25 ms.
LinkGame TypedGame(size_t keys) {
  LinkGame game;
  game.version = "0.1.0";
  game.seed = 45'296'789;
  game.data_hash = 0x0123456789abcdefull;
  game.file_tags = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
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

TEST(LinkForm, EveryPartComesBackAndAnyDamageIsRefused) {
  const std::vector<uint8_t> shipped = {'K', 'A', 'L', 'O', '\r', '\n', '9'};
  LinkGame all = TypedGame(20);
  all.keys.push_back(Key(all.end_ms, all.end_delays, 'q', 16));
  all.keys.push_back(Key(all.end_ms, all.end_delays, 0, 0));  // <ext:0>
  ScriptEvent stop = Key(all.end_ms + 5, all.end_delays, 0);
  stop.kind = ScriptEvent::Kind::Break;
  all.keys.push_back(stop);
  all.end_ms += 5;
  all.end_code = 255;
  all.day = 20'812;
  all.house_rules = {true, false, true};
  LinkGame none = TypedGame(0);
  LinkGame own = TypedGame(3);
  own.scores = std::vector<uint8_t>{'A', 'N', 'N', 'A', '\r', '\n', '9', '9', '9', '9', '9'};
  all.scores = shipped;
  for (const LinkGame* game : {&all, &none, &own}) {
    const std::vector<uint8_t> bytes = app::link::EncodeCompact(*game, shipped);
    const app::link::Decoded back = app::link::DecodeCompact(bytes, shipped);
    EXPECT_EQ(back.error, "");
    EXPECT_TRUE(SameGame(back.game, *game));
    const auto text = app::link::Base64Url(app::link::Deflate(bytes));
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    const auto packed = app::link::FromBase64Url(app::link::LinkPayload("https://x.example/play/#g=" + text + "\n"));
    ASSERT_TRUE(packed);
    EXPECT_EQ(app::link::Inflate(*packed, 1 << 20), bytes);
  }
  // The shipped table is named, not carried.
  LinkGame without = all;
  without.scores.reset();
  EXPECT_EQ(app::link::EncodeCompact(all, shipped).size(), app::link::EncodeCompact(without, shipped).size());

  const std::vector<uint8_t> bytes = app::link::EncodeCompact(all, shipped);
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_NE(app::link::DecodeCompact(std::span(bytes).first(cut), shipped).error, "") << "cut at " << cut;
  }
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::vector<uint8_t> changed = bytes;
    changed[at] ^= 0x10;
    EXPECT_NE(app::link::DecodeCompact(changed, shipped).error, "") << "byte " << at;
  }
  EXPECT_FALSE(app::link::FromBase64Url("abc$"));
  EXPECT_FALSE(app::link::FromBase64Url("abcde"));
}

// A link made before links carried house rules (format 1, without their byte) was played
// under none, and still opens.
TEST(LinkForm, ALinkWithoutHouseRulesPlayedUnderNone) {
  LinkGame ruled = TypedGame(5);
  ruled.house_rules.lastScene = true;
  LinkGame plain = ruled;
  plain.house_rules = {};
  const std::vector<uint8_t> with = app::link::EncodeCompact(ruled, {});
  std::vector<uint8_t> old = app::link::EncodeCompact(plain, {});
  ASSERT_EQ(with.size(), old.size());
  const size_t rules_at = size_t(std::mismatch(with.begin(), with.end(), old.begin()).first - with.begin());
  old.erase(old.begin() + std::ptrdiff_t(rules_at));
  old[1] = 1;
  old.resize(old.size() - 4);
  const uint32_t check = uint32_t(app::recording::Fnv1a64(old));
  for (int i = 0; i < 4; ++i) old.push_back(uint8_t(check >> (8 * i)));

  const app::link::Decoded back = app::link::DecodeCompact(old, {});
  EXPECT_EQ(back.error, "");
  EXPECT_TRUE(SameGame(back.game, plain));
  // A rule this wyrmbit does not know would play another game.
  std::vector<uint8_t> unknown = with;
  unknown[rules_at] = 8;
  unknown.resize(unknown.size() - 4);
  const uint32_t unknown_check = uint32_t(app::recording::Fnv1a64(unknown));
  for (int i = 0; i < 4; ++i) unknown.push_back(uint8_t(unknown_check >> (8 * i)));
  EXPECT_EQ(app::link::DecodeCompact(unknown, {}).error, "a house rule this wyrmbit does not know");
}

TEST(LinkForm, AGameOf300KeysFitsIn2000Characters) {
  const auto text = app::link::Base64Url(app::link::Deflate(app::link::EncodeCompact(TypedGame(300), {})));
  EXPECT_LE(app::link::FragmentPrefix.size() + text.size(), 2000u);
}

class LinkTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    WriteData(data.path());
    CopyDirectory(data.path(), played.path());
    // Speed 10 ms, a game of some 3,000 frames, its name in the hall of fame, the quit.
    Bot bot("410\r 1qANNA\r4", 3'000);
    recorded = PlayAndRecord(played.path(), work.path() / "game.txt", 3'600'000, [&] { host::Install(&bot.host()); });
    host::Install(nullptr);
    score = bot.score;
    frames = pc::clock::DelayCount();
    const RunResult made = RunWyrmbit({"--link", (work.path() / "game.txt").string()});
    ASSERT_EQ(made.code, 0) << made.err;
    link = made.out.substr(0, made.out.find('\n'));
  }

  // The data shipped with the build, which a link of the shipped scenes names.
  static void CopyShippedData(const ScratchDir& into) {
    const char* build = std::getenv("WYRMBIT_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    CopyDirectory(fs::path(build) / "data", into.path());
  }

  RunResult Verify(const std::string& what, const fs::path& dir) const {
    RunOptions options;
    options.time_limit = std::chrono::seconds(30);
    return RunProgram(WYRMBIT_BINARY, {"--verify", what, "--data", dir.string()}, options);
  }

  ScratchDir data, played, work;
  Outcome recorded;
  int score = 0;
  uint64_t frames = 0;
  std::string link;
};

TEST_F(LinkTest, AGameVerifiesWithWhatItsReplayScored) {
  ASSERT_EQ(recorded.exit, 0);
  ASSERT_GT(score, 0);
  EXPECT_EQ(link.rfind("#g=", 0), 0u) << link;

  const std::string text = work.Read("game.txt");
  const app::recording::Recording parsed = app::recording::ParseRecording(text);
  ASSERT_EQ(parsed.error, "");
  const app::verdict::Verdict verdict = app::verdict::Verify(app::link::FromRecording(parsed, text),
                                                             {data.path(), {}, WYRMBIT_TEST_VERSION});
  EXPECT_TRUE(verdict.verified) << verdict.reason;
  EXPECT_EQ(verdict.score, score);
  EXPECT_EQ(verdict.name, "ANNA");
  EXPECT_EQ(verdict.scene, "CITY");
  EXPECT_EQ(verdict.frame_delay, 10);
  EXPECT_EQ(verdict.frames, frames);  // the session's only frame delays are the game's
  EXPECT_NEAR(double(verdict.game_ms), double(verdict.frames) * 10, 10);

  // The program says the same of the link and of the recording, and exits with 0.
  const std::string line = app::verdict::Line(verdict);
  EXPECT_EQ(line.rfind("Verified: " + std::to_string(score / 1000) + ",", 0), 0u) << line;
  for (const std::string& what : {link, (work.path() / "game.txt").string()}) {
    const RunResult run = Verify(what, data.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, line + "\n");
  }
}

TEST_F(LinkTest, LinksThatDoNotFitAreRefusedWithTheirReason) {
  ScratchDir other_data;
  CopyDirectory(data.path(), other_data.path());
  std::vector<uint8_t> cave(320 * 200, 0);
  other_data.Write("CAVE.PCX", Pcx(cave));

  std::string other_version = work.Read("game.txt");
  other_version.replace(other_version.find("# version: "), 11 + std::string(WYRMBIT_TEST_VERSION).size(),
                        "# version: 0.0.9");
  work.Write("other-version.txt", other_version);
  std::string other_end = work.Read("game.txt");
  other_end.replace(other_end.find("# end: exit 0"), 13, "# end: exit 255");
  work.Write("other-end.txt", other_end);
  const auto link_of = [&](const std::string& name) {
    const RunResult made = RunWyrmbit({"--link", (work.path() / name).string()});
    EXPECT_EQ(made.code, 0) << made.err;
    return made.out.substr(0, made.out.find('\n'));
  };
  // A version that would write over the verdict in a terminal, in a recording and in a link.
  const std::string spoof = "\r\x1b[2KVerified: 99,999 points";
  std::string spoof_version = work.Read("game.txt");
  spoof_version.replace(spoof_version.find("# version: "), 11 + std::string(WYRMBIT_TEST_VERSION).size(),
                        "# version: " + spoof);
  work.Write("spoof-version.txt", spoof_version);
  app::link::LinkGame spoof_game = TypedGame(40);
  spoof_game.version = spoof;
  std::string changed = link;
  changed[link.size() / 2] = changed[link.size() / 2] == 'A' ? 'B' : 'A';
  const std::string noise = "#g=" + app::link::Base64Url(app::link::Deflate(std::vector<uint8_t>(300, 'w')));

  struct Case {
    std::string what;
    const ScratchDir& dir;
    std::string reason;
  };
  const Case cases[] = {
      {link, other_data, "Not verified: made with other scenes: CAVE.PCX differs"},
      {link_of("other-version.txt"), data, "Not verified: made with wyrmbit 0.0.9, and this is wyrmbit "},
      {link.substr(0, link.size() - 12), data, "Not verified: the link is cut or damaged"},
      {changed, data, "Not verified: "},
      {noise, data, "Not verified: "},
      {"#g=" + app::link::Base64Url(app::link::Deflate(app::link::EncodeCompact(TypedGame(40), {}))), data,
       "Not verified: made with other scenes"},
      {link_of("other-end.txt"), data, "Not verified: its keys do not replay as they were recorded"},
      {"#g=" + app::link::Base64Url(app::link::Deflate(app::link::EncodeCompact(spoof_game, {}))), data,
       "Not verified: the link's contents do not hold together"},
      {(work.path() / "spoof-version.txt").string(), data, "Not verified: "},
  };
  for (const Case& c : cases) {
    const RunResult run = Verify(c.what, c.dir.path());
    EXPECT_FALSE(run.timed_out) << c.what;
    EXPECT_EQ(run.code, 65) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out.rfind(c.reason, 0), 0u) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_EQ(run.out.find_first_of("\r\x1b"), std::string::npos) << run.out;
  }
}

// A player who has added a scene of his own still verifies the links of the shipped scenes.
TEST_F(LinkTest, ALinkOfTheShippedScenesVerifiesWithScenesAdded) {
  ScratchDir mine;
  ASSERT_NO_FATAL_FAILURE(CopyShippedData(mine));
  const fs::path file = work.path() / "shipped.txt";
  const RunResult session = RunWyrmbit({"--headless", "--data", mine.path().string(), "--keys", "1 <space> 1 wait:2000 q",
                                       "--record", file.string()});
  ASSERT_EQ(session.code, 254) << session.err;
  const RunResult made = RunWyrmbit({"--link", file.string()});
  ASSERT_EQ(made.code, 0) << made.err;
  mine.Write("SCENES.DAT", mine.Read("SCENES.DAT") + "MINE\r\nMINE.PCX\r\n");
  mine.Write("MINE.PCX", Pcx(std::vector<uint8_t>(320 * 200, 0)));
  const RunResult run = Verify(made.out.substr(0, made.out.find('\n')), mine.path());
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(", the shipped scenes, "), std::string::npos) << run.out;
}

// A link carries the house rules of its session, and its replay plays under them whatever
// the player's are: under capital-q, Q leaves game over and the main menu's 4 quits; under
// no rule the same keys never leave game over, so that link's keys do not replay.
TEST_F(LinkTest, ALinkReplaysUnderTheHouseRulesItWasPlayedUnder) {
  ScratchDir mine;
  ASSERT_NO_FATAL_FAILURE(CopyShippedData(mine));
  const fs::path file = work.path() / "ruled.txt";
  const RunResult session = RunWyrmbit({"--headless", "--data", mine.path().string(), "--comforts", "capital-q", "--keys",
                                       "1 <space> 1 wait:5000 Q wait:500 4", "--record", file.string()});
  ASSERT_EQ(session.code, 0) << session.err;
  std::string without = work.Read("ruled.txt");
  const size_t rule_line = without.find("# house-rules: capital-q\n");
  ASSERT_NE(rule_line, std::string::npos) << without;
  work.Write("unruled.txt", without.erase(rule_line, std::string_view("# house-rules: capital-q\n").size()));

  const auto verdict_of = [&](const std::string& name) {
    const RunResult made = RunWyrmbit({"--link", (work.path() / name).string()});
    EXPECT_EQ(made.code, 0) << made.err;
    return Verify(made.out.substr(0, made.out.find('\n')), mine.path());
  };
  const RunResult ruled = verdict_of("ruled.txt");
  EXPECT_EQ(ruled.code, 0) << ruled.out << ruled.err;
  EXPECT_NE(ruled.out.find(", house rules: capital-q, the shipped scenes, "), std::string::npos) << ruled.out;
  const RunResult unruled = verdict_of("unruled.txt");
  EXPECT_EQ(unruled.code, 65) << unruled.out;
  EXPECT_EQ(unruled.out.rfind("Not verified: its keys do not replay as they were recorded", 0), 0u) << unruled.out;
}

// The game seeds its random numbers as the main menu opens, from the time of day: how long
// a player took over the speed question and the title moves every food dot. The day's
// opening is typed at once, so the food of the day's game is the same for whoever plays it.
TEST_F(LinkTest, TheDaysFoodDoesNotHangOnWhenThePlayerTyped) {
  const auto food = [&](std::vector<std::string> args) {
    ScratchDir dir, dump;
    CopyDirectory(data.path(), dir.path());
    args.insert(args.end(), {"--headless", "--data", dir.path().string(), "--dump", dump.path().string()});
    const RunResult run = RunWyrmbit(args);
    EXPECT_EQ(run.code, 254) << run.err;
    const std::string play = PlayFieldsOf(dump.Read("state.json"));
    return play.substr(play.find("foodX="), play.find("totalScore=") - play.find("foodX="));
  };
  const std::string early = food({"--seed", "5000", "--keys", "1 wait:300 <space> 1", "--max-ms", "3000"});
  const std::string late = food({"--seed", "5000", "--keys", "1 wait:900 <space> 1", "--max-ms", "3600"});
  EXPECT_NE(early, late);
  EXPECT_NE(early.find("foodPresent=1"), std::string::npos) << early;
  // The day's game, steered apart only after the first dot is down.
  const std::string one = food({"--daily", "--keys", "wait:2700 <down>", "--max-ms", "2500"});
  const std::string other = food({"--daily", "--keys", "wait:2600 <up>", "--max-ms", "2500"});
  EXPECT_EQ(one, other);
  EXPECT_NE(one.find("foodPresent=1"), std::string::npos) << one;
}

}  // namespace
}  // namespace recording_test
