// The window host on SDL's offscreen video driver with the software renderer, so the
// picture can be read back without a screen.
#include <SDL.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <vector>

#include "host/render/render.h"
#include "hosts/sdl/window.h"
#include "hosts/sdl/window_time.h"
#include "image/png_file.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/reset.h"
#include "pc/screen.h"
#include "pc/vga.h"
#include "support/fresh_machine.h"
#include "support/scratch_dir.h"
#include "host_sdl/virtual_pad.h"

namespace host::sdl {
namespace {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

// Three colours that differ from each neighbour, so any blur shows.
constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;
uint8_t PatternIndex(int x, int y) { return uint8_t(1 + (x + y) % 3); }
uint32_t PatternColour(int x, int y) {
  const uint32_t colours[] = {0, Red, Green, Blue};
  return colours[PatternIndex(x, y)];
}

class WindowTest : public FreshMachine {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    FreshMachine::SetUp();
  }
  void TearDown() override {
    FreshMachine::TearDown();
    window.reset();
  }

  void Open(WindowOptions options = {}) {
    options.screenshot_directory = scratch.path() / "shots";
    std::string error;
    window = WindowHost::Open(options, error);
    ASSERT_TRUE(window) << error;
    host::Install(window.get());
  }

  static void ShowPattern() {
    pc::vga::SetMode(pc::vga::GraphicsMode);
    auto& dac = pc::vga::Dac();
    const uint8_t entries[4][3] = {{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}};
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) dac[size_t(i * 3 + c)] = entries[i][c];
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) pc::Byte(pc::VgaSegment, uint16_t(y * 320 + x)) = PatternIndex(x, y);
  }

  void Resize(int width, int height) {
    SDL_SetWindowSize(window->Window(), width, height);
    window->PollInput();
  }

  Frame Shown() {
    window->DrawNow();
    Frame frame;
    SDL_GetRendererOutputSize(window->Renderer(), &frame.width, &frame.height);
    frame.pixels.resize(size_t(frame.width) * size_t(frame.height));
    EXPECT_EQ(SDL_RenderReadPixels(window->Renderer(), nullptr, SDL_PIXELFORMAT_RGB888,
                                   frame.pixels.data(), frame.width * 4),
              0)
        << SDL_GetError();
    return frame;
  }

  // The pattern fills the 4:3 picture and only it: black around, each source pixel's colour
  // at the middle of the area it covers.
  static void ExpectPatternIn(const Frame& frame, const render::Rect& picture) {
    EXPECT_EQ(picture.w * 3, picture.h * 4) << "not 4:3";
    for (int y = 0; y < frame.height; y += 7) {
      for (int x = 0; x < frame.width; x += 7) {
        const bool inside = x >= picture.x && x < picture.x + picture.w && y >= picture.y &&
                            y < picture.y + picture.h;
        if (!inside) {
          ASSERT_EQ(frame.At(x, y), 0u) << "letterbox at " << x << "," << y;
        }
      }
    }
    for (int sy = 0; sy < 200; sy += 13) {
      for (int sx = 0; sx < 320; sx += 11) {
        const int x = picture.x + int((sx + 0.5) * picture.w / 320);
        const int y = picture.y + int((sy + 0.5) * picture.h / 200);
        ASSERT_EQ(frame.At(x, y), PatternColour(sx, sy)) << "source " << sx << "," << sy;
      }
    }
  }

  ScratchDir scratch;
  std::unique_ptr<WindowHost> window;
};

