#include "hosts/sdl/window_draw.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <cstring>
#include <span>
#include <utility>

#include "host/render/display.h"
#include "host/render/render.h"
#include "host/render/scale.h"
#include "pc/memory.h"
#include "pc/os_files.h"

namespace host::sdl {
namespace {

using namespace std::chrono_literals;

// However little time the frames leave for drawing, the picture is drawn this often.
constexpr auto LongestUnshown = 100ms;

constexpr size_t GraphicsPixels = size_t(pc::vga::GraphicsWidth) * pc::vga::GraphicsHeight;
constexpr size_t TextCells = size_t(pc::vga::TextColumns) * pc::vga::TextRows;

bool TextShown() { return pc::vga::Mode() != pc::vga::GraphicsMode; }
int SourceWidth() { return TextShown() ? render::TextWidth : pc::vga::GraphicsWidth; }
int SourceHeight() { return TextShown() ? render::TextHeight : pc::vga::GraphicsHeight; }

// The texture's pixels are 4 bytes with the spare one last in memory, as the scaler writes
// black; of those, the window's own format saves a conversion on every copy.
uint32_t FrameFormat(SDL_Renderer* renderer) {
  const uint32_t format = SDL_GetWindowPixelFormat(SDL_RenderGetWindow(renderer));
  switch (format) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
      return SDL_BYTEORDER == SDL_LIL_ENDIAN ? format : uint32_t(SDL_PIXELFORMAT_RGB888);
    default:
      return SDL_PIXELFORMAT_RGB888;
  }
}

render::PictureLayout LayoutFor(bool aspect, int width, int height) {
  const render::PictureLayout layout = render::LayOutPicture(SourceWidth(), SourceHeight(), aspect, width, height);
  if (!TextShown()) return layout;
  return render::CrispLayout(layout, SourceWidth(), SourceHeight(), width, height);
}

// The palette the scaler reads: the colours shown (the DAC in mode 13h, the 16 text colours
// in text mode), each packed as the frame's pixels are.
template <typename Pack>
std::array<uint32_t, 256> Palette(const render::Palette& shown, Pack pack) {
  std::array<uint32_t, 256> palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = pack(shown[i].red, shown[i].green, shown[i].blue);
  return palette;
}

// The source pixels as palette indices: mode 13h's own, or the text screen drawn into indices.
const uint8_t* SourcePixels(const std::vector<uint8_t>& text_indices) {
  return TextShown() ? text_indices.data() : &pc::memory[pc::Linear(pc::VgaSegment, 0)];
}

// A part of the source, in its pixels: [x0, x1) x [y0, y1).
struct Region {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  void Add(int ax0, int ay0, int ax1, int ay1) {
    if (Empty()) {
      *this = {ax0, ay0, ax1, ay1};
      return;
    }
    x0 = std::min(x0, ax0);
    y0 = std::min(y0, ay0);
    x1 = std::max(x1, ax1);
    y1 = std::max(y1, ay1);
  }
};

// Where a row of mode 13h that changed differs from the row shown, [first, end): looked for
// a word of pixels at a time from each end, as a game's frame changes a pixel or two of it.
std::pair<int, int> ChangedSpan(const uint8_t* now, const uint8_t* before) {
  constexpr int Word = sizeof(uint64_t);
  static_assert(pc::vga::GraphicsWidth % Word == 0);
  const auto differs = [&](int at) {
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, now + at, Word);
    std::memcpy(&b, before + at, Word);
    return a != b;
  };
  int first = 0;
  while (!differs(first)) first += Word;
  while (now[first] == before[first]) ++first;
  int end = pc::vga::GraphicsWidth;
  while (!differs(end - Word)) end -= Word;
  while (now[end - 1] == before[end - 1]) --end;
  return {first, end};
}

Region GraphicsChanges(ShownFrame& shown, bool whole) {
  const uint8_t* now = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  Region region;
  if (whole) {
    region = {0, 0, pc::vga::GraphicsWidth, pc::vga::GraphicsHeight};
    shown.memory.assign(now, now + GraphicsPixels);
    return region;
  }
  // A game's frame changes a few rows: only those are copied. They are looked for a band of
  // rows at a time, since this compare runs in every frame and one call for a band costs far
  // less than one for each of its rows.
  constexpr int Band = 8;
  for (int band = 0; band < pc::vga::GraphicsHeight; band += Band) {
    const int rows = std::min(Band, pc::vga::GraphicsHeight - band);
    const size_t at = size_t(band) * pc::vga::GraphicsWidth;
    if (std::memcmp(now + at, shown.memory.data() + at, size_t(rows) * pc::vga::GraphicsWidth) == 0) continue;
    for (int y = band; y < band + rows; ++y) {
      const size_t row = size_t(y) * pc::vga::GraphicsWidth;
      if (std::memcmp(now + row, shown.memory.data() + row, pc::vga::GraphicsWidth) == 0) continue;
      const auto [first, end] = ChangedSpan(now + row, shown.memory.data() + row);
      region.Add(first, y, end, y + 1);
      std::memcpy(shown.memory.data() + row, now + row, pc::vga::GraphicsWidth);
    }
  }
  return region;
}

