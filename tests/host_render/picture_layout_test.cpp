/*
 * Runs LayOutPicture over a table of source and window sizes and checks the rectangle the picture
 * gets and the whole-multiple size it is first enlarged to. Exact values come from the table; the
 * inequalities after them then tie the two sizes together.
 */
#include "host/render/picture_layout.h"

#include <gtest/gtest.h>

namespace host::render {
namespace {

struct LayoutCase {
  const char* what;
  int sourceW, sourceH;
  // True stretches the picture to 4:3 whatever its pixel size; false keeps its pixels square.
  bool aspect;
  int drawableW, drawableH;
  Rect picture;
  int prescaleW, prescaleH;
};

// Full HD, worked through: 1080 high allows 1080 * 4 / 3 = 1440 wide, centred at (1920 - 1440) / 2
// = 240. 1440 / 320 and 1080 / 200 round down to 4 and 5, giving 1280 x 1000. Halves round down as
// well: 777 - 740 leaves 37, so x is 18.
const LayoutCase layout_cases[] = {
    {"the opening window: 3 wide, 3.6 high", 320, 200, true, 960, 720, {0, 0, 960, 720}, 960, 600},
    {"a wide window letterboxes left and right", 320, 200, true, 1000, 720, {20, 0, 960, 720}, 960, 600},
    {"a tall window letterboxes above and below", 320, 200, true, 960, 800, {0, 40, 960, 720}, 960, 600},
    {"full HD", 320, 200, true, 1920, 1080, {240, 0, 1440, 1080}, 1280, 1000},
    {"square pixels at a whole multiple need no smoothing", 320, 200, false, 1280, 800, {0, 0, 1280, 800}, 1280, 800},
    {"square pixels, not a multiple", 320, 200, false, 1000, 700, {0, 37, 1000, 625}, 960, 600},
    {"text mode at 4:3", 640, 400, true, 1280, 960, {0, 0, 1280, 960}, 1280, 800},
    {"a window smaller than the picture", 320, 200, true, 200, 150, {0, 0, 200, 150}, 320, 200},
    {"an odd size", 320, 200, true, 777, 555, {18, 0, 740, 555}, 640, 400},
};

TEST(PictureLayoutTest, PictureIsTheLargest43ThatFitsWithWholeMultiplesBeneath) {
  for (const LayoutCase& c : layout_cases) {
    const PictureLayout layout = LayOutPicture(c.sourceW, c.sourceH, c.aspect, c.drawableW, c.drawableH);
    EXPECT_EQ(layout.picture, c.picture) << c.what << ": " << layout.picture.x << "," << layout.picture.y
                                         << " " << layout.picture.w << "x" << layout.picture.h;
    EXPECT_EQ(layout.prescaleWidth, c.prescaleW) << c.what;
    EXPECT_EQ(layout.prescaleHeight, c.prescaleH) << c.what;
    // The smoothing step only ever enlarges, and by less than one whole multiple.
    if (c.drawableW >= c.sourceW && c.drawableH >= c.sourceH) {
      // A window smaller than the source is left out because the multiple does not drop below 1:
      // 320 x 200 lies beneath a 200 x 150 picture there.
      EXPECT_LE(layout.prescaleWidth, layout.picture.w) << c.what;
      EXPECT_LT(layout.picture.w, layout.prescaleWidth + c.sourceW) << c.what;
      EXPECT_LE(layout.prescaleHeight, layout.picture.h) << c.what;
      EXPECT_LT(layout.picture.h, layout.prescaleHeight + c.sourceH) << c.what;
    }
  }
}

}  // namespace
}  // namespace host::render