TEST_F(WindowTest, Mode13hIsShownAt43WithSharpPixelsAndBlackBars) {
  Open();
  ShowPattern();
  Resize(1000, 720);
  const Frame frame = Shown();
  ASSERT_EQ(frame.width, 1000);
  ASSERT_EQ(frame.height, 720);
  // 960 x 720 in the middle: 3 pixels a column exactly, 3.6 rows a row.
  for (int y = 0; y < 720; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(frame.At(x, y), 0u);
    for (int x = 980; x < 1000; ++x) ASSERT_EQ(frame.At(x, y), 0u);
  }
  std::vector<int> pureRows(200, 0);
  int mixedRows = 0;
  for (int y = 0; y < 720; ++y) {
    const int sy = int((y + 0.5) * 200 / 720);
    bool pure = true;
    for (int x = 20; x < 980 && pure; ++x) pure = frame.At(x, y) == PatternColour((x - 20) / 3, sy);
    if (pure) {
      ++pureRows[size_t(sy)];
    } else {
      ++mixedRows;
    }
  }
  // Whole multiples first: every source row keeps at least two untouched rows, and the
  // smoothing touches at most the two rows at each edge between source rows (smoothing
  // 200 rows straight to 720 would leave hardly a row untouched).
  for (int sy = 0; sy < 200; ++sy) EXPECT_GE(pureRows[size_t(sy)], 2) << "source row " << sy;
  EXPECT_LE(mixedRows, 2 * 199);
  EXPECT_GT(pureRows[0], 0);
  EXPECT_GT(pureRows[199], 0);
}

TEST_F(WindowTest, ResizeFullscreenAndSquarePixelsKeepThePicture) {
  Open();
  ShowPattern();
  Resize(777, 555);
  Frame frame = Shown();
  ExpectPatternIn(frame, window->Layout().picture);
  EXPECT_EQ(window->Layout().picture, (render::Rect{18, 0, 740, 555}));

  // Alt+Enter: fullscreen on the desktop's size, then back.
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_RETURN;
  event.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&event);
  window->PollInput();
  EXPECT_TRUE(SDL_GetWindowFlags(window->Window()) & SDL_WINDOW_FULLSCREEN);
  frame = Shown();
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  EXPECT_EQ(frame.width, desktop.w);
  EXPECT_EQ(frame.height, desktop.h);
  ExpectPatternIn(frame, window->Layout().picture);
  EXPECT_TRUE(pc::keyboard::Empty()) << "Alt+Enter reached the game";

  SDL_PushEvent(&event);
  window->PollInput();
  EXPECT_FALSE(SDL_GetWindowFlags(window->Window()) & SDL_WINDOW_FULLSCREEN);
  Resize(960, 720);
  ExpectPatternIn(Shown(), window->Layout().picture);
}

// Only what changed is drawn again, and it comes out as a whole new frame would.
TEST_F(WindowTest, AFrameThatChangesAFewPixelsShowsAsAWholeFrameWould) {
  Open();
  ShowPattern();
  Resize(777, 555);
  Shown();
  // A few pixels together, and lone ones at the picture's edges and where rows are looked
  // at together.
  for (const auto& [x, y] : {std::pair{160, 100}, {161, 100}, {161, 101}, {0, 0}, {319, 7}, {3, 8}, {319, 199}}) {
    pc::Byte(pc::VgaSegment, uint16_t(y * 320 + x)) = 0;
  }
  pc::vga::Dac()[0] = 0;  // the palette as it was: only the pixels changed
  const Frame changed = Shown();

  host::Install(nullptr);
  window.reset();
  Open();
  Resize(777, 555);
  const Frame whole = Shown();
  ASSERT_EQ(changed.width, whole.width);
  ASSERT_EQ(changed.height, whole.height);
  for (size_t i = 0; i < whole.pixels.size(); ++i) {
    ASSERT_EQ(changed.pixels[i] & 0xFFFFFF, whole.pixels[i] & 0xFFFFFF)
        << "at " << i % size_t(whole.width) << "," << i / size_t(whole.width);
  }
}

// A frame whose pixels stay as they were shows a palette changed under them, whether the
// game sets an entry through the DAC's ports or a caller writes the DAC itself, and a change
// put back shows the first colours again.
TEST_F(WindowTest, AFrameThatChangesOnlyTheDacShowsTheNewColours) {
  Open();
  ShowPattern();
  Resize(640, 480);
  const render::Rect picture = window->Layout().picture;
  const auto expect_red_shown_as = [&](uint32_t colour, const char* after) {
    const Frame frame = Shown();
    for (int sx = 0; sx < 320; sx += 17) {
      const int sy = (3 - sx % 3) % 3;  // where PatternIndex is 1, the red entry
      ASSERT_EQ(PatternIndex(sx, sy), 1);
      EXPECT_EQ(frame.At(picture.x + int((sx + 0.5) * picture.w / 320), picture.y + int((sy + 0.5) * picture.h / 200)),
                colour)
          << after << ", source pixel " << sx << "," << sy;
    }
  };
  expect_red_shown_as(Red, "at first");
  pc::vga::OutByte(0x3C8, 1);
  for (const uint8_t value : {uint8_t(63), uint8_t(63), uint8_t(0)}) pc::vga::OutByte(0x3C9, value);
  expect_red_shown_as(0xFFFF00, "entry 1 made yellow through the ports");
  pc::vga::Dac()[4] = 0;
  expect_red_shown_as(Red, "entry 1 made red again in the DAC");
}