Region TextChanges(DrawState& draw, bool cursor_on, bool whole) {
  ShownFrame& shown = draw.shown;
  const uint8_t* now = &pc::memory[pc::Linear(pc::TextSegment, 0)];
  const pc::vga::Cursor cursor = pc::vga::GetCursor();
  const auto cursor_at = [](const pc::vga::Cursor& at, bool on, int col, int row) {
    return on && at.col == col && at.row == row;
  };
  draw.text_indices.resize(size_t(render::TextWidth) * render::TextHeight);
  Region region;
  for (int row = 0; row < pc::vga::TextRows; ++row) {
    for (int col = 0; col < pc::vga::TextColumns; ++col) {
      const size_t cell = size_t(row * pc::vga::TextColumns + col) * 2;
      const bool cursor_here = cursor_at(cursor, cursor_on, col, row);
      const bool changed = whole || now[cell] != shown.memory[cell] || now[cell + 1] != shown.memory[cell + 1] ||
                           cursor_here != cursor_at(shown.cursor, shown.cursor_on, col, row);
      if (!changed) continue;
      render::RenderTextCell(draw.text_indices.data(), col, row, cursor_here);
      region.Add(col * render::TextCellWidth, row * render::TextCellHeight, (col + 1) * render::TextCellWidth,
                 (row + 1) * render::TextCellHeight);
    }
  }
  shown.memory.assign(now, now + TextCells * 2);
  shown.cursor = cursor;
  shown.cursor_on = cursor_on;
  return region;
}

