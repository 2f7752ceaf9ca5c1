// The whole program in a window under a virtual X server, played by a real X client:
// the speed, the title, the menu, then the worm runs into a wall and the game-over picture
// shows; Ctrl+C ends it, and the dump tells where it stood.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "files/scrambler.h"
#include "image/pcx_writer.h"
#include "pc/dos.h"
#include "pc/reset.h"
#include "support/scratch_dir.h"

namespace {

bool Installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(size_t(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  return bytes;
}

using Pixels = std::vector<uint8_t>;
using Palette = std::array<std::array<uint8_t, 3>, 256>;

Palette Greys() {
  Palette palette{};
  for (size_t i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
  return palette;
}

Pixels Filled(uint8_t value) { return Pixels(320 * 200, value); }

// The game-over picture: a pattern that no other screen has.
Pixels GameOverPicture() {
  Pixels pixels(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pixels[size_t(y * 320 + x)] = uint8_t(((x / 4) ^ (y / 4)) * 7 + 1);
  return pixels;
}

// The middle of one 4 x 4 block of the game-over picture, whose grey no other screen shows
// there (the play field is black at that point, the title and the menu other greys).
constexpr int ProbeX = 162;
constexpr int ProbeY = 122;

// How the window shows a grey of the pictures' palette: its 8 bits become the DAC's 6,
// which the screen widens to 8 again. As ImageMagick writes a colour: #rrggbb.
std::string ShownGrey(uint8_t grey) {
  const unsigned dac = grey >> 2;
  const unsigned shown = (dac << 2) | (dac >> 4);
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", shown, shown, shown);
  return hex;
}

constexpr uint8_t TitleGrey = 60;
constexpr uint8_t MenuGrey = 90;

// The data files the game keeps scrambled at rest, scrambled by the game's own scrambler.
void Scramble(const std::filesystem::path& dir, const char* name) {
  pc::ResetMachine();
  pc::dos::SetCurrentDirectory(dir);
  ASSERT_TRUE(files::ScrambleFile(name, files::ScrambleKey())) << name;
}

void WriteData(const ScratchDir& data) {
  const Palette palette = Greys();
  const auto write = [&](const char* name, const Pixels& pixels) {
    ASSERT_EQ(image::WritePcxFile(data.path() / name, pixels, palette), "") << name;
  };
  write("WYRMBIT.DAT", Filled(TitleGrey));
  write("MMENU.DAT", Filled(MenuGrey));
  write("QT.DAT", GameOverPicture());
  // The scene: empty floor with a wall 25 pixels ahead of the worm's head.
  Pixels scene = Filled(0);
  for (int y = 0; y < 200; ++y) scene[size_t(y * 320 + 40)] = 200;
  write("CITY.PCX", scene);
  data.Write("SCENES.DAT", "CITY\r\nCITY.PCX\r\n");
  std::string scores;
  for (int i = 0; i < 18; ++i) scores += "KALO\r\n30000\r\nCITY\r\n";  // no game of 0 beats these
  data.Write("SCORES.DAT", scores);
  for (const char* name : {"WYRMBIT.DAT", "MMENU.DAT", "QT.DAT", "SCORES.DAT"}) Scramble(data.path(), name);
}

// The window's title as the window manager reads it: _NET_WM_NAME, in UTF-8 (the legacy
// WM_NAME is not what desktops show). The game's window is found by its class, whatever
// its title says.
std::string TitleOf(const std::string& window) {
  return "$(LC_ALL=C.UTF-8 xprop -notype -id " + window +
         " _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = \"\\(.*\\)\"$/\\1/p')";
}

// Shell lines that wait (a minute at most) for a window of the desktop (one that the window
// manager lists) whose title (as above) matches the extended regular expression pattern,
// and keep its id in variable; without one the script stops the game and exits with code.
std::string WaitForWindowNamed(const std::string& pattern, const std::string& variable, int code) {
  // A minute: on a loaded machine a window on llvmpipe can take many seconds to come up.
  // A window can vanish while it is looked at (an X error), so the list is asked again; it
  // is asked often, as every wait of the test's steps ends here.
  return variable + "=''; until=$(($(date +%s) + 60)); while [ $(date +%s) -lt $until ]; do for w in $(xprop -root "
         "_NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do if printf '%s\\n' \"" + TitleOf("$w") +
         "\" | grep -Eq " + Quoted(pattern) + "; then " + variable + "=$w; break 2; fi; done; sleep 0.02; done\n" +
         "[ -n \"$" + variable + "\" ] || { kill $pid; echo 'no window named " + pattern + "' >&2; exit " +
         std::to_string(code) + "; }\n";
}

// Shell lines, run on the new display, that say it is up (a file "desktop-up" in dir), start
// the window manager and wait (ten seconds at most) until it has started: it says so by
// writing "wm-up" there once it manages every window, those made before and after. (The
// name of its own window on the root comes earlier, and a window mapped then could stay
// unmanaged.)
std::string DesktopLines(const std::filesystem::path& dir) {
  const std::string wm_up = (dir / "wm-up").string();
  return "touch " + Quoted((dir / "desktop-up").string()) + "; openbox --startup " + Quoted("touch " + wm_up) +
         " >/dev/null 2>&1 & for i in $(seq 1 1000); do [ -e " + Quoted(wm_up) + " ] && break; sleep 0.01; done; ";
}

// Runs script under a virtual X server with a window manager, as a desktop would show the
// game. Each run looks for a free display from a number of its own, so runs side by side
// do not pick the same one.
int RunOnDesktop(const std::filesystem::path& script) {
  const std::string command = "timeout 120 xvfb-run -a -n " + std::to_string(100 + ::getpid() % 800) +
                              " -s '-screen 0 1280x1024x24' sh -c " +
                              Quoted(DesktopLines(script.parent_path()) + "sh " + Quoted(script.string()));
  return std::system(command.c_str());
}

// Runs each script as RunOnDesktop does, all at once, each in a directory of its own and on
// a desktop of its own. A server is started once the one before it has its display, so
// that no two of them take the same free display.
std::vector<int> RunOnDesktops(const std::vector<std::filesystem::path>& scripts) {
  std::vector<std::future<int>> runs;
  for (const std::filesystem::path& script : scripts) {
    runs.push_back(std::async(std::launch::async, [&script] { return RunOnDesktop(script); }));
    while (!std::filesystem::exists(script.parent_path() / "desktop-up") &&
           runs.back().wait_for(std::chrono::milliseconds(5)) == std::future_status::timeout) {
    }
  }
  std::vector<int> codes;
  for (std::future<int>& run : runs) codes.push_back(run.get());
  return codes;
}

bool DesktopInstalled() {
  return Installed("xvfb-run") && Installed("xauth") && Installed("xdotool") && Installed("xprop") &&
         Installed("openbox");
}

TEST(WindowEndToEndTest, AGameRunsIntoTheWallAndShowsGameOver) {
  if (!DesktopInstalled() || !Installed("import")) {
    GTEST_SKIP() << "needs xvfb-run, xauth, xdotool, xprop, openbox and ImageMagick's import";
  }
  ScratchDir data;
  ScratchDir work;
  WriteData(data);
  const std::filesystem::path dump = work.path() / "dump";

  // Keys go in once the window has the focus, each once the screen that reads it is shown
  // (the speed question is the first to read any). A screen is told by the probe's pixel,
  // looked at in the window's largest 4:3 rectangle, centred, as it is shown.
  const std::string script =
      "set -u\n"
      // The X, D-Bus and OpenGL libraries keep allocations past the end that a sanitizer
      // build would report as leaks; the window host's own are checked offscreen.
      "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
      "env -u SDL_VIDEODRIVER " + Quoted(WYRMBIT_BINARY) + " --data " + Quoted(data.path().string()) +
      " --no-end-screen --dump " + Quoted(dump.string()) + " >" + Quoted((work.path() / "out").string()) + " 2>" +
      Quoted((work.path() / "err").string()) + " &\n"
      "pid=$!\n" +
      WaitForWindowNamed("^wyrmbit$", "win", 90) +
      "timeout 10 xdotool windowfocus --sync $win\n"
      "eval $(xdotool getwindowgeometry --shell $win)\n"
      "if [ $((WIDTH * 3)) -le $((HEIGHT * 4)) ]; then pw=$WIDTH; ph=$((WIDTH * 3 / 4));\n"
      "else ph=$HEIGHT; pw=$((HEIGHT * 4 / 3)); fi\n"
      "x=$(( (WIDTH - pw) / 2 + " + std::to_string(ProbeX) + " * pw / 320 ))\n"
      "y=$(( (HEIGHT - ph) / 2 + " + std::to_string(ProbeY) + " * ph / 200 ))\n"
      "shows() {\n"
      "  for i in $(seq 1 500); do\n"
      "    import -window $win -crop 1x1+$x+$y txt:- 2>/dev/null | grep -qi \"$1\" && return 0\n"
      "    sleep 0.02\n"
      "  done\n"
      "  return 1\n"
      "}\n"
      "xdotool key 1\n"  // the speed: 25 ms a frame
      "shows '" + ShownGrey(TitleGrey) + "' || { kill $pid; echo 'no title' >&2; exit 93; }\n"
      "xdotool key space\n"
      "shows '" + ShownGrey(MenuGrey) + "' || { kill $pid; echo 'no menu' >&2; exit 94; }\n"
      "xdotool key 1\n"  // play
      // The worm runs into the wall; the game-over picture then waits for q.
      "shows '" + ShownGrey(GameOverPicture()[size_t(ProbeY * 320 + ProbeX)]) + "'\n"
      "xdotool key ctrl+c\n"
      "wait $pid\n"
      "echo $? >" + Quoted((work.path() / "code").string()) + "\n";
  work.Write("play.sh", script);
  ASSERT_EQ(RunOnDesktop(work.path() / "play.sh"), 0) << ReadFile(work.path() / "err");

  EXPECT_EQ(ReadFile(work.path() / "code"), "255\n")
      << ReadFile(work.path() / "out") << ReadFile(work.path() / "err");
  const std::string state = ReadFile(dump / "state.json");
  EXPECT_TRUE(std::regex_search(state, std::regex(R"("exit": 255)"))) << state;
  EXPECT_TRUE(std::regex_search(state, std::regex(R"("mode": 19)"))) << state;
  EXPECT_TRUE(std::regex_search(state, std::regex(R"("dead": 1)"))) << state;
  EXPECT_TRUE(std::regex_search(state, std::regex(R"("frameDelay": 25)"))) << state;
  EXPECT_TRUE(std::regex_search(state, std::regex(R"("headX": 3\d)"))) << state;

  // Below the score and scene name (rows 24 to 49) the screen is the game-over picture.
  const std::string video = ReadFile(dump / "video.bin");
  ASSERT_EQ(video.size(), 65536u);
  const Pixels expected = GameOverPicture();
  for (size_t at = 60 * 320; at < 64000; ++at) ASSERT_EQ(uint8_t(video[at]), expected[at]) << "offset " << at;
}

// The end screen keeps the window until a key: the title bar says how the game ended (and
// where the link of a recorded session comes from), and the process ends with the game's
// exit code only once the key has come. Before that, Pause pauses and says so there. The
// title is read as the window manager reads it, in UTF-8.
TEST(WindowEndToEndTest, TheEndScreenWaitsForAKeyAndEndsWithTheGamesCode) {
  if (!DesktopInstalled()) GTEST_SKIP() << "needs xvfb-run, xauth, xdotool, xprop and openbox";
  const struct {
    const char* what;
    const char* keys;   // xdotool key arguments, typed at the speed question
    const char* title;  // the end screen's title, as an extended regular expression
    const char* code;
    bool record = false;  // with --record WORK/game.txt
  } cases[] = {
      {"a picture that is not there", "1", "^wyrmbit \u2014 ended: File error!$", "0\n"},
      {"a bad typed number", "4 x Return", "^wyrmbit \u2014 ended with code 106$", "106\n"},
      {"a recorded session", "4 x Return",
       "^wyrmbit \u2014 ended with code 106 \u2014 its link: wyrmbit --link /.*/game.txt$", "106\n", true},
  };
  // The cases play side by side: most of each is spent waiting for the window.
  struct Dirs {
    ScratchDir data;
    ScratchDir work;
  };
  std::array<Dirs, std::size(cases)> dirs;
  std::vector<std::filesystem::path> scripts;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const ScratchDir& data = dirs[i].data;
    const ScratchDir& work = dirs[i].work;
    WriteData(data);
    std::filesystem::remove(data.path() / "WYRMBIT.DAT");  // the title picture cannot be loaded
    const std::string script =
        "set -u\n"
        "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
        // The C locale, as a desktop's menu may start the game with.
        "env -u SDL_VIDEODRIVER -u LANG -u LC_ALL -u LC_CTYPE " + Quoted(WYRMBIT_BINARY) +
        " --no-pause-on-focus-loss --data " + Quoted(data.path().string()) +
        (c.record ? " --record " + Quoted((work.path() / "game.txt").string()) : std::string()) + " >/dev/null 2>" +
        Quoted((work.path() / "err").string()) + " &\n"
        "pid=$!\n" +
        WaitForWindowNamed("^wyrmbit$", "win", 90) +
        "timeout 10 xdotool windowfocus --sync $win\n"
        "xdotool key Pause\n" +
        WaitForWindowNamed("^wyrmbit \u2014 Paused \u2014 press a key$", "paused", 93) +
        "xdotool key space\n" +  // ends the pause; the game does not get it
        WaitForWindowNamed("^wyrmbit$", "resumed", 94) +
        "xdotool key " + std::string(c.keys) + "\n" +  // at the speed question, the first to read keys
        WaitForWindowNamed(c.title, "ended", 91) +
        // Not a wait for anything: the check that the end screen stays until the key. An end
        // screen that did not wait would end the process within a few milliseconds.
        "sleep 0.3; kill -0 $pid || { echo 'ended before the key' >&2; exit 92; }\n"
        "xdotool key space\n"
        "wait $pid\n"
        "echo $? >" + Quoted((work.path() / "code").string()) + "\n";
    work.Write("end.sh", script);
    scripts.push_back(work.path() / "end.sh");
  }
  const std::vector<int> codes = RunOnDesktops(scripts);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string err = ReadFile(dirs[i].work.path() / "err");
    EXPECT_EQ(codes[i], 0) << cases[i].what << ": " << err;
    EXPECT_EQ(ReadFile(dirs[i].work.path() / "code"), cases[i].code) << cases[i].what << ": " << err;
  }
}

// A second start while a game plays ends with 75; started from a desktop's menu, with no
// terminal to show the reason, it says so in a box too, and ends once the box is closed.
TEST(WindowEndToEndTest, ASecondStartWithoutATerminalSaysSoInABox) {
  if (!DesktopInstalled()) GTEST_SKIP() << "needs xvfb-run, xauth, xdotool, xprop and openbox";
  ScratchDir data;
  ScratchDir work;
  WriteData(data);
  const std::string game = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 env -u SDL_VIDEODRIVER " +
                           Quoted(WYRMBIT_BINARY) + " --no-pause-on-focus-loss --data " + Quoted(data.path().string());
  const std::string script =
      "set -u\n" + game + " </dev/null >/dev/null 2>/dev/null &\n"
      "pid=$!\n" +
      WaitForWindowNamed("^wyrmbit$", "win", 90) +
      game + " </dev/null >/dev/null 2>" + Quoted((work.path() / "err").string()) + " &\n"
      "second=$!\n" +
      WaitForWindowNamed("^wyrmbit cannot start$", "box", 91) +
      "sleep 0.5; kill -0 $second || { kill $pid; echo 'ended before the box was closed' >&2; exit 92; }\n"
      "timeout 10 xdotool windowfocus --sync $box; xdotool key Return\n"
      "wait $second\n"
      "echo $? >" + Quoted((work.path() / "code").string()) + "\n"
      "kill $pid; wait $pid\n"
      "exit 0\n";
  work.Write("second.sh", script);
  ASSERT_EQ(RunOnDesktop(work.path() / "second.sh"), 0) << ReadFile(work.path() / "err");
  EXPECT_EQ(ReadFile(work.path() / "code"), "75\n");
  EXPECT_NE(ReadFile(work.path() / "err").find("another game plays in this data directory"), std::string::npos)
      << ReadFile(work.path() / "err");
}

}  // namespace