TEST_F(WindowTest, SquarePixelsShowTheSourceAsItIs) {
  WindowOptions options;
  options.aspect = false;
  options.scale = 2;
  Open(options);
  ShowPattern();
  const Frame frame = Shown();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 400);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(frame.At(x, y), PatternColour(x / 2, y / 2)) << x << "," << y;
}

// Text is drawn at whole multiples only, so every dot of the font is as wide as every other:
// 1000 x 600 has room for 640 x 400 once, centred.
TEST_F(WindowTest, TextModeIsDrawnCrispInItsColours) {
  Open();
  // Blanks in attribute 0x4E: the whole screen is the red background.
  for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
    pc::Byte(pc::TextSegment, uint16_t(cell * 2)) = ' ';
    pc::Byte(pc::TextSegment, uint16_t(cell * 2 + 1)) = 0x4E;
  }
  pc::Byte(pc::TextSegment, 0) = 219;  // a full block at the top left, in yellow
  pc::vga::SetCursor({40, 24});
  Resize(1000, 600);
  const Frame frame = Shown();
  const render::Rect picture = window->Layout().picture;
  EXPECT_EQ(picture, (render::Rect{180, 100, 640, 400}));
  const auto& colours = render::TextColours();
  const auto rgb = [&colours](int index) {
    return uint32_t(colours[size_t(index) * 3]) << 16 | uint32_t(colours[size_t(index) * 3 + 1]) << 8 |
           colours[size_t(index) * 3 + 2];
  };
  EXPECT_EQ(frame.At(50, 300), 0u);
  EXPECT_EQ(frame.At(950, 300), 0u);
  EXPECT_EQ(frame.At(500, 50), 0u);
  EXPECT_EQ(frame.At(500, 300), rgb(4));
  for (int y = 100; y < 116; ++y) {  // the block's cell, exactly 8 x 16 pixels
    for (int x = 180; x < 188; ++x) ASSERT_EQ(frame.At(x, y), rgb(14)) << x << "," << y;
    ASSERT_EQ(frame.At(188, y), rgb(4)) << y;
  }
  EXPECT_EQ(frame.At(184, 116), rgb(4));
}

