// The VGA adapter as the game sees it.
//
// DAC ports: writing an index to 0x3C8 (write) or 0x3C7 (read) starts a triple at red;
// each access to 0x3C9 moves on one component, and after blue to the next entry, the
// index wrapping after 255. Values are 6 bits; the top two bits of a write are dropped.
// 0x3DA: bit 3 (vertical retrace) changes at every read, so a loop that waits for the
// retrace to end, or to begin, sees it within two reads without a clock behind it.
#include "pc/vga.h"

#include <cstddef>
#include <algorithm>
#include <cstring>

#include "pc/memory.h"

namespace pc::vga {
namespace {

// The power-on palette of the 256-colour mode.
constexpr std::array<uint8_t, 768> MakeGraphicsDac() {
  std::array<uint8_t, 768> dac{};
  auto set = [&dac](int index, int red, int green, int blue) {
    dac[size_t(index) * 3] = uint8_t(red);
    dac[size_t(index) * 3 + 1] = uint8_t(green);
    dac[size_t(index) * 3 + 2] = uint8_t(blue);
  };
  // 0..15: the sixteen colours of the text modes.
  for (size_t i = 0; i < TextColours.size(); ++i) dac[i] = TextColours[i];
  // 16..31: a grey ramp, denser at the dark end where the eye tells steps apart.
  constexpr int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set(16 + i, greys[i], greys[i], greys[i]);
  // 32..247: nine blocks of 24 hues around the colour wheel (blue, magenta, red, yellow,
  // green, cyan, back to blue), at three intensities and, within each, three saturations.
  // A hue step has five levels from the block's low value to its high one, in quarters,
  // halves rounding down.
  constexpr int highs[3] = {63, 28, 16};
  constexpr int lows[3][3] = {{0, 31, 45}, {0, 14, 20}, {0, 8, 11}};
  int index = 32;
  for (int intensity = 0; intensity < 3; ++intensity) {
    for (int saturation = 0; saturation < 3; ++saturation) {
      const int hi = highs[intensity];
      const int lo = lows[intensity][saturation];
      int level[5] = {};
      for (int k = 0; k < 5; ++k) level[k] = (lo * 4 + (hi - lo) * k + 1) / 4;
      // Each component rises, holds, falls and holds again; the three are a third of the
      // wheel apart. Position p (0..23) of the hue along the wheel:
      auto component = [&level](int p) {
        p %= 24;
        if (p < 4) return level[p];        // rising
        if (p < 12) return level[4];       // high
        if (p < 16) return level[16 - p];  // falling
        return level[0];                   // low
      };
      for (int p = 0; p < 24; ++p) set(index++, component(p), component(p + 16), component(p + 8));
    }
  }
  // 248..255 stay black.
  return dac;
}

// The text modes load the 64 colours of the EGA into the first entries: bits 0..2 are
// blue, green and red at two thirds, bits 3..5 add a third of blue, green and red.
constexpr std::array<uint8_t, 768> MakeTextDac() {
  std::array<uint8_t, 768> dac = MakeGraphicsDac();
  for (int i = 0; i < 64; ++i) {
    dac[size_t(i) * 3] = uint8_t(((i & 4) ? 42 : 0) + ((i & 32) ? 21 : 0));
    dac[size_t(i) * 3 + 1] = uint8_t(((i & 2) ? 42 : 0) + ((i & 16) ? 21 : 0));
    dac[size_t(i) * 3 + 2] = uint8_t(((i & 1) ? 42 : 0) + ((i & 8) ? 21 : 0));
  }
  return dac;
}

constexpr std::array<uint8_t, 768> graphics_dac = MakeGraphicsDac();
constexpr std::array<uint8_t, 768> text_dac = MakeTextDac();

struct Adapter {
  uint8_t mode = TextMode;
  std::array<uint8_t, 768> dac = text_dac;
  Cursor cursor{};
  uint8_t attribute = 7;
  uint8_t write_index = 0;
  uint8_t write_component = 0;
  uint8_t read_index = 0;
  uint8_t read_component = 0;
  bool reading = false;  // the last index written was the read index
  bool retrace = false;
};

Adapter adapter;

void BlankTextScreen() {
  for (uint16_t cell = 0; cell < TextColumns * TextRows; ++cell) {
    Byte(TextSegment, uint16_t(cell * 2)) = ' ';
    Byte(TextSegment, uint16_t(cell * 2 + 1)) = 7;
  }
}

// At power on the BIOS has already set mode 3.
const bool text_screen_blank_at_load = (BlankTextScreen(), true);

}  // namespace

uint8_t Mode() { return adapter.mode; }

void SetMode(uint8_t mode, bool clear_memory) {
  (void)text_screen_blank_at_load;
  if (mode != TextMode && mode != GraphicsMode) return;  // a mode this adapter lacks: ignored
  adapter.mode = mode;
  if (clear_memory) {
    if (mode == GraphicsMode) {
      std::memset(&memory[Linear(VgaSegment, 0)], 0, 0x10000);
    } else {
      BlankTextScreen();
    }
  }
  adapter.dac = DefaultDac(mode);
  adapter.cursor = Cursor{};
}

std::array<uint8_t, 768>& Dac() { return adapter.dac; }

const std::array<uint8_t, 768>& DefaultDac(uint8_t mode) {
  return mode == GraphicsMode ? graphics_dac : text_dac;
}

Cursor GetCursor() { return adapter.cursor; }
void SetCursor(Cursor cursor) { adapter.cursor = cursor; }

int ConsoleColumns() { return adapter.mode == GraphicsMode ? GraphicsColumns : TextColumns; }

uint8_t TextAttribute() { return adapter.attribute; }
void SetTextAttribute(uint8_t attribute) { adapter.attribute = attribute; }

void OutByte(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C7:
      adapter.read_index = value;
      adapter.read_component = 0;
      adapter.reading = true;
      break;
    case 0x3C8:
      adapter.write_index = value;
      adapter.write_component = 0;
      adapter.reading = false;
      break;
    case 0x3C9:
      adapter.dac[size_t(adapter.write_index) * 3 + adapter.write_component] = value & 0x3F;
      if (++adapter.write_component == 3) {
        adapter.write_component = 0;
        ++adapter.write_index;
      }
      break;
    default:
      break;  // other registers hold nothing the game can see
  }
}

uint8_t InByte(uint16_t port) {
  switch (port) {
    case 0x3C7:
      return adapter.reading ? 3 : 0;  // the DAC state: 3 while reading
    case 0x3C8:
      return adapter.write_index;
    case 0x3C9: {
      const uint8_t value = adapter.dac[size_t(adapter.read_index) * 3 + adapter.read_component];
      if (++adapter.read_component == 3) {
        adapter.read_component = 0;
        ++adapter.read_index;
      }
      return value;
    }
    case 0x3DA:
      adapter.retrace = !adapter.retrace;
      return adapter.retrace ? 0x08 : 0x00;
    default:
      return 0xFF;  // nothing answers: the bus floats high
  }
}

void ResetVga() {
  adapter = Adapter{};
  SetMode(TextMode);
}

}  // namespace pc::vga
