// The recording file: what the recorder writes, what the reader takes back, and what the
// data check sees.
#include <gtest/gtest.h>

#include "app/recording.h"
#include "hosts/headless/headless_host.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "recording/recording_support.h"
#include "support/fresh_machine.h"
#include "support/scratch_dir.h"

namespace recording_test {
namespace {

using app::recording::FileCheck;
using app::recording::Header;
using pc::keyboard::Key;

// Each test starts with an empty data directory as the program's current directory and keeps its
// recordings in work, so a recording never lies among the data files being checked.
class RecordingFormatTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    // CheckDataFiles takes no path. It sees what the tests write to data only because the current
    // directory points there.
    pc::dos::SetCurrentDirectory(data.path());
  }
  ScratchDir data;
  ScratchDir work;
};

// Every kind of key the game can get, with its stamp: each comes back as the same key, at
// the same time and in the same frame.
TEST_F(RecordingFormatTest, KeysComeBackAsTheyWentIn) {
  // at_ms is the clock's time and delays the number of frame delays done by then. Both may repeat
  // but never fall from one key to the next, since the test only moves the clock forward.
  struct Stamped {
    Key key;
    uint64_t at_ms;
    uint64_t delays;
  };
  // The stamps differ in one part at a time: three keys share 250 ms but have 0, 1 and 2 delays,
  // and later ones share 10 delays at different times. Among the characters are those with a
  // meaning in a key script (#, <, the quote and the space), control characters, one above 127,
  // and extended keys, whose character is 0.
  const std::vector<Stamped> keys = {
      {{'1', 2}, 0, 0},       {{'q', 16}, 0, 0},      {{13, 28}, 250, 0},    {{0, 72}, 250, 1},
      {{0, 80}, 250, 2},      {{0, 75}, 400, 9},      {{0, 77}, 400, 9},     {{0, 59}, 401, 10},
      {{0, 68}, 402, 10},     {{0, 113}, 403, 10},    {{0, 30}, 404, 10},    {{'#', 4}, 500, 11},
      {{'<', 51}, 500, 11},   {{'"', 40}, 500, 11},   {{' ', 57}, 501, 12},  {{8, 14}, 502, 12},
      {{27, 1}, 503, 12},     {{9, 15}, 504, 12},     {{0x84, 0}, 505, 12},  {{1, 30}, 506, 12},
      {{127, 14}, 507, 12},   {{'~', 41}, 90000, 13}, {{'\\', 43}, 90000, 13},
  };
  // The score bytes include 0, 0xFF and a line end, which would not survive as plain text in a
  // file of lines. The second file has a space in its name and is missing, so its size and hash
  // are 0.
  Header header{"9.9.9", 4321, std::vector<uint8_t>{'K', 0, 0xFF, '\r', '\n'},
                {{"SCENES.DAT", true, 12, 0x0123456789abcdefull}, {"MY SCENE.PCX", false, 0, 0}}, {}, std::nullopt};
  header.house_rules.pushDown = true;
  header.house_rules.capitalQ = true;
  std::string error;
  const fs::path file = work.path() / "rec.txt";
  auto recorder = app::recording::Recorder::Start(file, header, error);
  ASSERT_TRUE(recorder) << error;
  // KeyEntered is given the time but not the delay count, so the clock's own count must reach
  // key.delays before the call. Delay(0) raises that count; AdvanceTo then sets the time.
  for (const Stamped& key : keys) {
    while (pc::clock::DelayCount() < key.delays) pc::clock::Delay(0);
    pc::clock::AdvanceTo(key.at_ms);
    recorder->KeyEntered(key.key, key.at_ms);
  }
  recorder->BreakRaised(90001);
  // Written as it goes: everything so far is in the file before the session has ended.
  const std::string so_far = work.Read("rec.txt");
  // The break was raised at 90001 with no delay since the last key, so it carries that key's
  // count, 13.
  EXPECT_NE(so_far.find("<ctrl-break>  # t=90001 d=13\n"), std::string::npos) << so_far;
  // Finish gets only the exit code, so the end time has to come from the clock: 95000, which is
  // 3999 ms after the break.
  pc::clock::AdvanceTo(95000);
  recorder->Finish(255);

  const app::recording::Recording read = app::recording::ParseRecording(work.Read("rec.txt"));
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.header.version, "9.9.9");
  EXPECT_EQ(read.header.seed, 4321u);
  EXPECT_EQ(read.header.scores, header.scores);
  EXPECT_EQ(read.header.files, header.files);
  EXPECT_EQ(read.header.house_rules, header.house_rules);
  EXPECT_NE(work.Read("rec.txt").find("\n# house-rules: push-down,capital-q\n"), std::string::npos);
  ASSERT_EQ(read.script.events.size(), keys.size() + 1);
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& event = read.script.events[i];
    SCOPED_TRACE("key " + std::to_string(i));
    EXPECT_EQ(event.kind, host::script::ScriptEvent::Kind::Key);
    EXPECT_EQ(event.key.character, keys[i].key.character);
    // The scan code reaches the game only after a character 0.
    if (keys[i].key.character == 0) {
      EXPECT_EQ(event.key.scan, keys[i].key.scan);
    }
    EXPECT_EQ(event.at_ms, keys[i].at_ms);
    EXPECT_EQ(event.after_delays, keys[i].delays);
  }
  EXPECT_EQ(read.script.events.back().kind, host::script::ScriptEvent::Kind::Break);
  EXPECT_EQ(read.script.events.back().at_ms, 90001u);
  // The last wait runs to the end, so a replay that ends at a key wait ends at this time.
  EXPECT_EQ(read.script.end_ms, 95000u);

  // The same file is a key script as it stands.
  const host::script::ParsedScript plain = host::script::ParseKeyScript(work.Read("rec.txt"));
  // The header lines and the t= d= notes start with #, a comment in a key script, so only keys and
  // waits are left to parse. A typed # must therefore be written in a form that does not start a
  // comment.
  ASSERT_EQ(plain.error, "");
  EXPECT_EQ(plain.events.size(), keys.size() + 1);
  EXPECT_EQ(plain.end_ms, 95000u);
}

