// The title, main-menu and game-over pictures.
//
// The menu picture's palette also colours the scene menu and the score table, which the
// game draws on a cleared (all 0) screen in colours 14 and 10; the game-over palette
// colours the score and scene name (145) written onto the picture and the hall-of-fame
// prompt (14) and typed name (4) on a cleared screen. So in both, 0 is black and those
// entries are bright.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string_view>

#include "draw/catalog.h"

namespace assets {

namespace {

constexpr uint8_t Black = 0;

struct Box {
  int x0, y0, x1, y1;  // inclusive
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Where DrawLetteringCentred puts the text, its outline and shadow, and a margin round it.
Box TextBox(int cx, int y, std::string_view text, const Lettering& style, int margin) {
  const int x = cx - TextWidth(text, style) / 2;
  const int below = style.shadow != 0 ? style.shadowOffset : 0;
  return {x - 1 - margin, y - 1 - margin, x + TextWidth(text, style) + below + margin,
          y + 8 * style.scale + below + margin};
}

// A sky from deep blue at the top to violet at the horizon, with stars, none of them in
// the boxes kept clear for text: a star between the strokes of a letter reads as part
// of it.
void NightSky(Picture& p, uint8_t ramp, int count, int y0, int y1, uint8_t star,
              std::initializer_list<Box> keepClear) {
  FillRect(p, 0, y0, Width - 1, y1, [=](int x, int y) {
    return Dithered(ramp, count, double(y - y0) / double(y1 - y0), x, y);
  });
  for (uint32_t i = 0; i < 90; ++i) {
    int x = int(Hash(900, i) % Width);
    int y = y0 + int(Hash(901, i) % uint32_t(y1 - y0));
    if (std::any_of(keepClear.begin(), keepClear.end(), [=](const Box& box) { return box.Holds(x, y); }))
      continue;
    p.Set(x, y, uint8_t(star + Hash(902, i) % 3));
  }
}

// The worm as the pictures show it: a fat segmented body along a wave, lit from above,
// its head to the right.
void BigWorm(Picture& p, double x0, double x1, double yMid, double amplitude, double waves,
             double radius, uint8_t ramp, uint8_t eyeWhite, uint8_t pupil, bool dead) {
  constexpr int segments = 26;
  for (int i = 0; i <= segments; ++i) {
    double t = double(i) / segments;
    double x = x0 + (x1 - x0) * t;
    double y = yMid + amplitude * std::sin(t * waves * 2 * std::numbers::pi);
    double r = radius * (0.55 + 0.45 * std::min(1.0, t * 1.6));
    FillCircle(p, x, y, r, [=](int px, int py) {
      double dx = px + 0.5 - x;
      double dy = py + 0.5 - y;
      double d = std::hypot(dx, dy) / r;
      double light = 0.75 - 0.5 * dy / r - 0.15 * dx / r - 0.35 * d * d;
      if (d > 0.86) light = 0.12;  // the ring between segments
      return Dithered(ramp, 16, light, px, py);
    });
  }
  double hx = x1;
  double hy = yMid + amplitude * std::sin(waves * 2 * std::numbers::pi);
  for (int side : {-1, 1}) {
    double ex = hx + radius * 0.35;
    double ey = hy - radius * 0.25 + side * radius * 0.42;
    if (dead) {
      for (int k = -2; k <= 2; ++k) {
        p.Set(int(ex) + k, int(ey) + k, pupil);
        p.Set(int(ex) + k, int(ey) - k, pupil);
      }
    } else {
      FillCircle(p, ex, ey, radius * 0.3, eyeWhite);
      FillCircle(p, ex + radius * 0.1, ey, radius * 0.15, pupil);
    }
  }
}

// A key cap with a digit on it, as on the keyboard.
void KeyCap(Picture& p, int x, int y, char digit, uint8_t light, uint8_t face, uint8_t dark,
            const Lettering& style) {
  int w = 8 * style.scale + 8;
  FillRect(p, x, y, x + w, y + w, face);
  for (int k = 0; k <= w; ++k) {
    p.Set(x + k, y, light);
    p.Set(x, y + k, light);
    p.Set(x + k, y + w, dark);
    p.Set(x + w, y + k, dark);
    p.Set(x + k, y + w - 1, dark);
    p.Set(x + w - 1, y + k, dark);
  }
  char text[2] = {digit, 0};
  DrawLettering(p, x + 4, y + 3, std::string_view(text, 1), style);
}

}  // namespace

void DrawTitle(Picture& p) {
  constexpr uint8_t Sky = 16;     // 24 entries
  constexpr uint8_t Star = 40;    // 3 entries
  constexpr uint8_t Soil = 48;
  constexpr uint8_t Gold = 64;
  constexpr uint8_t Pink = 80;
  constexpr uint8_t Outline = 96;
  constexpr uint8_t Shadow = 97;
  constexpr uint8_t White = 98;
  constexpr uint8_t Pupil = 99;
  constexpr uint8_t Hint = 100;  // 8 entries
  p.pixels.fill(Black);
  p.palette.fill({0, 0, 0});
  SetRamp(p, Sky, 24, {4, 6, 28}, {70, 30, 90});
  SetRamp(p, Star, 3, {150, 150, 190}, {255, 255, 255});
  SetRamp(p, Soil, 16, {30, 18, 12}, {120, 80, 50});
  SetRamp(p, Gold, 16, {200, 70, 20}, {255, 240, 140});
  SetRamp(p, Pink, 16, {110, 20, 60}, {255, 190, 220});
  p.SetColour(Outline, {20, 8, 20});
  p.SetColour(Shadow, {10, 4, 16});
  p.SetColour(White, {250, 250, 250});
  p.SetColour(Pupil, {16, 10, 20});
  SetRamp(p, Hint, 8, {120, 200, 255}, {230, 250, 255});

  Lettering title{.scale = 5, .fill = {}, .outline = Outline, .shadow = Shadow, .shadowOffset = 3, .spacing = 0};
  title.fill = [](int x, int y) { return Dithered(Gold, 16, 1.0 - (y - 26) / 40.0, x, y); };
  constexpr std::string_view Name = "WYRMBIT";
  Lettering tagline{.scale = 1, .fill = [](int, int) { return uint8_t(Star + 1); }, .outline = 0, .shadow = 0, .shadowOffset = 1, .spacing = 1};
  constexpr std::string_view Motto = "CRAWL  EAT  NEVER TURN BACK";
  NightSky(p, Sky, 24, 0, 149, Star, {TextBox(160, 26, Name, title, 3), TextBox(160, 76, Motto, tagline, 4)});
  // The ground, darker as it goes down, with pebbles.
  FillRect(p, 0, 150, Width - 1, Height - 1, [](int x, int y) {
    double t = 0.55 - (y - 150) / 80.0 + 0.25 * (Fbm(x * 0.08, y * 0.08, 910, 3) - 0.5);
    return Dithered(Soil, 16, t, x, y);
  });
  for (int x = 0; x < Width; ++x) p.Set(x, 150, uint8_t(Soil + 11));
  for (uint32_t i = 0; i < 40; ++i) {
    double px = Hash(911, i) % Width;
    double py = 156 + Hash(912, i) % 40;
    FillCircle(p, px, py, 1.2 + Hash(913, i) % 2, uint8_t(Soil + 9 + Hash(914, i) % 4));
  }

  DrawLetteringCentred(p, 160, 26, Name, title);
  DrawLetteringCentred(p, 160, 76, Motto, tagline);

  BigWorm(p, 46, 262, 140, 5, 1.5, 11, Pink, White, Pupil, false);

  Lettering hint{.scale = 2, .fill = {}, .outline = Outline, .shadow = 0, .shadowOffset = 1, .spacing = 0};
  hint.fill = [](int x, int y) { return Dithered(Hint, 8, 1.0 - (y - 172) / 16.0, x, y); };
  DrawLetteringCentred(p, 160, 172, "PRESS ANY KEY", hint);
}

void DrawMainMenu(Picture& p) {
  constexpr uint8_t SceneGreen = 10;   // the scene menu's cursor
  constexpr uint8_t TableYellow = 14;  // the scene names and the score table
  constexpr uint8_t Back = 16;         // 16 entries
  constexpr uint8_t Gold = 48;
  constexpr uint8_t Cap = 64;          // key caps
  constexpr uint8_t Label = 80;
  constexpr uint8_t Pink = 96;
  constexpr uint8_t Outline = 112;
  constexpr uint8_t Frame1 = 113;
  constexpr uint8_t Frame2 = 114;
  constexpr uint8_t Crawler = 115;
  p.pixels.fill(Black);
  p.palette.fill({0, 0, 0});
  p.SetColour(SceneGreen, {96, 255, 120});
  p.SetColour(TableYellow, {255, 232, 72});
  SetRamp(p, Back, 16, {6, 6, 24}, {40, 20, 60});
  SetRamp(p, Gold, 16, {200, 70, 20}, {255, 240, 140});
  SetRamp(p, Cap, 16, {60, 64, 80}, {230, 232, 240});
  SetRamp(p, Label, 16, {150, 200, 255}, {255, 255, 255});
  SetRamp(p, Pink, 16, {110, 20, 60}, {255, 190, 220});
  p.SetColour(Outline, {16, 6, 24});
  p.SetColour(Frame1, {120, 80, 160});
  p.SetColour(Frame2, {60, 36, 90});
  p.SetColour(Crawler, {255, 104, 168});

  FillRect(p, 0, 0, Width - 1, Height - 1, [](int x, int y) {
    double t = 0.15 + 0.7 * std::abs(y - 100) / 100.0 + 0.1 * (Fbm(x * 0.05, y * 0.05, 920, 2) - 0.5);
    return Dithered(Back, 16, t, x, y);
  });
  Frame(p, 4, 4, Width - 5, Height - 5, Frame2);
  Frame(p, 6, 6, Width - 7, Height - 7, Frame1);

  Lettering title{.scale = 3, .fill = {}, .outline = Outline, .shadow = Outline, .shadowOffset = 2, .spacing = 0};
  title.fill = [](int x, int y) { return Dithered(Gold, 16, 1.0 - (y - 16) / 24.0, x, y); };
  DrawLetteringCentred(p, 160, 16, "WYRMBIT", title);

  Lettering digit{.scale = 2, .fill = [](int, int) { return uint8_t(Outline); }, .outline = 0, .shadow = 0, .shadowOffset = 1, .spacing = 0};
  Lettering label{.scale = 2, .fill = {}, .outline = Outline, .shadow = 0, .shadowOffset = 1, .spacing = 0};
  constexpr std::string_view labels[] = {"PLAY", "CHOOSE SCENE", "HIGH SCORES", "QUIT"};
  for (int i = 0; i < 4; ++i) {
    int y = 58 + i * 30;
    KeyCap(p, 58, y, char('1' + i), uint8_t(Cap + 15), uint8_t(Cap + 11), uint8_t(Cap + 4), digit);
    label.fill = [y](int x, int py) { return Dithered(Label, 16, 1.0 - (py - y - 4) / 16.0, x, py); };
    DrawLettering(p, 96, y + 4, labels[i], label);
  }
  // A worm like the game's own, one pixel wide, crawling along the foot of the frame.
  for (int x = 40; x <= 120; ++x) p.Set(x, 186, Crawler);
  for (int y = 180; y <= 186; ++y) p.Set(120, y, Crawler);
  for (int x = 120; x <= 170; ++x) p.Set(x, 180, Crawler);
  p.Set(176, 180, TableYellow);
}

void DrawGameOver(Picture& p) {
  constexpr uint8_t NameEcho = 4;     // the typed name in the hall of fame
  constexpr uint8_t Prompt = 14;      // "YOU MADE IT TO THE HALL OF FAME!"
  constexpr uint8_t Written = 145;    // the score and the scene's name
  constexpr uint8_t Back = 16;
  constexpr uint8_t Red = 48;
  constexpr uint8_t Panel = 64;
  constexpr uint8_t Pink = 80;
  constexpr uint8_t Brick = 96;
  constexpr uint8_t Outline = 112;
  constexpr uint8_t LabelColour = 113;
  constexpr uint8_t White = 114;
  constexpr uint8_t Pupil = 115;
  constexpr uint8_t Hint = 116;
  p.pixels.fill(Black);
  p.palette.fill({0, 0, 0});
  p.SetColour(NameEcho, {120, 230, 255});
  p.SetColour(Prompt, {255, 232, 72});
  p.SetColour(Written, {255, 255, 200});
  SetRamp(p, Back, 16, {4, 2, 8}, {40, 10, 20});
  SetRamp(p, Red, 16, {120, 10, 10}, {255, 170, 90});
  SetRamp(p, Panel, 16, {40, 30, 50}, {190, 170, 210});
  SetRamp(p, Pink, 16, {110, 20, 60}, {255, 190, 220});
  SetRamp(p, Brick, 16, {60, 30, 26}, {170, 110, 90});
  p.SetColour(Outline, {10, 2, 6});
  p.SetColour(LabelColour, {200, 180, 230});
  p.SetColour(White, {250, 250, 250});
  p.SetColour(Pupil, {16, 10, 20});
  p.SetColour(Hint, {150, 150, 170});

  FillRect(p, 0, 0, Width - 1, Height - 1, [](int x, int y) {
    return Dithered(Back, 16, 0.2 + 0.6 * (y / 200.0) + 0.1 * (Noise(x * 0.06, y * 0.06, 930) - 0.5), x, y);
  });
  // Where the game writes: the score on rows 24..31 from column 142, the scene's name on
  // rows 42..49 from column 112. Both sit in black boxes so colour 145 stands out.
  auto box = [&](int x0, int y0, int x1, int y1) {
    Frame(p, x0 - 1, y0 - 1, x1 + 1, y1 + 1, uint8_t(Panel + 4));
    Frame(p, x0, y0, x1, y1, uint8_t(Panel + 12));
    FillRect(p, x0 + 1, y0 + 1, x1 - 1, y1 - 1, Black);
  };
  box(138, 20, 196, 35);   // six characters: a score down to -32768
  box(108, 38, 180, 53);   // eight characters: the longest scene name
  Lettering label{.scale = 1, .fill = [](int, int) { return uint8_t(LabelColour); }, .outline = 0, .shadow = 0, .shadowOffset = 1, .spacing = 0};
  DrawLettering(p, 136 - TextWidth("SCORE", label) - 2, 24, "SCORE", label);
  DrawLettering(p, 106 - TextWidth("SCENE", label) - 2, 42, "SCENE", label);

  Lettering big{.scale = 4, .fill = {}, .outline = Outline, .shadow = Outline, .shadowOffset = 3, .spacing = 0};
  big.fill = [](int x, int y) { return Dithered(Red, 16, 1.0 - (y - 70) / 32.0, x, y); };
  DrawLetteringCentred(p, 160, 70, "GAME OVER", big);

  // The worm ran into a wall.
  FillRect(p, 236, 118, 268, 160, [](int x, int y) {
    bool joint = y % 6 == 5 || (x + (y / 6 % 2) * 5) % 10 == 9;
    return joint ? uint8_t(Brick + 3) : Dithered(Brick, 16, 0.6 + 0.3 * (Noise(x * 0.4, y * 0.4, 931) - 0.5), x, y);
  });
  BigWorm(p, 60, 226, 144, 6, 1.0, 8, Pink, White, Pupil, true);
  for (int k = 0; k < 3; ++k) {
    int sx = 232 - k * 2;
    int sy = 128 + k * 6;
    p.Set(sx, sy, White);
    p.Set(sx - 1, sy - 1, White);
  }

  Lettering hint{.scale = 1, .fill = [](int, int) { return uint8_t(Hint); }, .outline = 0, .shadow = 0, .shadowOffset = 1, .spacing = 1};
  DrawLetteringCentred(p, 160, 180, "PRESS q TO GO ON", hint);
}

}  // namespace assets