TEST(TextCursorTest, BlinksSixteenFramesOnAndSixteenOff) {
  using std::chrono::microseconds;
  EXPECT_TRUE(TextCursorShown(microseconds(0)));
  EXPECT_TRUE(TextCursorShown(microseconds(266'666)));
  EXPECT_FALSE(TextCursorShown(microseconds(266'667)));
  EXPECT_FALSE(TextCursorShown(microseconds(533'333)));
  EXPECT_TRUE(TextCursorShown(microseconds(533'334)));
  EXPECT_EQ(NextTextCursorToggle(microseconds(0)), microseconds(266'667));
  EXPECT_EQ(NextTextCursorToggle(microseconds(300'000)), microseconds(533'334));
  EXPECT_EQ(NextTextCursorToggle(microseconds(10'000'000)), microseconds(10'133'334));
}

// ---- keys ----

void PushKey(SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  event.key.keysym.mod = mod;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, text, sizeof event.text.text);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

std::vector<std::pair<int, int>> TakeKeys() {
  std::vector<std::pair<int, int>> keys;
  while (auto key = pc::keyboard::Pop()) keys.emplace_back(key->character, key->scan);
  return keys;
}

TEST_F(WindowTest, EachKeyReachesTheBufferOnceAsThePcGaveIt) {
  Open();
  PushKey(SDLK_a);  // a key that makes text comes only as its text
  PushText("a");
  PushKey(SDLK_UP);
  PushKey(SDLK_2, KMOD_RALT);  // AltGr+2 on a Finnish keyboard: the text wins
  PushText("@");
  PushKey(SDLK_x, KMOD_LALT);  // Alt+X makes no text: the key-down gives it
  PushKey(SDLK_a, KMOD_LCTRL);
  PushKey(SDLK_KP_4);  // keypad without Num Lock
  PushKey(SDLK_F10, KMOD_LALT);
  PushText("\xC3\xA4");  // ä
  PushKey(SDLK_RETURN);
  PushKey(SDLK_F12);  // the window's, never the game's
  window->PollInput();
  using Keys = std::vector<std::pair<int, int>>;
  EXPECT_EQ(TakeKeys(), (Keys{{'a', 30}, {0, 72}, {'@', 3}, {0, 45}, {1, 30}, {0, 75}, {0, 113}, {0x84, 0}, {13, 28}}));
}

TEST_F(WindowTest, RepeatsAreNewKeysAndAFullBufferDropsTheRest) {
  Open();
  for (int i = 0; i < 3; ++i) PushKey(SDLK_RIGHT, KMOD_NONE, i > 0);
  window->PollInput();
  EXPECT_EQ(pc::keyboard::Count(), 3);
  for (int i = 0; i < 20; ++i) PushText("w");
  window->PollInput();
  EXPECT_EQ(pc::keyboard::Count(), pc::keyboard::Capacity);
}

TEST_F(WindowTest, CtrlCAndCtrlBreakRaiseABreakInsteadOfAKey) {
  Open();
  PushKey(SDLK_c, KMOD_LCTRL);
  window->WaitForInput();  // returns: a break is raised
  EXPECT_TRUE(pc::keyboard::TakeBreak());
  PushKey(SDLK_PAUSE, KMOD_RCTRL);
  window->PollInput();
  EXPECT_TRUE(pc::keyboard::TakeBreak());
  EXPECT_TRUE(pc::keyboard::Empty());
}

TEST_F(WindowTest, AKeyWaitEndsWhenAKeyArrives) {
  Open();
  pc::clock::AdvanceTo(5000);
  PushKey(SDLK_DOWN);
  window->WaitForInput();
  EXPECT_EQ(TakeKeys(), (std::vector<std::pair<int, int>>{{0, 80}}));
  EXPECT_GE(pc::clock::NowMs(), 5000u);
}

TEST_F(WindowTest, KeysDuringAFrameSleepEnterWhenItEndsStampedWithItsEnd) {
  // The game's clock stood at 5 s when the window opened and starts again from 0: every
  // deadline below lies in the past, so nothing really sleeps.
  pc::clock::AdvanceTo(5000);
  Open();
  pc::clock::ResetClock();
  std::vector<uint64_t> stamps;
  std::vector<uint64_t> breaks;
  host::SetInputListener({[&stamps](pc::keyboard::Key, uint64_t clock_ms) { stamps.push_back(clock_ms); },
                          [&breaks](uint64_t clock_ms) { breaks.push_back(clock_ms); }});
  PushKey(SDLK_UP);
  PushText("7");
  PushKey(SDLK_c, KMOD_LCTRL);
  window->SleepUntil(40);
  EXPECT_EQ(pc::clock::NowMs(), 40u);
  EXPECT_EQ(stamps, (std::vector<uint64_t>{40, 40}));
  EXPECT_EQ(breaks, (std::vector<uint64_t>{40}));
  EXPECT_EQ(TakeKeys(), (std::vector<std::pair<int, int>>{{0, 72}, {'7', 8}}));
  // Outside a sleep a key enters at once.
  PushKey(SDLK_DOWN);
  window->PollInput();
  EXPECT_EQ(stamps.back(), 40u);
  EXPECT_EQ(pc::keyboard::Count(), 1);
}

TEST_F(WindowTest, PauseStopsTheClockUntilAKeyThatTheGameNeverGets) {
  Open();
  PushKey(SDLK_PAUSE);
  window->PollInput();
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "wyrmbit \u2014 Paused \u2014 press a key");
  EXPECT_TRUE(pc::keyboard::Empty());

  // The key wait begins paused; a letter ends the pause, and neither it nor its text
  // reaches the game; the key after it does.
  PushKey(SDLK_a);
  PushText("a");
  PushKey(SDLK_DOWN);
  window->WaitForInput();
  EXPECT_EQ(TakeKeys(), (std::vector<std::pair<int, int>>{{0, 80}}));
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "wyrmbit");
}

TEST_F(WindowTest, LosingTheFocusPausesAndSaysSo) {
  Open();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = SDL_GetWindowID(window->Window());
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  window->PollInput();
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "wyrmbit \u2014 Paused");
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&focus);
  window->PollInput();
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "wyrmbit");
}

// The end screen keeps the window, saying how the game ended, until a key that is not a
// modifier nor the window's own.
TEST_F(WindowTest, TheEndScreenSaysHowTheGameEndedAndGoesWithAKey) {
  Open();
  PushKey(SDLK_LSHIFT);
  PushKey(SDLK_q);
  window->ShowEndScreen({"ended: File error!", false});
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "wyrmbit \u2014 ended: File error!");
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 0) << "went before the key";

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  window->ShowEndScreen({"ended with code 106", false});  // closing the window ends it too
}

// Where the window's words over the picture stand: the rows of their box (its paper, a
// colour that the pattern and the black around it never show), and whether any of its
// letters (white) are in it. None: no box.
struct NoticeBox {
  int top = -1;
  int bottom = -1;
  bool letters = false;
};
NoticeBox FindNotice(const Frame& frame) {
  NoticeBox box;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (frame.At(x, y) != 0x000060) continue;
      if (box.top < 0) box.top = y;
      box.bottom = y;
    }
  }
  for (int y = std::max(box.top, 0); y <= box.bottom; ++y)
    for (int x = 0; x < frame.width && !box.letters; ++x) box.letters = frame.At(x, y) == 0xFFFFFF;
  return box;
}

// The pause, the end and a replay are told over the picture too (fullscreen has no title
// bar): in the window's frame only, never in the game's pixels; the pause's words go with it.
// What the program said at the start and the game plays on with (scores that cannot be
// saved) is said over the picture and in the title bar too, without the file's path.
TEST_F(WindowTest, AStartNoteSaysWhatKeepsTheGameFromGoingAsItShould) {
  WindowOptions options;
  options.scale = 2;
  options.start_notes = {"/data/SCORES.DAT: read-only: no score can be saved in it"};
  Open(options);
  ShowPattern();
  const NoticeBox box = FindNotice(Shown());
  ASSERT_GE(box.top, 0) << "no words over the picture";
  EXPECT_TRUE(box.letters);
  window->PollInput();
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()),
               "wyrmbit \u2014 read-only: no score can be saved in it");
}

TEST_F(WindowTest, NoticesShowOverThePictureAndNeverInIt) {
  script::ParsedScript replay = script::ParseKeyScript("wait:60000 1");
  ASSERT_EQ(replay.error, "");
  struct Case {
    const char* what;
    bool replaying;
    double from, to;  // where the box must lie, in parts of the picture's height
  };
  for (const Case& c : {Case{"paused", false, 0.3, 0.7}, Case{"ended", false, 0.6, 1.0},
                        Case{"replaying", true, 0.0, 0.4}}) {
    SCOPED_TRACE(c.what);
    WindowOptions options;
    options.scale = 2;
    if (c.replaying) options.replay = replay;
    Open(options);
    ShowPattern();
    const std::vector<uint8_t> pixels(&pc::memory[pc::Linear(pc::VgaSegment, 0)],
                                      &pc::memory[pc::Linear(pc::VgaSegment, 0)] + 64000);
    ExpectPatternIn(Shown(), window->Layout().picture);
    if (c.replaying) {
      window->SleepUntil(pc::clock::NowMs() + 5);
    } else if (std::string_view(c.what) == "paused") {
      PushKey(SDLK_PAUSE);
      window->PollInput();
    } else {
      PushKey(SDLK_SPACE);  // ends the end screen once it has been drawn
      window->ShowEndScreen({"ended: File error!", false});
    }
    const render::Rect picture = window->Layout().picture;
    const NoticeBox box = FindNotice(Shown());
    ASSERT_GE(box.top, 0) << "no words over the picture";
    EXPECT_TRUE(box.letters);
    EXPECT_GE(box.top, picture.y + int(c.from * picture.h));
    EXPECT_LE(box.bottom, picture.y + int(c.to * picture.h));
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), &pc::memory[pc::Linear(pc::VgaSegment, 0)]))
        << "the words went into the game's pixels";

    if (std::string_view(c.what) == "paused") {
      PushKey(SDLK_a);
      window->PollInput();
      ExpectPatternIn(Shown(), picture);
      EXPECT_LT(FindNotice(Shown()).top, 0) << "the pause's words stayed";
    }
    window.reset();
  }
}

// The window never gets smaller than a 4:3 picture of 320 x 240, before full screen or after.
TEST_F(WindowTest, TheMinimumSizeHoldsAcrossFullscreen) {
  Open();
  const auto size = [this] {
    int w = 0, h = 0;
    SDL_GetWindowSize(window->Window(), &w, &h);
    return std::pair{w, h};
  };
  SDL_SetWindowSize(window->Window(), 100, 100);
  EXPECT_EQ(size(), (std::pair{320, 240}));
  for (int toggle = 0; toggle < 2; ++toggle) {
    PushKey(SDLK_RETURN, KMOD_LALT);
    window->PollInput();
  }
  SDL_SetWindowSize(window->Window(), 200, 150);
  EXPECT_EQ(size(), (std::pair{320, 240}));
}

// Closing the window ends the program with 255 from whichever call sees it.
TEST_F(WindowTest, ClosingTheWindowEndsTheProgramWith255) {
  const auto expect_end = [this](const char* what, auto call) {
    pc::ResetMachine();
    pc::console::SetEchoToStdout(false);
    Open();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    try {
      call();
      ADD_FAILURE() << what << ": went on after the window closed";
    } catch (const pc::ProcessEnd& end) {
      EXPECT_EQ(end.code, 255) << what;
    }
    host::Install(nullptr);
    window.reset();
  };
  expect_end("a key poll", [this] { window->PollInput(); });
  expect_end("a key wait", [this] { window->WaitForInput(); });
  expect_end("a frame's sleep", [this] { window->SleepUntil(pc::clock::NowMs() + 3'600'000); });
  expect_end("a frame", [this] { window->Present(); });
}

// In a death test's child: the process ends with the code the key wait ends the program with.
[[noreturn]] void ExitAsTheKeyWaitEnds(WindowHost& window) {
  try {
    window.WaitForInput();
  } catch (const pc::ProcessEnd& end) {
    std::_Exit(end.code);
  }
  std::_Exit(0);
}

TEST_F(WindowTest, ASignalToStopEndsTheProgramWith255) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a child: the stop request cannot be taken back in this process.
  EXPECT_EXIT(
      {
        Open();
        host::RequestStop();
        ExitAsTheKeyWaitEnds(*window);
      },
      ::testing::ExitedWithCode(255), "");
}

