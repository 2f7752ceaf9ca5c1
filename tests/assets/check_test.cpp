// wyrmbit-pcx check on small made-up pictures: what it says and when it refuses a scene.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "assets/run_program.h"
#include "image/pcx_writer.h"
#include "support/scratch_dir.h"

namespace assets_test {
namespace {

using Pixels = std::vector<uint8_t>;

// Pixels lie row by row, so (100, 1) is index 420. There is no range check: x must stay within
// 0..319 and y within 0..199, and an x of 320 would land at the start of the next row.
void Set(Pixels& p, int x, int y, uint8_t v) { p[std::size_t(y * 320 + x)] = v; }

// Encodes a picture that starts out wholly in colour 0, with whatever draw paints on top. Entry 0
// of the palette stays black, as the loop begins at 1. The bytes come back as a string so that a
// test can patch single ones before writing the file.
std::string Picture(const std::function<void(Pixels&)>& draw) {
  Pixels pixels(320 * 200, 0);
  draw(pixels);
  std::array<std::array<uint8_t, 3>, 256> palette{};
  for (int i = 1; i < 256; ++i) palette[std::size_t(i)] = {uint8_t(i), 200, uint8_t(255 - i)};
  const auto bytes = image::EncodePcx(pixels, palette);
  return {bytes.begin(), bytes.end()};
}

Output Check(const ScratchDir& dir, const std::string& name) {
  return Launch(WYRMBIT_PCX_TOOL, {"check", (dir.path() / name).string()});
}

// A scene with mere warnings still exits with 0; what makes it unplayable gives 1. Distances ahead
// count from column 16: a wall at column 30 leaves columns 16 to 29, which is 14 pixels, and the
// empty field leaves 16 to 318, which is 303.
TEST(Check, VerdictsOnMadeUpScenes) {
  struct Case {
    const char* what;
    std::function<void(Pixels&)> draw;
    int exit;
    // Every text has to occur somewhere in the output, in no particular order. "can be played" is
    // not part of "cannot be played", so the two verdicts cannot be mistaken for each other.
    std::vector<std::string> says;
  } cases[] = {
      {"an empty field", [](Pixels&) {}, 0,
       {"loads:       yes", "320 x 200, 8 bits, 1 plane, 320 bytes a line, version 5",
        "start:       free; 303 pixels straight ahead", "100% free floor", "within the worm's reach",
        "longest way: 406 pixels from the start to the farthest floor within reach, (313, 193)",
        "can be played"}},
      {"a wall the worm must go round",
       [](Pixels& p) {
         // The wall leaves a way round below row 190. Counted from (15, 85), the way to (313, 4)
         // is 106 down to row 191, 298 across and 187 up, 591 in all. In the empty field, (313,
         // 193) takes 298 + 108 = 406.
         for (int y = 1; y <= 190; ++y) Set(p, 100, y, 7);
       },
       0, {"longest way: 591 pixels from the start to the farthest floor within reach, (313, 4)"}},
      {"a wall just ahead of the head", [](Pixels& p) { Set(p, 16, 85, 7); }, 1,
       {"(16, 85) holds colour 7: the worm dies in its first frame", "cannot be played"}},
      {"food just ahead of the head", [](Pixels& p) { Set(p, 16, 85, 14); }, 0,
       {"start:       free", "warning:     1 pixel of colour 14: they look like the food dot", "can be played"}},
      {"a wall below the tail", [](Pixels& p) { Set(p, 5, 86, 7); }, 1,
       {"(5, 86) holds colour 7: the tail goes down", "cannot be played"}},
      {"the worm's colour left of the tail", [](Pixels& p) { Set(p, 4, 85, 243); }, 1,
       {"(4, 85) has the worm's colour 243", "1 pixel of the worm's colour 243", "cannot be played"}},
      {"a wall close ahead", [](Pixels& p) { Set(p, 30, 85, 7); }, 0,
       {"14 pixels straight ahead", "warning:     that is little time to react", "can be played"}},
      {"a walled-in pocket",
       [](Pixels& p) {
         // The ring is 11 pixels on a side and one thick, so it encloses 9 x 9 = 81 free pixels.
         for (int x = 100; x <= 110; ++x)
           for (int y = 20; y <= 30; ++y)
             if (x == 100 || x == 110 || y == 20 || y == 30) Set(p, x, y, 9);
       },
       0, {"81 free pixels the worm cannot reach", "can be played"}},
      {"border-coloured walls", [](Pixels& p) { Set(p, 200, 150, 43); Set(p, 201, 150, 43); }, 0,
       {"2 pixels of the border's colour 43", "can be played"}},
      {"nothing but walls",
       [](Pixels& p) { std::fill(p.begin(), p.end(), uint8_t(9)); }, 1,
       {"start:       blocked", "no free floor in columns 4..313, rows 4..193", "cannot be played"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("SCENE.PCX", Picture(c.draw));
    const Output out = Check(dir, "SCENE.PCX");
    EXPECT_EQ(out.exit, c.exit) << out.text;
    for (const auto& text : c.says) EXPECT_NE(out.text.find(text), std::string::npos) << text << "\n" << out.text;
  }
}

TEST(Check, PicturesTheGameCannotLoadCannotBePlayed) {
  ScratchDir dir;
  std::string old = Picture([](Pixels&) {});
  // Byte 1 of a PCX file is its version; the rest of the picture stays valid, so the version alone
  // decides.
  old[1] = 4;
  dir.Write("OLD.PCX", old);
  std::string noPalette = Picture([](Pixels&) {});
  // The palette is the last 768 bytes, and the byte before it has to be the marker 12. Overwriting
  // it hides a palette that is otherwise intact.
  noPalette[noPalette.size() - 769] = 10;
  dir.Write("NOPAL.PCX", noPalette);
  // A PCX header takes 128 bytes, so these 100 end inside it, although the first byte, 10, is the
  // right one.
  dir.Write("SHORT.PCX", std::string(100, '\x0a'));
  struct Case {
    const char* file;
    const char* says;
  } cases[] = {
      {"OLD.PCX", "PCX version 4: the game loads version 5 or later"},
      {"NOPAL.PCX", "the byte 769 before the end is 10, not 12"},
      {"SHORT.PCX", "the game stops with failure"},
      {"MISSING.PCX", "cannot be opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Output out = Check(dir, c.file);
    // A file that cannot be loaded counts as an unplayable scene, with code 1, and not as a wrong
    // call of the tool, which gives 64.
    EXPECT_EQ(out.exit, 1) << out.text;
    EXPECT_NE(out.text.find(c.says), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("cannot be played"), std::string::npos) << out.text;
  }
}

TEST(Check, OneUnplayablePictureAmongSeveralFailsTheRun) {
  ScratchDir dir;
  dir.Write("GOOD.PCX", Picture([](Pixels&) {}));
  dir.Write("BAD.PCX", Picture([](Pixels& p) { Set(p, 16, 85, 7); }));
  // Both verdicts must appear in one output, so the unplayable picture sets the exit code without
  // suppressing the report on the other.
  const Output out =
      Launch(WYRMBIT_PCX_TOOL, {"check", (dir.path() / "GOOD.PCX").string(), (dir.path() / "BAD.PCX").string()});
  EXPECT_EQ(out.exit, 1);
  EXPECT_NE(out.text.find("can be played"), std::string::npos);
  EXPECT_NE(out.text.find("cannot be played"), std::string::npos);
  // With no picture named there is nothing to judge, and the call itself is the error.
  EXPECT_EQ(Launch(WYRMBIT_PCX_TOOL, {"check"}).exit, 64);
}

}  // namespace
}  // namespace assets_test
