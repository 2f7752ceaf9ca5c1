// What the scene and score tests share: the machine and the game started afresh
// (support/fresh_machine.h) in a scratch data directory, pictures made for the test, and
// the scripted host typing one key at each key wait, with the screen kept just before.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "image/pcx_writer.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "support/exit_code.h"
#include "support/fresh_machine.h"
#include "support/scratch_dir.h"
#include "support/scripted_host.h"
#include "video/frame_buffer.h"
#include "video/pcx.h"
#include "video/rom_font.h"

namespace scores_test {

using Screen = std::vector<uint8_t>;  // the 65,536 bytes of the VGA window

inline Screen CopyScreen() {
  const uint8_t* start = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  return Screen(start, start + 65536);
}

inline constexpr uint8_t Enter = 13;
inline constexpr uint8_t ScanUp = 72, ScanDown = 80;

class ScoresTest : public FreshMachine {
 protected:
  void Prepare() override {
    pc::dos::SetCurrentDirectory(dir.path());
    typist.pending.clear();
    screens_at_waits.clear();
    typist.on_wait = [this] { screens_at_waits.push_back(CopyScreen()); };
    host::Install(&typist);
    video::InitPcx();
    video::FetchRomFont();
  }

  void Type(std::string_view text) { typist.Type(text); }
  void TypeExtended(uint8_t scan) { typist.TypeExtended(scan); }

  // A picture whose pixels all differ from a cleared screen, so what it shows is plain.
  static std::vector<uint8_t> PicturePixels(uint8_t seed) {
    std::vector<uint8_t> pixels(320 * 200);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(1 + (i * 7 + seed) % 200);
    return pixels;
  }
  void WritePicture(std::string_view name, uint8_t seed) const {
    std::array<std::array<uint8_t, 3>, 256> palette{};
    for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(seed)};
    const std::string error = image::WritePcxFile(dir.path() / name, PicturePixels(seed), palette);
    ASSERT_EQ(error, "");
  }
  static bool ShowsPicture(const Screen& screen, uint8_t seed) {
    const std::vector<uint8_t> pixels = PicturePixels(seed);
    return std::equal(pixels.begin(), pixels.end(), screen.begin());
  }

  // What DrawText makes of texts on a cleared screen: the oracle for where texts land.
  struct Text {
    int16_t x, y;
    std::string text;
    uint8_t colour;
  };
  static Screen Drawn(const std::vector<Text>& texts) {
    const Screen saved = CopyScreen();
    std::fill_n(&pc::memory[pc::Linear(pc::VgaSegment, 0)], 65536, uint8_t{0});
    for (const Text& t : texts) video::DrawText(t.x, t.y, t.text, video::VideoSegment, t.colour);
    Screen drawn = CopyScreen();
    std::copy(saved.begin(), saved.end(), &pc::memory[pc::Linear(pc::VgaSegment, 0)]);
    return drawn;
  }


  ScratchDir dir;
  ScriptedHost typist;
  std::vector<Screen> screens_at_waits;  // the screen at every key wait, in order
};

}  // namespace scores_test