// No score file is a state of its own, nullopt, and not a table of zero bytes. The session also
// has no keys, so an empty script must be accepted.
TEST_F(RecordingFormatTest, NoScoreFileIsRecordedAsNone) {
  std::string error;
  auto recorder = app::recording::Recorder::Start(work.path() / "rec.txt", Header{"1", 0, std::nullopt, {}, {}, std::nullopt}, error);
  ASSERT_TRUE(recorder) << error;
  recorder->Finish(2);
  const auto read = app::recording::ParseRecording(work.Read("rec.txt"));
  ASSERT_EQ(read.error, "");
  EXPECT_FALSE(read.header.scores.has_value());
  EXPECT_TRUE(read.script.events.empty());
  // The original way to play writes no rules line, as recordings made before rules had none.
  EXPECT_EQ(work.Read("rec.txt").find("house-rules"), std::string::npos);
  EXPECT_EQ(read.header.house_rules, scores::HouseRules{});
}

TEST_F(RecordingFormatTest, AFileThatCannotBeWrittenIsReported) {
  std::string error;
  // Start does not create missing parent directories: it returns nothing and puts the reason in
  // error.
  EXPECT_FALSE(app::recording::Recorder::Start(work.path() / "no" / "such" / "rec.txt", Header{}, error));
  EXPECT_NE(error.find("rec.txt: cannot be written"), std::string::npos) << error;
}

