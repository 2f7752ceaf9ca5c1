// The window's comforts as the window shows them (SDL's offscreen driver, the software
// renderer, the picture read back): the marks and the status line over the picture, never
// in the game's memory, and the settings screen on F2, whose keys never reach the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/comforts/comfort_overlay.h"
#include "host/comforts/comforts.h"
#include "host/comforts/game_view.h"
#include "host/render/cue_colours.h"
#include "host/render/display.h"
#include "hosts/sdl/window.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/screen.h"
#include "pc/vga.h"
#include "support/fresh_machine.h"

namespace host::sdl {
namespace {

using comforts::Comfort;
using comforts::Settings;

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

void PushKey(SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.repeat = repeat ? 1 : 0;
  down.key.keysym.sym = sym;
  down.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  down.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&down), 1);
}

class WindowComfortsTest : public FreshMachine {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    FreshMachine::SetUp();
    // A game in play: the food at (200, 50), the head at (100, 85).
    view.screen = pc::screen::Screen::Play;
    view.score = 1450;
    view.frameDelay = 25;
    view.scene = "CITY";
    view.headX = 100;
    view.headY = 85;
    view.tailX = 90;
    view.tailY = 85;
    view.foodX = 200;
    view.foodY = 50;
    view.foodPresent = true;
    comforts::SetGameViewSource([this] { return view; });
    pc::vga::SetMode(pc::vga::GraphicsMode);
  }
  void TearDown() override {
    comforts::SetGameViewSource({});
    window.reset();
    FreshMachine::TearDown();
  }
  void Open(const Settings& settings) {
    WindowOptions options;
    options.scale = 2;
    options.comforts = settings;
    options.save_settings = [this](const Settings& s) {
      saved.push_back(s);
      return std::string();
    };
    std::string error;
    window = WindowHost::Open(options, error);
    ASSERT_TRUE(window) << error;
  }
  Frame Shown() {
    window->DrawNow();
    Frame frame;
    SDL_GetRendererOutputSize(window->Renderer(), &frame.width, &frame.height);
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    EXPECT_EQ(SDL_RenderReadPixels(window->Renderer(), nullptr, SDL_PIXELFORMAT_RGB888, frame.pixels.data(),
                                   frame.width * 4),
              0);
    return frame;
  }
  // The pixels of the picture that differ from black.
  static int Lit(const Frame& frame, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) lit += frame.At(x, y) != 0;
    return lit;
  }
  static std::vector<uint8_t> Video() {
    const uint8_t* start = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
    return {start, start + 65536};
  }

  comforts::GameView view;
  std::vector<Settings> saved;
  std::unique_ptr<WindowHost> window;
};

// Clear colours: the worm and the food shown in colours chosen against the scene, the head
// marked in a third, the ring beside them; the game's palette and memory as they were.
TEST_F(WindowComfortsTest, ClearColoursShowTheWormAndTheFoodInTheirOwnColoursOnly) {
  // A scene of two colours, the worm and the food in the game's own colours.
  view.wormColour = 243;
  view.foodColour = 14;
  uint8_t* video = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  for (int x = 0; x < 320; ++x) video[10 * 320 + x] = 40;
  for (int x = 90; x <= 100; ++x) video[85 * 320 + x] = 243;
  video[50 * 320 + 200] = 14;
  const std::vector<uint8_t> before = Video();
  const auto dac_before = pc::vga::Dac();
  Settings on;
  on.Set(Comfort::ClearColours, true);
  Open(on);
  const Frame shown = Shown();
  const render::Rect picture = window->Layout().picture;
  const auto at = [&picture](int x, int y) {
    return std::pair{picture.x + 2 * x + 1, picture.y + (2 * y + 1) * picture.h / 400};
  };
  const auto rgb = [](const render::Rgb& c) { return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; };
  const auto dac = [&dac_before](int index) {
    return uint32_t(pc::vga::DacTo8Bit(dac_before[size_t(3 * index)])) << 16 |
           uint32_t(pc::vga::DacTo8Bit(dac_before[size_t(3 * index + 1)])) << 8 |
           pc::vga::DacTo8Bit(dac_before[size_t(3 * index + 2)]);
  };
  const auto [wx, wy] = at(95, 85);
  const auto [fx, fy] = at(200, 50);
  const auto [sx, sy] = at(150, 10);
  const auto [hx, hy] = at(100, 85);
  const render::Palette game = render::ShownPalette();
  std::array<uint8_t, 768> palette{};
  for (size_t i = 0; i < 256; ++i) palette[3 * i] = game[i].red, palette[3 * i + 1] = game[i].green, palette[3 * i + 2] = game[i].blue;
  const std::array<uint8_t, 2> cues_over = {243, 14};
  const render::CueColours cues = render::ChooseCueColours(std::span(before.data(), 64000), palette, cues_over);
  EXPECT_EQ(shown.At(wx, wy), rgb(cues.worm));
  EXPECT_NE(rgb(cues.worm), dac(243));
  EXPECT_EQ(shown.At(fx, fy), rgb(cues.food));
  EXPECT_EQ(shown.At(hx, hy), rgb(cues.head));  // the head's mark
  EXPECT_EQ(shown.At(sx, sy), dac(40));          // the scene as it is
  EXPECT_EQ(Video(), before);
  EXPECT_EQ(pc::vga::Dac(), dac_before);

  // Outside play the game's own colours.
  view.screen = pc::screen::Screen::GameOver;
  EXPECT_EQ(Shown().At(wx, wy), dac(243));
}