// The pixels of the drawable that a change of region reaches: an output pixel mixes at most
// two neighbouring source pixels, so a margin of a source pixel's width and two more is enough.
SDL_Rect ReachedPixels(const render::PictureLayout& layout, const Region& region, int width, int height) {
  const render::Rect& p = layout.picture;
  const int64_t sw = SourceWidth();
  const int64_t sh = SourceHeight();
  const int margin_x = 2 + p.w / int(sw);
  const int margin_y = 2 + p.h / int(sh);
  const int x0 = std::max({0, p.x, p.x + int(region.x0 * int64_t(p.w) / sw) - margin_x});
  const int y0 = std::max({0, p.y, p.y + int(region.y0 * int64_t(p.h) / sh) - margin_y});
  const int x1 = std::min({width, p.x + p.w, p.x + int((region.x1 * int64_t(p.w) + sw - 1) / sw) + margin_x});
  const int y1 = std::min({height, p.y + p.h, p.y + int((region.y1 * int64_t(p.h) + sh - 1) / sh) + margin_y});
  return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void Scale(const uint8_t* indices, const std::array<uint32_t, 256>& palette, const render::PictureLayout& layout,
           const SDL_Rect& rect, uint32_t* pixels, int stride) {
  const render::IndexedPicture source{SourceWidth(), SourceHeight(), indices, std::span(palette)};
  render::PictureLayout shifted = layout;  // the scaler fills a buffer from its top left corner
  shifted.picture.x -= rect.x;
  shifted.picture.y -= rect.y;
  render::ScalePicture(source, shifted, render::RgbxBuffer{pixels, rect.w, rect.h, stride});
}

bool EnsureFrame(DrawState& draw, int width, int height) {
  if (draw.frame && draw.frame_width == width && draw.frame_height == height) return true;
  draw.shown.valid = false;
  draw.frame.reset();
  const uint32_t format = FrameFormat(draw.renderer);
  if (!draw.pixel_format || draw.pixel_format->format != format) draw.pixel_format.reset(SDL_AllocFormat(format));
  if (!draw.pixel_format) return false;
  draw.frame.reset(SDL_CreateTexture(draw.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height));
  if (!draw.frame) return false;
  SDL_SetTextureBlendMode(draw.frame.get(), SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(draw.frame.get(), SDL_ScaleModeNearest);
  draw.frame_width = width;
  draw.frame_height = height;
  return true;
}

// Copies the frame to the window, all of it or only part, and presents it.
void Show(DrawState& draw, const SDL_Rect* part) {
  draw.recompose = false;
  SDL_RenderCopy(draw.renderer, draw.frame.get(), part, part);
  if (part && draw.window_surface) {
    // What SDL_RenderPresent does on the window's surface, for the part alone: the display
    // then copies a few pixels, not the whole window, for a game's frame.
    SDL_RenderFlush(draw.renderer);
    if (SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(draw.renderer), part, 1) == 0) return;
  }
  SDL_RenderPresent(draw.renderer);
}

// Scales what changed into the frame and shows it; false when nothing changed.
bool Paint(DrawState& draw, bool cursor_shown) {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(draw.renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
  if (!EnsureFrame(draw, width, height)) return false;
  ShownFrame& shown = draw.shown;
  const render::PictureLayout layout = LayoutFor(draw.aspect, width, height);
  const uint8_t mode = pc::vga::Mode();
  const bool text = TextShown();
  const bool over = draw.overlay && draw.overlay_wanted && draw.overlay_wanted();
  bool whole = over || shown.overlaid || !shown.valid || shown.mode != mode || !(shown.layout.picture == layout.picture) ||
               shown.layout.prescale_width != layout.prescale_width ||
               shown.layout.prescale_height != layout.prescale_height;
  // A game's frame seldom touches the DAC: while its bytes are those last shown, and nothing
  // is drawn over the picture (the only frames recoloured), the colours are as they were and
  // the palette is neither made nor compared again.
  const std::array<uint8_t, 768>& dac = pc::vga::Dac();
  const bool same_dac = text || std::memcmp(shown.dac.data(), dac.data(), dac.size()) == 0;
  if (whole || !same_dac) {
    render::Palette colours = render::ShownPalette();
    if (draw.recolour && !text) draw.recolour(colours);
    whole = whole || (!text && shown.colours != colours);
    if (!text) shown.dac = dac;
    if (whole) {
      shown.colours = colours;
      const SDL_PixelFormat* format = draw.pixel_format.get();
      draw.palette = Palette(colours, [format](uint8_t r, uint8_t g, uint8_t b) {
        return SDL_MapRGBA(format, r, g, b, 255) | ~(format->Rmask | format->Gmask | format->Bmask);
      });
    }
  }
  if (whole) {
    shown.memory.assign(text ? TextCells * 2 : GraphicsPixels, 0);
    shown.valid = true;
    shown.mode = mode;
    shown.layout = layout;
  }
  const Region changed = text ? TextChanges(draw, cursor_shown, whole) : GraphicsChanges(shown, whole);
  if (changed.Empty() && !draw.recompose && !draw.notices_changed) return false;
  // Words over the picture are drawn on the whole frame again with every change, so a change
  // under them never covers them and one that takes them away leaves none of them behind.
  const bool full = whole || !draw.notices.empty() || draw.notices_changed;
  const SDL_Rect rect = full ? SDL_Rect{0, 0, width, height} : ReachedPixels(layout, changed, width, height);
  const bool repaint = !changed.Empty() || draw.notices_changed;
  draw.notices_changed = false;
  if (repaint) {
    void* pixels = nullptr;
    int pitch = 0;
    if (rect.w > 0 && rect.h > 0) {
      if (SDL_LockTexture(draw.frame.get(), &rect, &pixels, &pitch) != 0) {
        shown.valid = false;
        return false;
      }
      const SDL_PixelFormat* format = draw.pixel_format.get();
      const auto colour = [format](uint8_t r, uint8_t g, uint8_t b) {
        return SDL_MapRGBA(format, r, g, b, 255) | ~(format->Rmask | format->Gmask | format->Bmask);
      };
      Scale(SourcePixels(draw.text_indices), draw.palette, layout, rect, static_cast<uint32_t*>(pixels), pitch / 4);
      const render::RgbxBuffer out{static_cast<uint32_t*>(pixels), rect.w, rect.h, pitch / 4};
      for (const Notice& notice : draw.notices) {
        render::DrawOverlayBox(out, layout.picture, notice.cp437_lines, notice.place, colour(255, 255, 255),
                               colour(0, 0, 96));
      }
      // The comforts' words and marks, and the settings screen, over the notices.
      if (over) draw.overlay(out, layout.picture, format);
      SDL_UnlockTexture(draw.frame.get());
    }
  }
  shown.overlaid = over;
  const bool part = draw.frame_kept && !full && !draw.recompose && !changed.Empty();
  Show(draw, part ? &rect : nullptr);
  return true;
}

void ReportFirstFrame(DrawState& draw) {
  if (!draw.report_first_frame || draw.first_frame_reported || !TextShown()) return;
  draw.first_frame_reported = true;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "wyrmbit: first frame at steady clock %lld ns\n", static_cast<long long>(ns));
}

// Whether SDL_RENDER_DRIVER (the hint or the environment variable) leaves the renderer to us.
bool RendererLeftToUs() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return !driver || !*driver;
}

// Without a render node to open (and without NVIDIA's own driver), Mesa's OpenGL can only be
// its software rasteriser: no need to start OpenGL to find that out.
// (Elsewhere, as on Windows, there is no /dev/dri, and the OpenGL asked is the system's.)
bool NoGraphicsCard() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory("/dev", ec) || fs::exists("/dev/nvidiactl", ec)) return false;
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev/dri", ec)) {
    pc::os_files::File node;
    if (entry.path().filename().string().starts_with("renderD") &&
        pc::os_files::Open(entry.path(), pc::os_files::Access::ReadWrite, pc::os_files::Creation::Existing, node) == 0) {
      return false;
    }
  }
  return true;
}

