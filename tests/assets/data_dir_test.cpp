// The player's own data directory: filled from the shipped data on the first start, and
// afterwards only what is missing is added, so scores and scenes of the player's survive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/run_program.h"
#include "support/scratch_dir.h"

namespace assets_test {
namespace {

namespace fs = std::filesystem;

const fs::path Shipped = WYRMBIT_SHIPPED_DATA;
// What says where the player's directories are: %APPDATA% on Windows.
#ifdef _WIN32
constexpr const char* PlayerBase = "APPDATA=";
#else
constexpr const char* PlayerBase = "XDG_DATA_HOME=";
#endif
// Speed 1, any key on the title, 4 in the main menu: the game quits and scrambles its
// four files again, so the directory is left as shipped.
constexpr const char* StartAndQuit = "1 <space> 4";

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PlayerData : public ::testing::Test {
 protected:
  fs::path Xdg() const { return home.path() / "xdg"; }
  fs::path Player() const { return Xdg() / "wyrmbit"; }
  Output Start(const std::string& program = WYRMBIT_PROGRAM) const {
    return Launch(program, {"--headless", "--keys", StartAndQuit}, {PlayerBase + Xdg().string()});
  }
  ScratchDir home;
};

TEST_F(PlayerData, FirstStartFillsItWithTheShippedData) {
  const Output out = Start();
  ASSERT_EQ(out.exit, 0) << out.text;
  EXPECT_EQ(Names(Player()), Names(Shipped));
  for (const auto& name : Names(Shipped)) EXPECT_EQ(ReadFile(Player() / name), ReadFile(Shipped / name)) << name;
}

TEST_F(PlayerData, ADirectoryThatIsALinkToNothingIsSaidToBeOne) {
  fs::create_directories(Xdg());
  std::error_code no_links;
  fs::create_directory_symlink(home.path() / "unmounted", Player(), no_links);
  if (no_links) GTEST_SKIP() << "this system makes no links here: " << no_links.message();
  const Output out = Start();
  EXPECT_EQ(out.exit, 3) << out.text;
  EXPECT_NE(out.text.find(": a link to nothing ("), std::string::npos) << out.text;
  EXPECT_FALSE(fs::exists(home.path() / "unmounted"));
}

TEST_F(PlayerData, LaterStartsAddWhatIsMissingAndTouchNothingElse) {
  ASSERT_EQ(Start().exit, 0);
  home.Write("xdg/wyrmbit/SCORES.DAT", ReadFile(Shipped / "SCORES.DAT").substr(0, 200));  // the player's own
  home.Write("xdg/wyrmbit/MYCAVE.PCX", ReadFile(Shipped / "CAVERN.PCX") + "mine");
  home.Write("xdg/wyrmbit/SCENES.DAT", "MYCAVE\r\nMYCAVE.PCX\r\n");
  fs::remove(Player() / "CITY.PCX");

  const Output out = Start();
  ASSERT_EQ(out.exit, 0) << out.text;
  EXPECT_EQ(ReadFile(Player() / "SCORES.DAT"), ReadFile(Shipped / "SCORES.DAT").substr(0, 200));
  EXPECT_EQ(ReadFile(Player() / "MYCAVE.PCX"), ReadFile(Shipped / "CAVERN.PCX") + "mine");
  EXPECT_EQ(ReadFile(Player() / "SCENES.DAT"), "MYCAVE\r\nMYCAVE.PCX\r\n");
  EXPECT_EQ(ReadFile(Player() / "CITY.PCX"), ReadFile(Shipped / "CITY.PCX"));
}

// The game finds its files ignoring case: a player's scores.dat is its SCORES.DAT, and a
// fresh copy beside it would take its place.
TEST_F(PlayerData, AFileOfTheSameNameInAnyCaseIsNotShadowed) {
  fs::create_directories(Player());
  home.Write("xdg/wyrmbit/scores.dat", ReadFile(Shipped / "SCORES.DAT"));
  ASSERT_EQ(Start().exit, 0);
  const auto names = Names(Player());
  EXPECT_EQ(std::count(names.begin(), names.end(), "SCORES.DAT"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "scores.dat"), 1);
}

// Installed, the program finds the data at ../share/games/wyrmbit from its own directory
// (games/); without an absolute XDG_DATA_HOME the player's directory is under HOME.
TEST_F(PlayerData, AnInstalledProgramFindsItsDataAndFallsBackToHome) {
#ifdef _WIN32
  GTEST_SKIP() << "the installed layout and HOME are Linux's; Windows has its portable mode";
#endif
  const fs::path prefix = home.path() / "prefix";
  fs::create_directories(prefix / "games");
  fs::copy_file(WYRMBIT_PROGRAM, prefix / "games" / "wyrmbit");
  CopyDirectory(Shipped, prefix / "share" / "games" / "wyrmbit");
  const Output out = Launch((prefix / "games" / "wyrmbit").string(), {"--headless", "--keys", StartAndQuit},
                         {"XDG_DATA_HOME=relative/ignored", "HOME=" + home.path().string()});
  ASSERT_EQ(out.exit, 0) << out.text;
  EXPECT_EQ(Names(home.path() / ".local" / "share" / "wyrmbit"), Names(Shipped));
  EXPECT_FALSE(fs::exists(home.path() / "relative"));
}

// With portable.txt beside the Windows program, the player's directory is beside it too.
TEST_F(PlayerData, APortableTxtBesideTheProgramKeepsTheDataBesideIt) {
#ifndef _WIN32
  GTEST_SKIP() << "the portable mode is the Windows program's";
#else
  const fs::path stick = home.path() / "stick";
  fs::create_directories(stick);
  fs::copy_file(WYRMBIT_PROGRAM, stick / "wyrmbit.exe");
  CopyDirectory(Shipped, stick / "data");
  const auto start = [&] {
    return Launch((stick / "wyrmbit.exe").string(), {"--headless", "--keys", StartAndQuit}, {PlayerBase + Xdg().string()});
  };
  ASSERT_EQ(start().exit, 0);
  EXPECT_EQ(Names(Player()), Names(Shipped));  // without portable.txt: %APPDATA%\wyrmbit
  home.Write("stick/portable.txt", "");
  const Output out = start();
  ASSERT_EQ(out.exit, 0) << out.text;
  EXPECT_EQ(Names(stick / "wyrmbit-data"), Names(Shipped));
#endif
}

TEST_F(PlayerData, ProblemsEndTheStartWithTheirReason) {
#ifdef _WIN32
  GTEST_SKIP() << "XDG_DATA_HOME and HOME are Linux's";
#endif
  const fs::path lone = home.path() / "lone";
  fs::create_directories(lone);
  fs::copy_file(WYRMBIT_PROGRAM, lone / "wyrmbit");
  struct Case {
    std::vector<std::string> set_env;
    std::vector<std::string> unset_env;
    std::string program;
    std::string reason;
  } cases[] = {
      {{}, {"XDG_DATA_HOME", "HOME"}, WYRMBIT_PROGRAM, "neither XDG_DATA_HOME nor HOME is set"},
      {{"XDG_DATA_HOME=" + Xdg().string()}, {}, (lone / "wyrmbit").string(), "data was not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const Output out = Launch(c.program, {"--headless", "--keys", "1"}, c.set_env, c.unset_env);
    EXPECT_EQ(out.exit, 2) << out.text;
    EXPECT_NE(out.text.find(c.reason), std::string::npos) << out.text;
  }
  EXPECT_FALSE(fs::exists(Player()));
}

}  // namespace
}  // namespace assets_test
