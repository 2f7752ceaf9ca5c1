/*
 * Fits the source's shape into the drawable with integer arithmetic, centres it, then takes each
 * axis's whole-number scale from the fitted size.
 */
#include "host/render/picture_layout.h"

#include <algorithm>
#include <cstdint>

namespace host::render {

PictureLayout LayOutPicture(int source_width, int source_height, bool aspect, int drawable_width,
                            int drawable_height) {
  const int64_t shape_w = source_width;
  const int64_t shape_h = aspect ? int64_t(source_width) * 3 / 4 : source_height;
  const int64_t dw = std::max(drawable_width, 1);
  const int64_t dh = std::max(drawable_height, 1);

  PictureLayout layout;
  Rect& picture = layout.picture;
  // Compares dw / shape_w with dh / shape_h without dividing. For 320 x 200 with aspect in 1920 x
  // 1080, 460800 exceeds 345600, so height decides and the picture is 1440 x 1080.
  if (dw * shape_h <= dh * shape_w) {  // width decides
    picture.w = int(dw);
    picture.h = int((dw * shape_h + shape_w / 2) / shape_w);
  } else {
    picture.h = int(dh);
    picture.w = int((dh * shape_w + shape_h / 2) / shape_h);
  }
  picture.w = std::max(picture.w, 1);
  picture.h = std::max(picture.h, 1);
  picture.x = int((dw - picture.w) / 2);
  picture.y = int((dh - picture.h) / 2);

  // That picture gives factors 4 and 5, so a stage of 1280 x 1000; a picture smaller than the
  // source keeps factor 1.
  layout.prescaleWidth = source_width * std::max(1, picture.w / source_width);
  layout.prescaleHeight = source_height * std::max(1, picture.h / source_height);
  return layout;
}

}  // namespace host::render