// A key wait in mode 13h has nothing to wake it but events: a stop asked for by a signal
// handler must be one of them.
TEST_F(WindowTest, AStopAskedForDuringAKeyWaitEndsItAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Open();
        pc::vga::SetMode(pc::vga::GraphicsMode);
        alarm(10);  // a wait that nothing wakes fails the test instead of hanging it
        SDL_AddTimer(
            100, [](Uint32, void*) -> Uint32 {
              host::RequestStop();
              return 0;
            },
            nullptr);
        ExitAsTheKeyWaitEnds(*window);
      },
      ::testing::ExitedWithCode(255), "");
}

TEST_F(WindowTest, F12WritesThePictureAsShownAsADatedPngAndSaysWhere) {
  Open();
  ShowPattern();
  PushKey(SDLK_F12);
  PushKey(SDLK_F12);
  window->PollInput();
  EXPECT_TRUE(pc::keyboard::Empty());

  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path() / "shots")) {
    shots.push_back(entry.path());
  }
  std::sort(shots.begin(), shots.end());
  ASSERT_EQ(shots.size(), 2u);
  const std::regex name(R"(wyrmbit-\d{8}-\d{6}(-2)?\.png)");
  for (const auto& shot : shots) EXPECT_TRUE(std::regex_match(shot.filename().string(), name)) << shot;

  // The picture as the window shows it, at 4:3 and without the black around it.
  image::PngContents contents;
  ASSERT_EQ(image::ReadPng(shots[0], contents), "");
  ASSERT_FALSE(contents.indexed);
  const image::RgbImage& png = contents.rgbImage;
  const render::Rect shown = window->Layout().picture;
  ASSERT_EQ(png.width, shown.w);
  ASSERT_EQ(png.height, shown.h);
  EXPECT_EQ(png.width * 3, png.height * 4);
  for (const auto& [sx, sy] : {std::pair{0, 0}, {1, 0}, {2, 0}, {160, 100}, {319, 199}}) {
    const int x = int((sx + 0.5) * png.width / 320);
    const int y = int((sy + 0.5) * png.height / 200);
    const size_t at = (size_t(y) * size_t(png.width) + size_t(x)) * 3;
    const uint32_t colour = uint32_t(png.rgb[at]) << 16 | uint32_t(png.rgb[at + 1]) << 8 | png.rgb[at + 2];
    EXPECT_EQ(colour, PatternColour(sx, sy)) << sx << "," << sy;
  }
  EXPECT_NE(std::string(SDL_GetWindowTitle(window->Window())).find("screenshot saved to "), std::string::npos);
}