TEST_F(RecordingFormatTest, BrokenRecordingsAreRefusedWithTheReason) {
  // A complete, valid header whose two score bytes match their stated count. A case built on it
  // can fail only through its key lines.
  const std::string head =
      "# wyrmbit recording 1\n# version: 0.1.0\n# seed: 77\n# scores: 2 bytes\n# scores-hex: 0d0a\n"
      "# file: CITY.PCX 10 fnv1a64:00000000000000ff\n# keys:\n";
  // reason need only occur somewhere in the error. In the case with two noted keys, the waits add
  // up to 5 + 9 = 14 ms while the second note says 10, so waits and notes must agree. The doubled
  // comma leaves an empty rule name, which is refused and not skipped.
  struct Case {
    std::string text;
    std::string reason;
  } cases[] = {
      {"1 2 3\n", "not a wyrmbit recording"},
      {"# wyrmbit recording 2\n# keys:\n", "format 2"},
      {"# wyrmbit recording 1\n# version: 1\n# seed: 5\n", "no \"# keys:\" line"},
      {"# wyrmbit recording 1\n# version: 1\n# scores: none\n# keys:\n", "lacks its version, seed or scores"},
      {"# wyrmbit recording 1\n# version: 1\n# seed: 86400000\n# scores: none\n# keys:\n", "seed"},
      {"# wyrmbit recording 1\n# version: 1\n# seed: 1\n# scores: 3 bytes\n# scores-hex: 0d0a\n# keys:\n",
       "holds 2 bytes, not the 3"},
      {"# wyrmbit recording 1\n# version: 1\n# seed: 1\n# scores: none\n# file: CITY.PCX 10 crc:5\n# keys:\n",
       "file needs"},
      {head + "wait:5 1  # t=5 d=0\n2\n", "2 keys have 1 t= d= notes"},
      {head + "wait:5 1  # t=5 d=0\nwait:9 2  # t=10 d=0\n", "key 2 comes at 14 ms by its waits but its note says t=10"},
      {head + "wait:5 <entr>  # t=5 d=0\n", "unknown key name <entr>"},
      {"# wyrmbit recording 1\n# version: 1\n# seed: 1\n# scores: none\n# house-rules: push-down,fly\n# keys:\n",
       "a house rule this wyrmbit does not know: \"fly\""},
      {"# wyrmbit recording 1\n# version: 1\n# seed: 1\n# scores: none\n# house-rules: push-down,,capital-q\n# keys:\n",
       "a house rule this wyrmbit does not know: \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = app::recording::ParseRecording(c.text);
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
  }
  // Shows that the shared header is accepted, so the refusals above come from what follows it. The
  // note's d=3 needs no counterpart in the waits, which account only for t.
  const auto good = app::recording::ParseRecording(head + "wait:5 \"#\"  # t=5 d=3\n");
  EXPECT_EQ(good.error, "");
}

// The pictures kept scrambled at rest count in their plain form; the scene pictures are
// those SCENES.DAT names, cut to the twelve characters the scene list keeps.
TEST_F(RecordingFormatTest, DataCheckSeesPlainFormsAndTheScenesPictures) {
  const std::string title = Pcx(Pattern(9));
  data.Write("WYRMBIT.DAT", title);
  // Lines alternate between a scene's name and its picture, and may end in CR LF, LF or CR alone.
  // BEACHES.PCXLONG is cut to BEACHES.PCXL, scene C has an empty picture line, and the 0x1A byte
  // ends the text, so GONE.PCX is never reached.
  data.Write("SCENES.DAT", "A\r\nFOREST.PCX\nBEACHES\rBEACHES.PCXLONG\r\nC\n\nD\r\nforest.pcx\x1aZ\r\nGONE.PCX\r\n");
  data.Write("BEACHES.PCXL", "x");
  data.Write("Forest.pcx", "tree");
  const std::vector<FileCheck> plain = app::recording::CheckDataFiles();

  std::vector<std::string> names;
  for (const FileCheck& file : plain) names.push_back(file.name);
  // The fixed files come first, whether present or not, then the scenes' pictures in list order.
  // C's empty name is left out, while FOREST.PCX and forest.pcx both stay because names are
  // compared with their case.
  EXPECT_EQ(names, (std::vector<std::string>{"SCENES.DAT", "WYRMBIT.DAT", "MMENU.DAT", "QT.DAT", "CITY.PCX",
                                             "FOREST.PCX", "BEACHES.PCXL", "forest.pcx"}));
  EXPECT_TRUE(plain[1].present);
  EXPECT_EQ(plain[1].size, title.size());
  EXPECT_FALSE(plain[2].present);
  EXPECT_TRUE(plain[5].present);  // found ignoring case, as the game finds it
  EXPECT_EQ(plain[5].size, 4u);

  data.Write("WYRMBIT.DAT", Scrambled(title));
  // Equality covers size and hash too, so both must be taken after unscrambling.
  EXPECT_EQ(app::recording::CheckDataFiles(), plain);
  EXPECT_EQ(app::recording::CompareFiles(plain, app::recording::CheckDataFiles()), "");

  // A scene picture that is not kept scrambled counts as it is.
  data.Write("Forest.pcx", Scrambled("tree"));
  // Two entries, FOREST.PCX and forest.pcx, lead to this one changed file; the comparison reports
  // the first.
  const std::string difference = app::recording::CompareFiles(plain, app::recording::CheckDataFiles());
  EXPECT_EQ(difference.rfind("FOREST.PCX differs from the recording's: recorded 4 bytes, fnv1a64 ", 0), 0u)
      << difference;
}

// Files are matched by name, not position: with CITY.PCX gone, OLD.PCX moves up a place, yet
// CITY.PCX is the one reported missing. A file recorded as missing that now exists also counts as
// a difference, as does one the recording never listed.
TEST_F(RecordingFormatTest, ComparisonNamesTheFirstFileThatDiffers) {
  const std::vector<FileCheck> recorded = {{"SCENES.DAT", true, 5, 1}, {"CITY.PCX", true, 9, 2}, {"OLD.PCX", false, 0, 0}};
  struct Case {
    std::vector<FileCheck> here;
    std::string difference;
  } cases[] = {
      {recorded, ""},
      {{{"SCENES.DAT", true, 5, 1}, {"CITY.PCX", true, 9, 3}, {"OLD.PCX", false, 0, 0}},
       "CITY.PCX differs from the recording's: recorded 9 bytes, fnv1a64 0000000000000002, here 9 bytes, fnv1a64 "
       "0000000000000003"},
      {{{"SCENES.DAT", true, 5, 1}, {"OLD.PCX", false, 0, 0}},
       "CITY.PCX differs from the recording's: recorded 9 bytes, fnv1a64 0000000000000002, here missing"},
      {{{"SCENES.DAT", true, 5, 1}, {"CITY.PCX", true, 9, 2}, {"OLD.PCX", true, 1, 1}},
       "OLD.PCX differs from the recording's: recorded missing, here 1 bytes, fnv1a64 0000000000000001"},
      {{{"SCENES.DAT", true, 5, 1}, {"CITY.PCX", true, 9, 2}, {"OLD.PCX", false, 0, 0}, {"NEW.PCX", true, 1, 1}},
       "NEW.PCX is here but the recording does not know it"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::recording::CompareFiles(recorded, c.here), c.difference);
}

// These hashes are stored in recordings, so a changed result would make unchanged data files look
// different. Empty input gives back the starting value, since no byte is mixed in.
TEST(Fnv1a64Test, KnownValues) {
  EXPECT_EQ(app::recording::Fnv1a64({}), 0xcbf29ce484222325ull);
  const std::string a = "a";
  // The length is passed explicitly, so the string's terminating zero is not hashed.
  EXPECT_EQ(app::recording::Fnv1a64({reinterpret_cast<const uint8_t*>(a.data()), 1}), 0xaf63dc4c8601ec8cull);
  const std::string foobar = "foobar";
  EXPECT_EQ(app::recording::Fnv1a64({reinterpret_cast<const uint8_t*>(foobar.data()), 6}), 0x85944171f73967e8ull);
}

}  // namespace
}  // namespace recording_test
