// The whole program in a window under a virtual X server, played by a real X client:
// the speed, the title, the menu, then the worm runs into a wall and the game-over picture
// shows; Ctrl+C ends it, and the dump tells where it stood.
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// How the window shows the probe's grey: the palette's 8 bits become the DAC's 6, which
// the screen widens to 8 again. As ImageMagick writes a colour: #rrggbb.
std::string ProbeColour() {
  const uint8_t grey = GameOverPicture()[size_t(ProbeY * 320 + ProbeX)];
  const unsigned dac = grey >> 2;
  const unsigned shown = (dac << 2) | (dac >> 4);
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", shown, shown, shown);
  return hex;
}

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
  write("WYRMBIT.DAT", Filled(60));
  write("MMENU.DAT", Filled(90));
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

TEST(WindowEndToEndTest, AGameRunsIntoTheWallAndShowsGameOver) {
  if (!Installed("xvfb-run") || !Installed("xauth") || !Installed("xdotool") || !Installed("import")) {
    GTEST_SKIP() << "needs xvfb-run, xauth, xdotool and ImageMagick's import";
  }
  ScratchDir data;
  ScratchDir work;
  WriteData(data);
  const std::filesystem::path dump = work.path() / "dump";

  // Keys go in once the window has the focus; the waits leave each screen time to come up
  // (keys typed early would wait in the buffer anyway).
  const std::string script =
      "set -u\n"
      // The X, D-Bus and OpenGL libraries keep allocations past the end that a sanitizer
      // build would report as leaks; the window host's own are checked offscreen.
      "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
      "env -u SDL_VIDEODRIVER " + Quoted(WYRMBIT_BINARY) + " --data " + Quoted(data.path().string()) +
      " --no-end-screen --dump " + Quoted(dump.string()) + " >" + Quoted((work.path() / "out").string()) + " 2>" +
      Quoted((work.path() / "err").string()) + " &\n"
      "pid=$!\n"
      // A search can meet a window that vanishes under it (an X error that ends xdotool),
      // so it is asked again until the game's window is there.
      "win=''; for i in $(seq 1 100); do\n"
      "  win=$(xdotool search --name '^wyrmbit$' 2>/dev/null | head -n 1)\n"
      "  [ -n \"$win\" ] && break; sleep 0.2\n"
      "done\n"
      "[ -n \"$win\" ] || { kill $pid; echo 'no window' >&2; exit 90; }\n"
      "timeout 10 xdotool windowfocus --sync $win\n"
      "sleep 0.5; xdotool key 1\n"        // the speed: 25 ms a frame
      "sleep 0.5; xdotool key space\n"    // the title
      "sleep 0.5; xdotool key 1\n"        // play
      // The worm runs into the wall; the game-over picture then waits for q. The probe's
      // pixel is looked at in the window's largest 4:3 rectangle, centred, as it is shown.
      "eval $(xdotool getwindowgeometry --shell $win)\n"
      "if [ $((WIDTH * 3)) -le $((HEIGHT * 4)) ]; then pw=$WIDTH; ph=$((WIDTH * 3 / 4));\n"
      "else ph=$HEIGHT; pw=$((HEIGHT * 4 / 3)); fi\n"
      "x=$(( (WIDTH - pw) / 2 + " + std::to_string(ProbeX) + " * pw / 320 ))\n"
      "y=$(( (HEIGHT - ph) / 2 + " + std::to_string(ProbeY) + " * ph / 200 ))\n"
      "for i in $(seq 1 150); do\n"
      "  import -window $win -crop 1x1+$x+$y txt:- 2>/dev/null | grep -qi '" + ProbeColour() + "' && break\n"
      "  sleep 0.1\n"
      "done\n"
      "xdotool key ctrl+c\n"
      "wait $pid\n"
      "echo $? >" + Quoted((work.path() / "code").string()) + "\n";
  work.Write("play.sh", script);
  // Each run looks for a free display from a number of its own, so runs side by side do
  // not pick the same one.
  const std::string command = "timeout 120 xvfb-run -a -n " + std::to_string(100 + ::getpid() % 800) +
                              " -s '-screen 0 1280x1024x24' sh " +
                              Quoted((work.path() / "play.sh").string());
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(work.path() / "err");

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

// Shell lines that wait (20 s at most) for a window whose name matches pattern and keep its id
// in variable; without one the script stops the game and exits with code.
std::string WaitForWindowNamed(const std::string& pattern, const std::string& variable, int code) {
  // A minute: on a loaded machine a window on llvmpipe can take many seconds to come up.
  return variable + "=''; for i in $(seq 1 300); do " + variable + "=$(xdotool search --name " + Quoted(pattern) +
         " 2>/dev/null | head -n 1); [ -n \"$" + variable + "\" ] && break; sleep 0.2; done\n[ -n \"$" +
         variable + "\" ] || { kill $pid; echo 'no window named " + pattern + "' >&2; exit " + std::to_string(code) +
         "; }\n";
}

// The end screen keeps the window until a key: the title bar says how the game ended (and
// where the link of a recorded session comes from), and the process ends with the game's
// exit code only once the key has come.
TEST(WindowEndToEndTest, TheEndScreenWaitsForAKeyAndEndsWithTheGamesCode) {
  if (!Installed("xvfb-run") || !Installed("xauth") || !Installed("xdotool")) {
    GTEST_SKIP() << "needs xvfb-run, xauth and xdotool";
  }
  const struct {
    const char* what;
    const char* keys;   // xdotool key arguments, typed at the speed question
    const char* title;  // the end screen's title, as an xdotool --name pattern
    const char* code;
    bool record = false;  // with --record WORK/game.txt
  } cases[] = {
      {"a picture that is not there", "1", "ended: File error!$", "0\n"},
      {"a bad typed number", "4 x Return", "ended with code 106$", "106\n"},
      // xdotool matches bytes: the dash between, in UTF-8, is left to .*
      {"a recorded session", "4 x Return", "ended with code 106 .* its link: wyrmbit --link /.*/game.txt$", "106\n",
       true},
  };
  for (const auto& c : cases) {
    ScratchDir data;
    ScratchDir work;
    WriteData(data);
    std::filesystem::remove(data.path() / "WYRMBIT.DAT");  // the title picture cannot be loaded
    const std::string script =
        "set -u\n"
        "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
        // Without a window manager the window may start unfocused: no pause, so the title is
        // "wyrmbit" until the end.
        "env -u SDL_VIDEODRIVER " + Quoted(WYRMBIT_BINARY) + " --no-pause-on-focus-loss --data " + Quoted(data.path().string()) +
        (c.record ? " --record " + Quoted((work.path() / "game.txt").string()) : std::string()) +
        " >/dev/null 2>" + Quoted((work.path() / "err").string()) + " &\n"
        "pid=$!\n" +
        WaitForWindowNamed("^wyrmbit$", "win", 90) +
        "timeout 10 xdotool windowfocus --sync $win\n"
        "sleep 0.5; xdotool key " + std::string(c.keys) + "\n" +
        WaitForWindowNamed(c.title, "ended", 91) +
        "sleep 1; kill -0 $pid || { echo 'ended before the key' >&2; exit 92; }\n"
        "xdotool key space\n"
        "wait $pid\n"
        "echo $? >" + Quoted((work.path() / "code").string()) + "\n";
    work.Write("end.sh", script);
    const std::string command = "timeout 120 xvfb-run -a -n " + std::to_string(100 + ::getpid() % 800) +
                                " -s '-screen 0 1280x1024x24' sh " + Quoted((work.path() / "end.sh").string());
    ASSERT_EQ(std::system(command.c_str()), 0) << c.what << ": " << ReadFile(work.path() / "err");
    EXPECT_EQ(ReadFile(work.path() / "code"), c.code) << c.what << ": " << ReadFile(work.path() / "err");
  }
}

}  // namespace