TEST_F(WindowComfortsTest, MarksAndTheStatusLineAreDrawnOverThePictureOnly) {
  Settings on;
  on.Set(Comfort::StatusLine, true);
  on.Set(Comfort::FoodRing, true);
  const std::vector<uint8_t> before = Video();
  Open(on);
  const Frame marked = Shown();
  const render::Rect picture = window->Layout().picture;
  ASSERT_EQ(picture.w, 640);
  // The game's screen is black: all that shows is the host's. A ring round the food in its
  // colour, nothing at its very middle; the head's mark; the status line at the bottom.
  const int fx = picture.x + 2 * 200 + 1, fy = picture.y + (2 * 50 + 1) * picture.h / 400;
  EXPECT_EQ(marked.At(fx, fy), 0u);
  EXPECT_GT(Lit(marked, fx - 14, fy - 14, fx + 14, fy + 14), 20);
  EXPECT_EQ(marked.At(fx + 8, fy), 0xFFE600u);
  const int hx = picture.x + 2 * 100 + 1, hy = picture.y + (2 * 85 + 1) * picture.h / 400;
  EXPECT_EQ(marked.At(hx, hy), 0x00FF78u);
  EXPECT_GT(Lit(marked, picture.x, picture.y + picture.h - 24, picture.x + picture.w, picture.y + picture.h), 500);
  EXPECT_EQ(Lit(marked, picture.x, picture.y, picture.x + picture.w, picture.y + 100), 0);
  EXPECT_EQ(Video(), before);
  // With the head in the lower half the line goes to the top, out of the worm's way.
  view.headY = 150;
  const Frame low = Shown();
  EXPECT_GT(Lit(low, picture.x, picture.y, picture.x + picture.w, picture.y + 24), 500);
  EXPECT_EQ(Lit(low, picture.x, picture.y + picture.h - 24, picture.x + picture.w, picture.y + picture.h), 0);

  // Off again: a black picture.
  window.reset();
  Open(Settings{});
  const Frame plain = Shown();
  EXPECT_EQ(Lit(plain, 0, 0, plain.width, plain.height), 0);
}

TEST_F(WindowComfortsTest, TheSettingsScreenTurnsComfortsOnAndOffAndKeepsEachChange) {
  Open(Settings{});
  PushKey(SDLK_F2);
  window->PollInput();
  const Frame open = Shown();
  EXPECT_GT(Lit(open, 0, 0, open.width, open.height), 1000) << "the settings screen shows";
  // The second row is the food ring: on, then off again; then the volume down a step.
  std::vector<SDL_Keycode> keys = {SDLK_DOWN, SDLK_SPACE, SDLK_SPACE};
  keys.insert(keys.end(), comforts::ComfortCount - 1, SDLK_DOWN);  // to the volume, after the comforts
  keys.insert(keys.end(), {SDLK_LEFT, SDLK_q});
  for (SDL_Keycode key : keys) PushKey(key);
  window->PollInput();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_TRUE(saved[0].Has(Comfort::FoodRing));
  EXPECT_EQ(saved[0].on, 1u << int(Comfort::FoodRing));
  EXPECT_FALSE(saved[1].Has(Comfort::FoodRing));
  EXPECT_EQ(saved[2].volume, comforts::DefaultVolume - 10);
  EXPECT_TRUE(pc::keyboard::Empty()) << "the screen's keys are not the game's";

  // F2 closes it; the next key is the game's again. F3 mutes at any time.
  PushKey(SDLK_F2);
  PushKey(SDLK_F3);
  window->PollInput();
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_TRUE(saved[3].muted);
  EXPECT_EQ(Lit(Shown(), 0, 0, open.width, open.height), 0);
  PushKey(SDLK_DOWN);
  window->PollInput();
  EXPECT_FALSE(pc::keyboard::Empty());

  // A held F2 or F3 acts once; Alt+Enter on a comfort's row is the window's fullscreen still.
  PushKey(SDLK_F2);
  PushKey(SDLK_F2, KMOD_NONE, true);
  PushKey(SDLK_F3);
  PushKey(SDLK_F3, KMOD_NONE, true);
  PushKey(SDLK_DOWN);  // from the volume round to the first comfort
  PushKey(SDLK_RETURN, KMOD_LALT);
  window->PollInput();
  EXPECT_GT(Lit(Shown(), 0, 0, open.width, open.height), 1000) << "the settings screen stays open";
  ASSERT_EQ(saved.size(), 5u) << "one mute, and no comfort turned";
  EXPECT_FALSE(saved[4].muted);
}

// The box centres each of its lines: the settings' rows are of one width, so that the boxes
// stand in a column, and each description starts in one column, past the longest name.
TEST(SettingsScreen, ItsRowsStandInColumns) {
  const std::vector<std::string> lines = comforts::SettingsLines(Settings{}, 0);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), lines[1].size()) << lines[i];
  size_t column = 0;
  for (const comforts::ComfortInfo& info : comforts::Comforts) {
    const auto row = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("] " + std::string(info.name) + " ") != std::string::npos;
    });
    ASSERT_NE(row, lines.end()) << info.name;
    const size_t says = row->find(info.says);
    if (column == 0) column = says;
    EXPECT_EQ(says, column) << *row;
    EXPECT_LT(row->find(info.name) + info.name.size(), says) << *row;
  }
}

}  // namespace
}  // namespace host::sdl
