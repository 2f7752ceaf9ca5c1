// Every pc test starts from a machine just switched on (support/fresh_machine.h); its
// host, when it needs one, is the tests' scripted host.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "pc/font.h"
#include "pc/memory.h"
#include "support/fresh_machine.h"
#include "support/scripted_host.h"

class MachineTest : public FreshMachine {
 protected:
  // A glyph of our own in the ROM font, so tests do not depend on the drawn shapes.
  static void SetGlyph(uint8_t code, const std::array<uint8_t, 8>& rows) {
    for (int r = 0; r < 8; ++r)
      pc::Byte(pc::FontSegment, uint16_t(pc::FontOffset + code * 8 + r)) = rows[size_t(r)];
  }
};
