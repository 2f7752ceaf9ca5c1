/*
 * Shows the display state in two steps: Upload renders it into the source texture, and Compose
 * places that texture in the window, so a resized window can be filled again without a new
 * rendering. DrawState carries everything between calls: dirty asks for both steps, recompose for
 * the second alone. DrawIfDue decides whether a waiting frame may be drawn now, and DrawWake tells
 * a sleeping caller when to ask again. Both rely on draw_cost, the estimate that Draw keeps up to
 * date.
 */
#include "host/sdl/window_draw.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/render/render.h"
#include "pc/vga.h"

namespace host::sdl {
namespace {

using namespace std::chrono_literals;

// RenderGraphicsRgbx writes red, green, blue and a spare byte, in that order in memory.
constexpr uint32_t RgbxFormat =
    SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBX8888;

// However little time the frames leave for drawing, the picture is drawn this often.
constexpr auto LongestUnshown = 100ms;

bool TextShown() { return pc::vga::Mode() != pc::vga::GraphicsMode; }

SDL_Texture* SourceTexture(DrawState& draw, int width, int height, uint32_t format) {
  // The texture is reused until size or format changes, as on a switch between text and graphics.
  // After a failed creation source is empty, so the next call tries again.
  if (!draw.source || width != draw.source_width || height != draw.source_height || format != draw.source_format) {
    draw.source.reset(SDL_CreateTexture(draw.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!draw.source) return nullptr;
    SDL_SetTextureScaleMode(draw.source.get(), SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(draw.source.get(), SDL_BLENDMODE_NONE);
    draw.source_width = width;
    draw.source_height = height;
    draw.source_format = format;
  }
  return draw.source.get();
}

bool Upload(DrawState& draw, bool cursor_shown) {
  if (!TextShown()) {
    SDL_Texture* texture = SourceTexture(draw, pc::vga::GraphicsWidth, pc::vga::GraphicsHeight, RgbxFormat);
    if (!texture) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    constexpr int RowBytes = pc::vga::GraphicsWidth * 4;
    // RenderGraphicsRgbx takes no pitch and writes its rows without gaps. It can write straight
    // into the texture only if the texture's rows have no padding; otherwise the rows are copied
    // one by one.
    if (pitch == RowBytes) {
      render::RenderGraphicsRgbx(static_cast<uint32_t*>(pixels));
    } else {
      std::vector<uint32_t> rgbx(size_t(pc::vga::GraphicsWidth) * pc::vga::GraphicsHeight);
      render::RenderGraphicsRgbx(rgbx.data());
      auto* rows = static_cast<uint8_t*>(pixels);
      for (int y = 0; y < pc::vga::GraphicsHeight; ++y) {
        std::copy_n(reinterpret_cast<const uint8_t*>(rgbx.data() + size_t(y) * pc::vga::GraphicsWidth),
                    RowBytes, rows + size_t(y) * size_t(pitch));
      }
    }
    SDL_UnlockTexture(texture);
    return true;
  }
  const render::Image shown = render::Render(cursor_shown);
  SDL_Texture* texture = SourceTexture(draw, shown.width, shown.height, SDL_PIXELFORMAT_RGB24);
  if (!texture) return false;
  if (SDL_UpdateTexture(texture, nullptr, shown.rgb.data(), shown.width * 3) != 0) return false;
  draw.cursor_shown_in_frame = cursor_shown;
  return true;
}

void Compose(DrawState& draw) {
  draw.recompose = false;
  if (!draw.source) return;
  SDL_Renderer* renderer = draw.renderer;
  const render::PictureLayout layout = Layout(draw);
  const SDL_Rect picture{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};

  SDL_Texture* shown = draw.source.get();
  // The source is enlarged with nearest sampling first, and only the result is fitted to the
  // picture with linear sampling. Blocks stay sharp and just their edges are smoothed.
  if (!layout.Exact()) {
    if (!draw.prescaled || draw.prescaled_width != layout.prescaleWidth ||
        draw.prescaled_height != layout.prescaleHeight) {
      draw.prescaled.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             layout.prescaleWidth, layout.prescaleHeight));
      draw.prescaled_width = layout.prescaleWidth;
      draw.prescaled_height = layout.prescaleHeight;
      if (draw.prescaled) {
        SDL_SetTextureScaleMode(draw.prescaled.get(), SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(draw.prescaled.get(), SDL_BLENDMODE_NONE);
      }
    }
    // Without the whole-multiple stage (too large for the renderer) the picture is still
    // shown, unsmoothed.
    if (draw.prescaled && SDL_SetRenderTarget(renderer, draw.prescaled.get()) == 0) {
      SDL_RenderCopy(renderer, draw.source.get(), nullptr, nullptr);
      shown = draw.prescaled.get();
    }
  }
  // The window must be the target again before the clear, or the picture would be drawn into the
  // stage texture it is read from.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, shown, nullptr, &picture);
  SDL_RenderPresent(renderer);
}

void ReportFirstFrame(DrawState& draw) {
  if (!draw.report_first_frame || draw.first_frame_reported || !TextShown()) return;
  draw.first_frame_reported = true;
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "wyrmbit: first frame at steady clock %lld ns\n", static_cast<long long>(ns));
}

}  // namespace

void Draw(DrawState& draw, bool cursor_shown) {
  // A frame that cannot be uploaded is given up like a skipped one, not retried at once.
  draw.dirty = false;
  const Clock::time_point start = Clock::now();
  // Set before the upload, so intervals run from start to start and a failed upload counts as
  // well.
  draw.last_draw = start;
  if (!Upload(draw, cursor_shown)) return;
  draw.have_frame = true;
  Compose(draw);
  // The estimate follows a slow draw at once and a fast one slowly.
  const Clock::duration cost = Clock::now() - start;
  // From an estimate of 16 ms, a 20 ms draw gives 20 ms at once, while a 2 ms draw lowers it only
  // to 15 ms.
  draw.draw_cost = std::max(cost, draw.draw_cost - draw.draw_cost / 16);
  ReportFirstFrame(draw);
}

void DrawIfDue(DrawState& draw, Clock::time_point now, Clock::duration time_left,
               bool cursor_shown) {
  // A cursor blink alone makes a text frame out of date, even when the game has presented nothing
  // new.
  if (TextShown() && draw.have_frame && cursor_shown != draw.cursor_shown_in_frame) draw.dirty = true;
  // A frame is skipped when drawing it would make the game's frame late, unless the picture
  // would then stand still too long: the frames after a late one catch up.
  const bool fits = time_left > draw.draw_cost + FinalStretch || now - draw.last_draw >= LongestUnshown;
  if (draw.dirty && now - draw.last_draw >= draw.min_frame_interval && fits) {
    Draw(draw, cursor_shown);
  } else if (draw.recompose && draw.have_frame) {
    Compose(draw);
  }
}

std::optional<Clock::time_point> DrawWake(const DrawState& draw, Clock::time_point now,
                                                     Clock::time_point deadline) {
  if (!draw.dirty) return std::nullopt;
  // Wake for the waiting frame when the display may take it, if it then still fits.
  std::optional<Clock::time_point> wake;
  const Clock::time_point due = draw.last_draw + draw.min_frame_interval;
  // A due time already past sets no wake: SleepTo has just offered the frame to DrawIfDue, and the
  // time left only shrinks.
  if (due > now && deadline - due > draw.draw_cost + FinalStretch) wake = due;
  const Clock::time_point overdue = draw.last_draw + LongestUnshown;
  // With the last draw at 0 ms, an interval of 12 ms and now at 5 ms, the wake is at 12 ms if the
  // draw then fits, else at 100 ms. That second time may lie beyond the deadline, so the caller
  // has to cap it.
  if (overdue > now) wake = wake ? std::min(*wake, overdue) : overdue;
  return wake;
}

render::PictureLayout Layout(const DrawState& draw) {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(draw.renderer, &width, &height);
  // Before the first upload the source size is 0, and the graphics mode's size stands in for it.
  const int source_width = draw.source_width ? draw.source_width : pc::vga::GraphicsWidth;
  const int source_height = draw.source_height ? draw.source_height : pc::vga::GraphicsHeight;
  return render::LayOutPicture(source_width, source_height, draw.aspect, width, height);
}

void ForgetTargets(DrawState& draw) {
  // The source texture survives this, so composing again is enough.
  draw.prescaled.reset();
  draw.recompose = true;
}

void ForgetTextures(DrawState& draw) {
  draw.prescaled.reset();
  draw.source.reset();
  // Keeps DrawIfDue from composing without a source; dirty then has the frame rendered anew.
  draw.have_frame = false;
  draw.dirty = true;
}

}  // namespace host::sdl
