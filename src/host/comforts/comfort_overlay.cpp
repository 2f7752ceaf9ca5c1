/*
 * Draws the comforts as pixels into the host's buffer, on top of the picture already scaled there,
 * and builds the text lines they show. DrawComforts is the way in: it reads the settings and draws
 * the marks first, then the status line, then the English words, so later text covers earlier
 * marks. Positions in game pixels pass through OnPicture, and marks reach the buffer through Plot,
 * which clips them. Nothing is kept between frames; each call works from the view it is given.
 */
#include "host/comforts/comfort_overlay.h"

#include <algorithm>
#include <string_view>
#include <cmath>
#include <span>

#include "host/render/overlay.h"

namespace host::comforts {
namespace {

using pc::screen::Screen;
using render::Rect;
using render::RgbxBuffer;


// The game's 320 x 200 mapped onto the picture: the centre of pixel (x, y).
struct Point {
  int x, y;
};
// The centre of pixel x is (2x + 1) / 2 game pixels from the left, and one game pixel is w / 320
// wide, hence the 640; 400 is the same for 200 rows. With picture.x = 0 and w = 960, x = 10 gives
// 21 * 960 / 640 = 31, the middle of columns 30 to 32. Multiplying before dividing keeps the
// precision.
Point OnPicture(const Rect& picture, int x, int y) {
  return {picture.x + (2 * x + 1) * picture.w / 640, picture.y + (2 * y + 1) * picture.h / 400};
}

// Points outside the buffer are dropped, so Ring and Dot may reach over an edge without checks of
// their own. Rows are stride pixels apart, which need not equal width.
void Plot(const RgbxBuffer& out, int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= out.width || y >= out.height) return;
  out.pixels[size_t(y) * size_t(out.stride) + size_t(x)] = colour;
}

// Compares squared distances, so no root is needed. Both limits count: radius 4 and thickness 1
// keep 16 to 25, so the offset (3, 3) with 18 is drawn and (2, 3) with 13 stays clear, leaving the
// food visible inside.
void Ring(const RgbxBuffer& out, Point centre, int radius, int thickness, uint32_t colour) {
  const int outer = radius + thickness;
  for (int dy = -outer; dy <= outer; ++dy) {
    for (int dx = -outer; dx <= outer; ++dx) {
      const int d2 = dx * dx + dy * dy;
      if (d2 >= radius * radius && d2 <= outer * outer) Plot(out, centre.x + dx, centre.y + dy, colour);
    }
  }
}

// A square of 2 * half + 1 pixels a side: half = 1 gives 3 by 3.
void Dot(const RgbxBuffer& out, Point centre, int half, uint32_t colour) {
  for (int dy = -half; dy <= half; ++dy) {
    for (int dx = -half; dx <= half; ++dx) Plot(out, centre.x + dx, centre.y + dy, colour);
  }
}

// Part seconds are cut off, and seconds below ten get a zero in front: 65999 ms is 65 s, shown as
// 1:05.
std::string MinutesSeconds(uint32_t ms) {
  const uint32_t seconds = ms / 1000;
  const std::string s = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (s.size() < 2 ? "0" + s : s);
}

void DrawStatus(const RgbxBuffer& out, const Rect& picture, const GameView& view, const ComfortColours& c) {
  const std::string line = StatusLine(view);
  if (line.empty()) return;
  const int scale = render::OverlayScale(picture);
  const int below = out.height - (picture.y + picture.h);
  // Below the picture where the window leaves room, else over the edge of the picture that
  // the worm's head is farther from, so the line never hides the way ahead.
  if (below >= 10 * scale) {
    // A character is 8 * scale pixels wide, so 40 characters at scale 2 take 640 pixels. A line
    // wider than the picture starts to the left of it, still centred.
    const int width = int(line.size()) * 8 * scale;
    render::DrawOverlayText(out, picture.x + (picture.w - width) / 2, picture.y + picture.h + scale, scale, line, c.ink,
                            c.paper);
  } else {
    const std::string lines[] = {line};
    // Row 100 is the middle of the game's 200 rows. Outside play the head does not count, so at
    // game over the line goes to the bottom.
    const bool head_low = view.screen == Screen::Play && view.headY >= 100;
    render::DrawOverlayBox(out, picture, lines, head_low ? render::OverlayPlace::Top : render::OverlayPlace::Bottom,
                           c.ink, c.paper);
  }
}

void DrawMarks(const RgbxBuffer& out, const Rect& picture, const GameView& view, const ComfortColours& c) {
  if (view.screen != Screen::Play) return;
  // One unit is a game pixel's height on the picture, so the marks grow with it: a height of 600
  // gives 3 and a ring radius of 12. The lower limit of 1 keeps them visible on a picture less
  // than 200 high.
  const int unit = std::max(1, picture.h / 200);
  if (view.foodPresent) Ring(out, OnPicture(picture, view.foodX, view.foodY), 4 * unit, unit, c.ring);
  Dot(out, OnPicture(picture, view.headX, view.headY), unit, c.head);
  Dot(out, OnPicture(picture, view.tailX, view.tailY), unit, c.tail);
}

void DrawHallOfFame(const RgbxBuffer& out, const Rect& picture, std::span<const std::string> heading,
                    const ComfortColours& c) {
  // The table's first row is at y = 10: the heading goes over the top rows.
  render::DrawOverlayBox(out, picture, heading, render::OverlayPlace::Top, c.ink, c.paper);
  const int scale = std::max(1, render::OverlayScale(picture) / 2);
  // Row n of the table is at y = 10 * n in game pixels, so the 18 ranks run from y = 10 to y = 180
  // along the left edge.
  for (int rank = 1; rank <= 18; ++rank) {
    const Point at = OnPicture(picture, 0, 10 * rank);
    // Built in steps: GCC 12 warns falsely of "x" + std::string (its bug 105329).
    std::string number = std::to_string(rank);
    // The blank puts the digits 1 to 9 under the units of 10 to 18.
    if (rank < 10) number.insert(number.begin(), ' ');
    render::DrawOverlayText(out, at.x, at.y, scale, number, c.ink, c.paper);
  }
}

}  // namespace