// ---- pads ----

// SDL's virtual joystick as a game controller, plugged in while the window is open.
class PadTest : public WindowTest {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    WindowTest::SetUp();
  }
  void Plug() {
    pad.emplace();
    window->PollInput();
  }
  void TearDown() override {
    pad.reset();
    WindowTest::TearDown();
  }
  void Press(SDL_GameControllerButton button) {
    pad->Press(button);
    window->PollInput();
  }
  void Stick(int16_t x, int16_t y) {
    pad->Stick(x, y);
    window->PollInput();
  }
  std::optional<VirtualPad> pad;
};

TEST_F(PadTest, APadTypesEachScreensKeys) {
  Open();
  Plug();
  using Keys = std::vector<std::pair<int, int>>;
  pc::screen::Show(pc::screen::Screen::Menu);
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(TakeKeys(), Keys{}) << "the highlight moves, nothing is typed";
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(TakeKeys(), (Keys{{'3', 4}}));

  pc::screen::Show(pc::screen::Screen::Play);
  Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  Stick(0, 32767);
  Stick(3000, 30000);  // still down: no second key
  Stick(0, 0);
  EXPECT_EQ(TakeKeys(), (Keys{{0, 75}, {0, 80}}));
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "wyrmbit \u2014 Paused \u2014 press a key");
  Press(SDL_CONTROLLER_BUTTON_A);  // plays on, and is not the game's
  EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "wyrmbit");
  EXPECT_EQ(TakeKeys(), Keys{});

  pc::screen::Show(pc::screen::Screen::Name);
  Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
  Press(SDL_CONTROLLER_BUTTON_A);
  Press(SDL_CONTROLLER_BUTTON_B);
  Press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(TakeKeys(), (Keys{{'B', 48}, {8, 14}, {13, 28}}));
}

