// Where the picture goes in the window; hosts ask at every frame they draw. A monitor
// showed both modes at 4:3: mode 13h's 320 x 200 filled the same screen as a 320 x 240
// picture would, text mode's 640 x 400 as 640 x 480. The picture is the largest of that
// shape that fits, centred, black around it.
//
// Pixels stay sharp: the source is first scaled by nearest neighbour to the largest whole
// multiple (per axis) that fits in the picture, and only that is smoothed (linearly) to the
// picture's size, so the smoothing touches at most one row or column at each pixel's edge.
#pragma once

namespace host::render {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

struct PictureLayout {
  Rect picture;          // in the drawable, in pixels
  int prescaleWidth = 0;   // the whole-multiple stage: source width times a whole number
  int prescaleHeight = 0;
  // The whole-multiple stage already is the picture: no smoothing step.
  bool Exact() const { return prescaleWidth == picture.w && prescaleHeight == picture.h; }
};

// aspect: the monitor's 4:3; else square pixels. The drawable is the window's size in pixels
// (larger than its size in points on a high-DPI screen).
PictureLayout LayOutPicture(int source_width, int source_height, bool aspect, int drawable_width,
                            int drawable_height);

}  // namespace host::render
