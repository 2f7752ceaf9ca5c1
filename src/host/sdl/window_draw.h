// The window's picture: the display state drawn into the window, the picture placed by
// render::LayOutPicture. The window host calls Draw or DrawIfDue at its waits, when the game
// has presented a frame or the window has changed; frames that would make the game late are
// skipped, never queued.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "host/render/picture_layout.h"
#include "host/sdl/sdl_handles.h"
#include "host/sdl/window_time.h"

namespace host::sdl {

struct DrawState {
  SDL_Renderer* renderer = nullptr;  // the window host's
  bool aspect = true;                // the monitor's 4:3, else square pixels
  // The source as the adapter shows it (mode 13h or text), and the whole-multiple stage.
  SdlPtr<SDL_Texture> source;
  int source_width = 0;
  int source_height = 0;
  uint32_t source_format = 0;
  SdlPtr<SDL_Texture> prescaled;
  int prescaled_width = 0;
  int prescaled_height = 0;
  bool have_frame = false;

  bool dirty = false;      // the display state may have changed since the last frame drawn
  bool recompose = false;  // the window changed: the frame must be shown again
  bool cursor_shown_in_frame = false;
  Clock::time_point last_draw{};
  Clock::duration min_frame_interval{};  // drawing more often than the display shows is waste
  Clock::duration draw_cost{};           // what a frame has cost lately
  bool report_first_frame = false;       // WYRMBIT_REPORT_FIRST_FRAME
  bool first_frame_reported = false;
};

// Draws the display state now; cursor_shown: the text cursor's blink phase.
void Draw(DrawState& draw, bool cursor_shown);
// Draws if a frame waits and there is time for it (time_left: until the game's next
// deadline), or shows the last frame again if the window changed.
void DrawIfDue(DrawState& draw, Clock::time_point now, Clock::duration time_left,
               bool cursor_shown);
// When a sleep that ends at deadline should wake to draw the frame that waits; none when
// no frame waits or none would fit.
std::optional<Clock::time_point> DrawWake(const DrawState& draw, Clock::time_point now,
                                                     Clock::time_point deadline);
// Where the picture is in the drawable now.
render::PictureLayout Layout(const DrawState& draw);

// Called when the renderer lost its target textures, or all of its textures.
void ForgetTargets(DrawState& draw);
void ForgetTextures(DrawState& draw);

}  // namespace host::sdl