TEST_F(PadTest, TheHintsShowOverThePictureOnceAPadIsUsedAndNeverInTheGamesFrame) {
  Open();
  ShowPattern();
  pc::screen::Show(pc::screen::Screen::Menu);
  Plug();
  const Frame before = Shown();
  const std::vector<uint8_t> video(&pc::memory[pc::Linear(pc::VgaSegment, 0)],
                                   &pc::memory[pc::Linear(pc::VgaSegment, 0)] + 64000);
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  const Frame after = Shown();
  const render::Rect picture = window->Layout().picture;
  int changed_top = 0, changed_bottom = 0;
  for (int y = picture.y; y < picture.y + picture.h; ++y) {
    for (int x = picture.x; x < picture.x + picture.w; ++x) {
      if (before.At(x, y) != after.At(x, y)) ++(y < picture.y + picture.h / 2 ? changed_top : changed_bottom);
    }
  }
  EXPECT_EQ(changed_top, 0);
  EXPECT_GT(changed_bottom, 1000) << "the menu's keys at the bottom of the picture";
  EXPECT_TRUE(std::equal(video.begin(), video.end(), &pc::memory[pc::Linear(pc::VgaSegment, 0)]))
      << "the game's frame buffer is the game's alone";
}

}  // namespace
}  // namespace host::sdl
