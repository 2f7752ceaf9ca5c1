// The window's picture, drawn in one pass: the program's own scaler (render/scale.h) writes
// the display state straight into a streaming texture of the window's size, which is then
// copied 1:1. Only what changed since the last frame is scaled again (a text cell, the rows
// of mode 13h that the game touched), and a frame that changed nothing is not presented.
// Mode 13h is placed by render::LayOutPicture; text at whole multiples only (render::CrispLayout),
// so every stem of the font keeps its width.
//
// The window host calls Draw or DrawIfDue at its waits, when the game has presented a frame
// or the window has changed; frames that would make the game late are skipped, never queued.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/render/overlay.h"
#include "host/render/display.h"
#include "host/render/picture_layout.h"
#include "host/render/scale.h"
#include "hosts/sdl/sdl_handles.h"
#include "hosts/sdl/window_time.h"
#include "image/png_file.h"
#include "pc/vga.h"

namespace host::sdl {

// What the texture shows, to tell what a new frame changes.
struct ShownFrame {
  bool valid = false;
  uint8_t mode = 0;
  render::Palette colours{};  // the colours it was shown with
  std::array<uint8_t, 768> dac{};  // mode 13h: the DAC they were made from
  std::vector<uint8_t> memory;  // mode 13h's pixels, or the text screen's cells
  pc::vga::Cursor cursor{};
  bool cursor_on = false;
  render::PictureLayout layout;
  bool overlaid = false;  // something was drawn over the picture: the next frame repaints it all
};

// Words the window shows over the picture (render/overlay.h): lines of code page 437 in one
// box at a place. They are drawn into the window's frame only, after the picture, so they
// are never in a screenshot, a dump or the game's frame buffer.
struct Notice {
  std::vector<std::string> cp437_lines;
  render::OverlayPlace place = render::OverlayPlace::Centre;
  bool operator==(const Notice&) const = default;
};

struct DrawState {
  SDL_Renderer* renderer = nullptr;  // the window host's
  bool aspect = true;                // the monitor's 4:3, else square pixels
  SdlPtr<SDL_Texture> frame;         // the drawable's size, in pixel_format
  int frame_width = 0;
  int frame_height = 0;
  SdlPtr<SDL_PixelFormat> pixel_format;
  // The renderer keeps the frame it last showed (SDL's software renderer, a software
  // rasteriser behind OpenGL): a change is then copied alone, not the whole window. A
  // graphics card's buffers hold nothing certain after a present.
  bool frame_kept = false;
  // SDL's software renderer draws into the window's surface, and its present sends all of it
  // to the display: a change is then sent alone (SDL_UpdateWindowSurfaceRects).
  bool window_surface = false;
  ShownFrame shown;
  std::array<uint32_t, 256> palette{};  // the colours shown, in pixel_format: made anew with a whole frame
  std::vector<uint8_t> text_indices;  // the text screen as colour indices, kept between frames

  std::vector<Notice> notices;  // over the picture now
  bool notices_changed = false;

  bool dirty = false;      // the display state may have changed since the last frame drawn
  bool recompose = false;  // the window changed: the frame must be shown again
  Clock::time_point last_draw{};
  Clock::duration min_frame_interval{};  // drawing more often than the display shows is waste
  Clock::duration draw_cost{};           // what a frame has cost lately
  bool report_first_frame = false;       // WYRMBIT_REPORT_FIRST_FRAME
  bool first_frame_reported = false;
  // What the host draws over the picture (its comforts), after it is scaled, when
  // overlay_wanted says so; such a frame is repainted whole.
  std::function<bool()> overlay_wanted;
  // Changes the colours the picture is shown with (the clear-colours comfort); never the DAC.
  // Only frames drawn over the picture (overlay_wanted), and the first after them, are
  // recoloured: the others show the DAC's colours.
  std::function<void(render::Palette&)> recolour;
  std::function<void(const render::RgbxBuffer& out, const render::Rect& picture, const SDL_PixelFormat* format)>
      overlay;
};

// The window's renderer: the one SDL_RENDER_DRIVER names, else SDL's first choice, but SDL's
// software renderer where OpenGL would be only a software rasteriser (llvmpipe, softpipe,
// SwiftShader: a machine without a graphics card), as that starts and presents faster.
SdlPtr<SDL_Renderer> CreateRenderer(SDL_Window* window);
// Whether renderer keeps the frame it showed: SDL's software renderer and a software
// rasteriser do; a graphics card's buffers hold nothing certain after a present.
bool KeepsFrame(SDL_Renderer* renderer);
// Whether renderer is SDL's software renderer on the window's surface.
bool DrawsOnWindowSurface(SDL_Renderer* renderer);

// Draws the display state now; cursor_shown: the text cursor's blink phase.
void Draw(DrawState& draw, bool cursor_shown);
// Draws if a frame waits and there is time for it (time_left: until the game's next
// deadline), or shows the last frame again if the window changed.
void DrawIfDue(DrawState& draw, Clock::time_point now, Clock::duration time_left, bool cursor_shown);
// When a sleep that ends at deadline should wake to draw the frame that waits; none when
// no frame waits or none would fit.
std::optional<Clock::time_point> DrawWake(const DrawState& draw, Clock::time_point now, Clock::time_point deadline);
// Where the picture is in the drawable now.
render::PictureLayout Layout(const DrawState& draw);
// The picture as the window shows it, without the black around it (F12).
image::RgbImage ShownPicture(const DrawState& draw);

// What the window says over the picture from now on; drawn with the next frame.
void SetNotices(DrawState& draw, std::vector<Notice> notices);

// Called when the renderer lost its textures.
void ForgetTextures(DrawState& draw);

}  // namespace host::sdl
