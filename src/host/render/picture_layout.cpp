#include "host/render/picture_layout.h"

#include <algorithm>
#include <cstdint>

namespace host::render {

PictureLayout LayOutPicture(int sourceWidth, int sourceHeight, bool aspect, int drawableWidth,
                            int drawableHeight) {
  const int64_t shapeW = sourceWidth;
  const int64_t shapeH = aspect ? int64_t(sourceWidth) * 3 / 4 : sourceHeight;
  const int64_t dw = std::max(drawableWidth, 1);
  const int64_t dh = std::max(drawableHeight, 1);

  PictureLayout layout;
  Rect& picture = layout.picture;
  if (dw * shapeH <= dh * shapeW) {  // width decides
    picture.w = int(dw);
    picture.h = int((dw * shapeH + shapeW / 2) / shapeW);
  } else {
    picture.h = int(dh);
    picture.w = int((dh * shapeW + shapeH / 2) / shapeH);
  }
  picture.w = std::max(picture.w, 1);
  picture.h = std::max(picture.h, 1);
  picture.x = int((dw - picture.w) / 2);
  picture.y = int((dh - picture.h) / 2);

  layout.prescaleWidth = sourceWidth * std::max(1, picture.w / sourceWidth);
  layout.prescaleHeight = sourceHeight * std::max(1, picture.h / sourceHeight);
  return layout;
}

}  // namespace host::render