bool SoftwareRasteriser(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  constexpr unsigned int GlRenderer = 0x1F01;
  const unsigned char* name = get_string(GlRenderer);
  if (!name) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
    if (text.find(software) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

SdlPtr<SDL_Renderer> CreateRenderer(SDL_Window* window) {
  const bool ours = RendererLeftToUs();
  SdlPtr<SDL_Renderer> renderer;
  if (!ours || !NoGraphicsCard()) {
    renderer.reset(SDL_CreateRenderer(window, -1, 0));
    if (renderer && ours && SoftwareRasteriser(renderer.get())) renderer.reset();
  }
  if (!renderer) renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
  return renderer;
}

bool KeepsFrame(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  return (info.flags & SDL_RENDERER_SOFTWARE) || SoftwareRasteriser(renderer);
}

bool DrawsOnWindowSurface(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
}

void Draw(DrawState& draw, bool cursor_shown) {
  draw.dirty = false;
  const Clock::time_point start = Clock::now();
  draw.last_draw = start;
  if (!Paint(draw, cursor_shown)) return;
  // The estimate follows a slow draw at once and a fast one slowly.
  const Clock::duration cost = Clock::now() - start;
  draw.draw_cost = std::max(cost, draw.draw_cost - draw.draw_cost / 16);
  ReportFirstFrame(draw);
}

void DrawIfDue(DrawState& draw, Clock::time_point now, Clock::duration time_left, bool cursor_shown) {
  if (TextShown() && draw.shown.valid && cursor_shown != draw.shown.cursor_on) draw.dirty = true;
  // A frame is skipped when drawing it would make the game's frame late, unless the picture
  // would then stand still too long: the frames after a late one catch up.
  const bool fits = time_left > draw.draw_cost + FinalStretch || now - draw.last_draw >= LongestUnshown;
  if ((draw.dirty && now - draw.last_draw >= draw.min_frame_interval && fits) || draw.recompose) {
    Draw(draw, cursor_shown);
  }
}

std::optional<Clock::time_point> DrawWake(const DrawState& draw, Clock::time_point now, Clock::time_point deadline) {
  if (!draw.dirty) return std::nullopt;
  // Wake for the waiting frame when the display may take it, if it then still fits.
  std::optional<Clock::time_point> wake;
  const Clock::time_point due = draw.last_draw + draw.min_frame_interval;
  if (due > now && deadline - due > draw.draw_cost + FinalStretch) wake = due;
  const Clock::time_point overdue = draw.last_draw + LongestUnshown;
  if (overdue > now) wake = wake ? std::min(*wake, overdue) : overdue;
  return wake;
}

render::PictureLayout Layout(const DrawState& draw) {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(draw.renderer, &width, &height);
  return LayoutFor(draw.aspect, width, height);
}

image::RgbImage ShownPicture(const DrawState& draw) {
  const render::PictureLayout layout = Layout(draw);
  const SDL_Rect rect{layout.picture.x, layout.picture.y, layout.picture.w, layout.picture.h};
  std::vector<uint8_t> text_indices;
  if (TextShown()) {
    text_indices.resize(size_t(render::TextWidth) * render::TextHeight);
    for (int row = 0; row < pc::vga::TextRows; ++row) {
      for (int col = 0; col < pc::vga::TextColumns; ++col) render::RenderTextCell(text_indices.data(), col, row, false);
    }
  }
  const auto palette = Palette(render::ShownPalette(), [](uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | 0xFF000000u;
  });
  std::vector<uint32_t> pixels(size_t(rect.w) * size_t(rect.h));
  Scale(SourcePixels(text_indices), palette, layout, rect, pixels.data(), rect.w);
  image::RgbImage picture{rect.w, rect.h, std::vector<uint8_t>(pixels.size() * 3)};
  for (size_t i = 0; i < pixels.size(); ++i) {
    picture.rgb[i * 3] = uint8_t(pixels[i]);
    picture.rgb[i * 3 + 1] = uint8_t(pixels[i] >> 8);
    picture.rgb[i * 3 + 2] = uint8_t(pixels[i] >> 16);
  }
  return picture;
}

void SetNotices(DrawState& draw, std::vector<Notice> notices) {
  if (notices == draw.notices) return;
  draw.notices = std::move(notices);
  draw.notices_changed = true;
  draw.dirty = true;
}

void ForgetTextures(DrawState& draw) {
  draw.frame.reset();
  draw.shown.valid = false;
  draw.dirty = true;
}

}  // namespace host::sdl
