// What the video tests share: the machine and the game's modules started afresh
// (support/fresh_machine.h), and ways to look at the 65,536 bytes of the VGA window.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "pc/memory.h"
#include "runtime/setup.h"
#include "support/fresh_machine.h"
#include "video/frame_buffer.h"
#include "video/pcx.h"
#include "video/rom_font.h"

namespace video_test {

class VideoTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    runtime::CpuClass = 7;
  }

  static std::span<uint8_t, 0x10000> Window() {
    return std::span<uint8_t, 0x10000>(&pc::memory[pc::Linear(pc::VgaSegment, 0)], 0x10000);
  }
  static std::vector<uint8_t> WindowCopy() {
    auto window = Window();
    return {window.begin(), window.end()};
  }
  // A different value at every offset, so that a stray write shows.
  static void FillWindowWithPattern() {
    auto window = Window();
    for (std::size_t i = 0; i < window.size(); ++i) window[i] = uint8_t(i * 7 + 1);
  }
  static uint8_t Pattern(std::size_t offset) { return uint8_t(offset * 7 + 1); }
};

}  // namespace video_test
