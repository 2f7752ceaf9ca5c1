#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <random>
#include <string>
#include <vector>

#include "files/data_forms.h"
#include "files/scrambler.h"
#include "game/data_files.h"
#include "pc/dos.h"
#include "pc/process.h"
#include "runtime/numbers.h"
#include "scores/high_scores.h"
#include "support/fresh_machine.h"
#include "support/scratch_dir.h"

namespace game_test {
namespace {

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The file as the scrambler leaves it.
std::string Toggled(std::string text) {
  files::ToggleBytes(text, files::ScrambleKey());
  return text;
}

std::string ScoreFile(std::string_view scoreLine = "450") {
  std::string text;
  for (int i = 0; i < 18; ++i) text += "ANNA\r\n" + std::string(scoreLine) + "\r\nCITY\r\n";
  return text;
}

TEST(DataFileForm, PicturesArePlainByTheirFirstTwoBytes) {
  EXPECT_TRUE(game::IsPlainPicture(Bytes("\x0A\x05rest")));
  EXPECT_TRUE(game::IsPlainPicture(Bytes("\x0A\xFF")));
  EXPECT_FALSE(game::IsPlainPicture(Bytes("\x0A\x04")));
  EXPECT_FALSE(game::IsPlainPicture(Bytes("\x01\x05")));
  EXPECT_FALSE(game::IsPlainPicture(Bytes("\x0A")));
  EXPECT_FALSE(game::IsPlainPicture(Bytes(Toggled("\x0A\x05rest"))));
}

TEST(DataFileForm, ScoreFilesArePlainWhenTheyReadAsTheTable) {
  struct Case {
    std::string text;
    bool plain;
  };
  const std::vector<Case> cases = {
      {"", true},
      {ScoreFile(), true},
      {ScoreFile("-7"), true},
      {ScoreFile("  42"), true},
      {ScoreFile("42 "), true},
      {ScoreFile("$1F"), true},
      {"ANNA\n450\nCITY\n", true},
      {"\xC4ke\r\n450\r\nCITY", true},  // a cp437 name, and no line end after the last line
      {"ANNA\r\n450\r\n\x1A\x01\x02garbage", true},  // nothing after a byte 26 counts
      {ScoreFile("45x"), false},
      {"ANNA\r450\rCITY\r", true},  // lone carriage returns end lines, as the game reads them
      {"AN\x01NA\r\n450\r\n", false},
      {"just one line", false},
      {Toggled(ScoreFile()), false},
  };
  for (const Case& c : cases) EXPECT_EQ(game::IsPlainScoreFile(Bytes(c.text)), c.plain) << c.text;
}

// A table as the game writes it: names of any bytes the name entry takes, any scores,
// scene names of any bytes a scene list can hold.
std::string RandomTable(std::mt19937& random) {
  const auto text = [&](std::size_t longest) {
    std::string out(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
    for (char& c : out) c = char(std::uniform_int_distribution<int>(32, 255)(random));
    return out;
  };
  std::string table;
  for (int i = 0; i < 18; ++i) {
    const auto score = int16_t(std::uniform_int_distribution<int>(-32768, 32767)(random));
    table += text(15) + "\r\n" + runtime::IntegerToText(score) + "\r\n" + text(8) + "\r\n";
  }
  return table;
}

bool JudgedPlain(std::string_view bytes) {
  return game::IsPlainDataFile("SCORES.DAT", Bytes(bytes), files::ScrambleKey());
}

TEST(DataFileForm, EveryTableAndEveryCutOfItIsJudgedByItsRightReading) {
  // Whatever was cut off, the entries before the cut are read again as they were. Only a
  // cut inside the first entry can read as a table either way, and then no entry is whole.
  std::mt19937 random(20261222);
  for (int round = 0; round < 300; ++round) {
    const std::string table = RandomTable(random);
    const std::string scrambled = Toggled(table);
    const std::size_t firstEntry = [&] {
      std::size_t at = 0;
      for (int line = 0; line < 3; ++line) at = table.find("\r\n", at) + 2;
      return at;
    }();
    for (std::size_t cut = 0; cut <= table.size(); ++cut) {
      const std::string_view plain = std::string_view(table).substr(0, cut);
      const std::string_view toggled = std::string_view(scrambled).substr(0, cut);
      const bool eitherWay = game::ReadAsTable(Bytes(plain)).whole && game::ReadAsTable(Bytes(toggled)).whole;
      if (cut < firstEntry && eitherWay) continue;
      ASSERT_TRUE(JudgedPlain(plain)) << "cut " << cut << " of " << testing::PrintToString(table);
      ASSERT_FALSE(JudgedPlain(toggled)) << "cut " << cut << " of " << testing::PrintToString(table);
    }
  }
}

TEST(DataFileForm, TablesThatOnceFooledTheTest) {
  // A first name whose scrambled form holds line ends and a byte 26, and a table cut right
  // after a carriage return.
  const std::string odd = "XXXXsxw\r\n450\r\nCITY\r\n" + ScoreFile().substr(16);
  EXPECT_FALSE(JudgedPlain(Toggled(odd)));
  EXPECT_TRUE(JudgedPlain(odd));
  const std::string table = ScoreFile();
  for (std::size_t cut = table.find('\r') + 1; cut < table.size(); cut = table.find('\r', cut) + 1) {
    EXPECT_FALSE(JudgedPlain(Toggled(table.substr(0, cut)))) << cut;
    EXPECT_TRUE(JudgedPlain(table.substr(0, cut))) << cut;
    if (table.find('\r', cut) == std::string::npos) break;
  }
  // A table whose lines end in a lone carriage return, as some editors save it, is read by
  // the game as any other: unscrambling it would put garbage in its place.
  std::string carriageReturns = table;
  for (std::size_t at = 0; (at = carriageReturns.find("\r\n", at)) != std::string::npos;) carriageReturns.erase(at + 1, 1);
  EXPECT_TRUE(JudgedPlain(carriageReturns));
  EXPECT_FALSE(JudgedPlain(Toggled(carriageReturns)));
}

class DataFiles : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    pc::dos::SetCurrentDirectory(dir.path());
  }
  ScratchDir dir;
};

TEST_F(DataFiles, StartUpUnscramblesOnlyWhatIsScrambled) {
  const std::string picture = "\x0A\x05 a picture";
  const std::string table = ScoreFile();
  dir.Write("WYRMBIT.DAT", Toggled(picture));
  dir.Write("MMENU.DAT", picture);  // left plain by an earlier "File error!"
  dir.Write("QT.DAT", "\x02\x03 neither form");
  dir.Write("SCORES.DAT", Toggled(table));
  for (const char* name : {"WYRMBIT.DAT", "MMENU.DAT", "QT.DAT", "SCORES.DAT", "GONE.DAT"}) {
    game::UnscrambleIfScrambled(name, files::ScrambleKey());
  }
  EXPECT_EQ(dir.Read("WYRMBIT.DAT"), picture);
  EXPECT_EQ(dir.Read("MMENU.DAT"), picture);
  EXPECT_EQ(dir.Read("QT.DAT"), "\x02\x03 neither form");
  EXPECT_EQ(dir.Read("SCORES.DAT"), table);
  EXPECT_FALSE(dir.Exists("GONE.DAT"));

  // The quit scrambles what is plain and nothing else; the next start brings it back.
  dir.Write("QT.DAT", Toggled(picture));
  for (const char* name : {"WYRMBIT.DAT", "QT.DAT", "SCORES.DAT", "GONE.DAT"}) {
    game::ScrambleIfPlain(name, files::ScrambleKey());
  }
  EXPECT_EQ(dir.Read("WYRMBIT.DAT"), Toggled(picture));
  EXPECT_EQ(dir.Read("QT.DAT"), Toggled(picture));
  EXPECT_EQ(dir.Read("SCORES.DAT"), Toggled(table));
  EXPECT_FALSE(dir.Exists("GONE.DAT"));
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

struct Fault {
  const char* what;
  void (*arrange)();
  uint16_t code;
};

// Faults of the disk and the system, each acted out through the DOS layer's seam.
const Fault StepFaults[] = {
    {"a refused open", [] { pc::dos::InjectFault(pc::dos::Fault::Open, 5); }, 5},
    {"a read fault", [] { pc::dos::InjectFault(pc::dos::Fault::Read, 30); }, 30},
    {"no room for the work file", [] { pc::dos::SetDiskSpaceLimit(100); }, 101},
    {"a work file that cannot be made", [] { pc::dos::InjectFault(pc::dos::Fault::Create, 5); }, 5},
    {"a failed close of the work file", [] { pc::dos::InjectFault(pc::dos::Fault::Close, 29, 2); }, 29},
    {"a failed rename", [] { pc::dos::InjectFault(pc::dos::Fault::Replace, 5); }, 5},
    {"a read-only file", [] { pc::dos::SetAttributes("SCORES.DAT", 0x01); }, 5},
};

class DataFileFaults : public DataFiles {
 protected:
  void Fresh() {
    StartAfresh();
    pc::dos::SetCurrentDirectory(dir.path());
    std::filesystem::permissions(dir.path() / "SCORES.DAT", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // A table the game already knows, as after any start but the first: the fault meets the
    // table's own step, not the writing of what is known.
    files::FileDigest plain;
    const std::string table = ScoreFile();
    plain.Add(std::span(reinterpret_cast<const uint8_t*>(table.data()), table.size()));
    files::KnowPlainForm("SCORES.DAT", plain);
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

TEST_F(DataFileFaults, AStartThatCannotUnscrambleStopsWithTheCodeAndTouchesNothing) {
  const std::string scrambled = Toggled(ScoreFile());
  for (const Fault& fault : StepFaults) {
    SCOPED_TRACE(fault.what);
    dir.Write("SCORES.DAT", scrambled);
    Fresh();
    fault.arrange();
    try {
      game::UnscrambleIfScrambled("SCORES.DAT", files::ScrambleKey());
      ADD_FAILURE() << "the start went on";
    } catch (const pc::ProcessEnd& end) {
      EXPECT_EQ(end.code, fault.code);
      EXPECT_NE(end.message.find((dir.path() / "SCORES.DAT").string()), std::string::npos) << end.message;
    }
    EXPECT_EQ(dir.Read("SCORES.DAT"), scrambled);
    EXPECT_EQ(Entries(), std::vector<std::string>{"SCORES.DAT"});
  }
}

TEST_F(DataFileFaults, AQuitThatCannotScrambleSaysWhyAndLeavesTheFilePlain) {
  const std::string table = ScoreFile();
  for (const Fault& fault : StepFaults) {
    SCOPED_TRACE(fault.what);
    dir.Write("SCORES.DAT", table);
    Fresh();
    fault.arrange();
    EXPECT_EQ(game::ScrambleIfPlain("SCORES.DAT", files::ScrambleKey()), fault.code);
    EXPECT_EQ(dir.Read("SCORES.DAT"), table);
    EXPECT_EQ(Entries(), std::vector<std::string>{"SCORES.DAT"});
  }
}

TEST_F(DataFileFaults, DataFilesThatAreNotFilesAreRefusedAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "a FIFO and /dev/zero are POSIX's";
#else
  ASSERT_EQ(::mkfifo((dir.path() / "SCORES.DAT").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "QT.DAT");
  for (const char* name : {"SCORES.DAT", "QT.DAT"}) {
    SCOPED_TRACE(name);
    Fresh();
    try {
      game::UnscrambleIfScrambled(name, files::ScrambleKey());
      ADD_FAILURE() << "the start went on";
    } catch (const pc::ProcessEnd& end) {
      EXPECT_EQ(end.code, 5);
      EXPECT_NE(end.message.find(name), std::string::npos) << end.message;
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "SCORES.DAT"));
#endif
}

}  // namespace
}  // namespace game_test

namespace game_test {
namespace {

// A first name whose scrambled bytes read as a whole entry, "A", an empty score, "A",
// found from the key; each byte is one the name entry takes.
std::string NameThatScramblesToAnEntry() {
  const std::string_view key = files::ScrambleKey();
  const std::string_view wanted[] = {"ABCDEFGH", "\n\r", "\n\r", "ABCDEFGH", "\n\r"};
  std::string name;
  for (std::size_t i = 0; i < std::size(wanted); ++i) {
    const auto stream = uint8_t(i == 0 ? key.size() : uint8_t(key[(i - 1) % key.size()]));
    for (const char c : wanted[i]) {
      if (uint8_t(c ^ stream) >= ' ') {
        name += char(c ^ stream);
        break;
      }
    }
    if (name.size() != i + 1) ADD_FAILURE() << "no such name under this key";
  }
  return name;
}

class KnownForms : public DataFiles {
 protected:
  // A start of the game, as a new process makes it.
  std::string Start() {
    StartAfresh();
    pc::dos::SetCurrentDirectory(dir.path());
    game::LoadKnownForms();
    game::UnscrambleIfScrambled("SCORES.DAT", files::ScrambleKey());
    return dir.Read("SCORES.DAT");
  }
  // A game's save of these entries over the table there is now.
  std::string Save(const std::vector<scores::HighScoreEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) scores::HighScoreTable[i] = entries[i];
    scores::SaveHighScores();
    return dir.Read("SCORES.DAT");
  }
};

std::vector<scores::HighScoreEntry> RandomEntries(std::mt19937& random) {
  // Names as the name entry takes them; scene names of any byte a scene list can hold.
  const auto text = [&](std::size_t longest, int lowest) {
    std::string out(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
    for (char& c : out) {
      do c = char(std::uniform_int_distribution<int>(lowest, 255)(random));
      while (c == '\r' || c == '\n');
    }
    return out;
  };
  std::vector<scores::HighScoreEntry> entries(18);
  for (auto& entry : entries) {
    entry.name.Assign(text(15, 32));
    entry.score = int16_t(std::uniform_int_distribution<int>(-32768, 32767)(random));
    entry.sceneName.Assign(text(8, 1));
  }
  return entries;
}

TEST_F(KnownForms, EveryTableTheGameSavesIsReadRightInEveryStateAKillCanLeave) {
  std::mt19937 random(20270102);
  std::vector<std::vector<scores::HighScoreEntry>> tables;
  for (int i = 0; i < 40; ++i) tables.push_back(RandomEntries(random));
  // Tables that content alone takes for scrambled: a first name that scrambles to an entry,
  // with a control byte or a byte 26 in the first scene name.
  for (const char* scene : {"CI\x01TY", "CI\x1ATY"}) {
    std::vector<scores::HighScoreEntry> odd(18);
    odd[0].name.Assign(NameThatScramblesToAnEntry());
    odd[0].sceneName.Assign(scene);
    tables.push_back(odd);
  }
  const std::string first = ScoreFile();
  for (const auto& entries : tables) {
    dir.Write("SCORES.DAT", Toggled(first));
    std::filesystem::remove(dir.path() / "FORMS.DAT");
    ASSERT_EQ(Start(), first);
    const std::string table = Save(entries);
    const std::string forms = dir.Read("FORMS.DAT");
    SCOPED_TRACE(testing::PrintToString(table));
    const auto leave = [&](const std::string& scores) {
      dir.Write("SCORES.DAT", scores);
      dir.Write("FORMS.DAT", forms);
    };
    // Killed before the new table took the old one's place, or after it.
    leave(first);
    EXPECT_EQ(Start(), first);
    leave(table);
    EXPECT_EQ(Start(), table);
    // The quit scrambles it; a start after a start that was killed finds it so again.
    EXPECT_EQ(game::ScrambleIfPlain("SCORES.DAT", files::ScrambleKey()), 0);
    EXPECT_EQ(dir.Read("SCORES.DAT"), Toggled(table));
    EXPECT_EQ(Start(), table);
    dir.Write("SCORES.DAT", Toggled(table));
    EXPECT_EQ(Start(), table);
  }
  // Without what the game knows, the odd tables are the faults the content alone makes.
  EXPECT_FALSE(JudgedPlain(dir.Read("SCORES.DAT")));
}

TEST_F(KnownForms, AFileTheGameNeverWroteIsJudgedByItsContentAndThenKnown) {
  const std::string table = ScoreFile();
  dir.Write("FORMS.DAT", "SCORES.DAT 12 junk\r\nnot a line at all\r\n");
  dir.Write("SCORES.DAT", Toggled(table));
  EXPECT_EQ(Start(), table);
  EXPECT_NE(dir.Read("FORMS.DAT").find("SCORES.DAT " + std::to_string(table.size()) + " "), std::string::npos);
  // A player's own edit of the plain table, with a control byte: kept plain.
  const std::string edited = "AN\x01NA\r\n" + table.substr(6);
  dir.Write("SCORES.DAT", edited);
  EXPECT_EQ(Start(), edited);
}

TEST_F(KnownForms, AFormsFileThatCannotBeReadOrWrittenStopsBeforeAToggle) {
  const std::string table = ScoreFile();
  dir.Write("SCORES.DAT", Toggled(table));
  std::filesystem::create_directory(dir.path() / "FORMS.DAT");
  try {
    Start();
    ADD_FAILURE() << "the start went on";
  } catch (const pc::ProcessEnd& end) {
    EXPECT_EQ(end.code, 5);
    EXPECT_NE(end.message.find("FORMS.DAT: cannot be read"), std::string::npos) << end.message;
  }
  std::filesystem::remove(dir.path() / "FORMS.DAT");
  try {
    StartAfresh();
    pc::dos::SetCurrentDirectory(dir.path());
    pc::dos::InjectFault(pc::dos::Fault::Create, 5);
    game::UnscrambleIfScrambled("SCORES.DAT", files::ScrambleKey());
    ADD_FAILURE() << "the start went on";
  } catch (const pc::ProcessEnd& end) {
    EXPECT_EQ(end.code, 5);
    EXPECT_NE(end.message.find("SCORES.DAT: cannot be unscrambled, as FORMS.DAT cannot be written"),
              std::string::npos) << end.message;
  }
  EXPECT_EQ(dir.Read("SCORES.DAT"), Toggled(table));
}

}  // namespace
}  // namespace game_test