// An empty result tells DrawStatus to draw nothing. The countdown appears only during play, as no
// speed-up is coming once the game is over.
std::string StatusLine(const GameView& view) {
  if (view.screen != Screen::Play && view.screen != Screen::GameOver) return {};
  std::string line = "SCORE " + std::to_string(view.score) + "  DELAY " + std::to_string(view.frameDelay) + " MS  " +
                     view.scene;
  if (view.screen == Screen::Play) line += "  FASTER IN " + MinutesSeconds(view.ms_to_speed_up);
  return line;
}

// The delays named here must match those that AskSpeed sets for keys 1 to 3, and its upper limit
// of 100. An empty list means that DrawComforts draws no box.
std::vector<std::string> EnglishLines(const GameView& view) {
  switch (view.screen) {
    case Screen::Speed:
      return {"PROCESSOR? - how fast the worm goes:", "1  fast: a frame every 25 ms",
              "2  medium: a frame every 50 ms", "3  slow: a frame every 75 ms",
              "4  choose: type the ms a frame (1 to 100)"};
    case Screen::Delay:
      return {"Type the ms a frame, then Enter:", "25 is answer 1, 50 answer 2; at most 100"};
    case Screen::GameOver:
      return {"Game over: press q"};
    case Screen::HallOfFame:
      return {"HALL OF FAME, best first: NAME, SCORE, SCENE"};
    default:
      return {};
  }
}

// The values follow the field order of ComfortColours: ink, paper, ring, head, tail. The format
// pointer is only handed on to map, which alone has to understand it.
ComfortColours MakeColours(MapColour map, const void* format) {
  return {map(255, 255, 255, format), map(24, 24, 64, format), map(255, 230, 0, format), map(0, 255, 120, format),
          map(255, 60, 60, format)};
}

// The lambda captures nothing, so it converts to the plain function pointer MapColour, and it
// ignores format, so nullptr will do.
ComfortColours RgbxColours() {
  return MakeColours([](uint8_t r, uint8_t g, uint8_t b, const void*) { return render::Rgbx(r, g, b); }, nullptr);
}

// selected counts from 0 over the comforts in table order; the value ComfortCount marks the volume
// row, which makes SettingsRows rows in all.
std::vector<std::string> SettingsLines(const Settings& settings, int selected) {
  std::vector<std::string> lines = {"SETTINGS - up/down, space: on or off, F2: back", ""};
  size_t longest = 0;
  for (const ComfortInfo& info : Comforts) longest = std::max(longest, info.name.size());
  constexpr size_t Marks = std::string_view("> [x] ").size();
  int row = 0;
  for (const ComfortInfo& info : Comforts) {
    std::string line = row == selected ? "> " : "  ";
    line += settings.Has(info.comfort) ? "[x] " : "[ ] ";
    line += std::string(info.name);
    // Pads to a fixed column so the descriptions line up: 6 for the marks, 11 for the longest
    // name, "status-line", and 2 blanks start them at column 19, counted from 0.
    line.resize(Marks + longest + 2, ' ');
    line += info.says;
    if (info.house_rule) line += " *";
    lines.push_back(line);
    ++row;
  }
  // After the loop, row equals ComfortCount, the number of the volume row.
  lines.push_back(std::string(selected == row ? "> " : "  ") + "volume " + std::to_string(settings.volume) +
                  "% (left/right)" + (settings.muted ? ", muted (F3)" : ", F3 mutes"));
  lines.push_back("");
  lines.push_back("* a house rule: from the next start, and in recordings");
  // The box centres each line: the rows under the title, all of one width, stand as a table.
  size_t widest = 0;
  for (size_t i = 1; i < lines.size(); ++i) widest = std::max(widest, lines[i].size());
  for (size_t i = 1; i < lines.size(); ++i) lines[i].resize(widest, ' ');
  return lines;
}

void DrawComforts(const RgbxBuffer& out, const Rect& picture, const GameView& view, const Settings& settings,
                  const ComfortColours& c) {
  // Colour is never the only cue: clear colours come with the ring and the marks.
  if (settings.Has(Comfort::FoodRing) || settings.Has(Comfort::ClearColours)) DrawMarks(out, picture, view, c);
  if (settings.Has(Comfort::StatusLine)) DrawStatus(out, picture, view, c);
  if (settings.Has(Comfort::English)) {
    const std::vector<std::string> lines = EnglishLines(view);
    // Here the English lines serve as the heading, and the rank numbers are drawn with them.
    if (view.screen == Screen::HallOfFame) {
      DrawHallOfFame(out, picture, lines, c);
    } else if (!lines.empty()) {
      // At game over the English box takes the top while DrawStatus keeps to the bottom or below
      // the picture, so they stay apart.
      const bool text_screen = view.screen == Screen::Speed || view.screen == Screen::Delay;
      render::DrawOverlayBox(out, picture, lines, text_screen ? render::OverlayPlace::Bottom : render::OverlayPlace::Top,
                             c.ink, c.paper);
    }
  }
}

}  // namespace host::comforts
