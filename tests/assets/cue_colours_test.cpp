// The colours a player can ask for in place of the worm's, the head's and the food's: told
// apart from each other and from every colour of each shipped scene, as it is played, under
// normal vision and simulated protanopia, deuteranopia and tritanopia.
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "assets/run_program.h"
#include "host/render/cue_colours.h"
#include "pc/vga.h"
#include "play/play_state.h"
#include "support/scratch_dir.h"

namespace assets_test {
namespace {

namespace fs = std::filesystem;
using host::render::CueColours;
using host::render::Rgb;
using host::render::SeenDifference;
using host::render::Vision;
using host::render::Visions;

const char* NameOf(Vision vision) {
  switch (vision) {
    case Vision::Normal: return "normal vision";
    case Vision::Protan: return "protanopia";
    case Vision::Deutan: return "deuteranopia";
    case Vision::Tritan: return "tritanopia";
  }
  return "";
}

TEST(CueColours, TheSimulationsTellWhatTheyShould) {
  const Rgb red{255, 0, 0}, green{0, 160, 0}, blue{0, 0, 255}, grey{128, 128, 128};
  // Red and green, far apart to most eyes, come close without the red or the green cones.
  EXPECT_GT(SeenDifference(red, green, Vision::Normal), 80);
  EXPECT_LT(SeenDifference(red, green, Vision::Deutan), SeenDifference(red, green, Vision::Normal) / 2);
  EXPECT_LT(SeenDifference(red, green, Vision::Protan), SeenDifference(red, green, Vision::Normal) / 2);
  // A grey stays a grey to every eye; blue loses most of its colour without the blue cones.
  for (Vision vision : Visions) EXPECT_EQ(SeenDifference(grey, grey, vision), 0);
  EXPECT_LT(SeenDifference(blue, grey, Vision::Tritan), SeenDifference(blue, grey, Vision::Normal));
}

TEST(CueColours, EveryShippedSceneAsPlayedKeepsItsCuesApart) {
  const fs::path shipped = WYRMBIT_SHIPPED_DATA;
  const std::string list = ReadFile(shipped / "SCENES.DAT");
  int scenes = 0;
  for (std::size_t at = 0; (at = list.find(".PCX", at)) != std::string::npos; at += 4) ++scenes;
  ASSERT_GT(scenes, 0);
  for (int i = 0; i < scenes; ++i) {
    ScratchDir work;
    CopyDirectory(shipped, work.path() / "data");
    std::string keys = "1 <space> 2";
    for (int k = 0; k < i; ++k) keys += " <down>";
    keys += " <enter> 1";
    // Two seconds into the game: the scene, its border, the worm and a food dot.
    const Output out = Launch(WYRMBIT_PROGRAM, {"--headless", "--max-ms", "2000", "--data",
                                                (work.path() / "data").string(), "--keys", keys, "--dump",
                                                (work.path() / "dump").string()});
    ASSERT_EQ(out.exit, 254) << out.text;
    const std::string video = ReadFile(work.path() / "dump" / "video.bin");
    const std::string dac = ReadFile(work.path() / "dump" / "dac.bin");
    ASSERT_EQ(video.size(), 65536u);
    ASSERT_EQ(dac.size(), 768u);
    std::vector<uint8_t> picture(video.begin(), video.begin() + 320 * 200);
    std::array<uint8_t, 768> palette{};
    for (std::size_t c = 0; c < palette.size(); ++c) palette[c] = pc::vga::DacTo8Bit(uint8_t(dac[c]));
    const std::array<uint8_t, 2> cue_indices = {play::ColourWorm, play::ColourFood};
    const CueColours cues = host::render::ChooseCueColours(picture, palette, cue_indices);

    std::array<bool, 256> shown{};
    for (uint8_t index : picture) shown[index] = true;
    const std::array<std::pair<const char*, Rgb>, 3> named = {
        {{"worm", cues.worm}, {"head", cues.head}, {"food", cues.food}}};
    for (Vision vision : Visions) {
      for (std::size_t p = 0; p < named.size(); ++p) {
        for (std::size_t q = p + 1; q < named.size(); ++q) {
          EXPECT_GE(SeenDifference(named[p].second, named[q].second, vision), host::render::CueDifference)
              << "scene " << i << ", " << NameOf(vision) << ": " << named[p].first << " and " << named[q].first;
        }
        for (std::size_t index = 0; index < shown.size(); ++index) {
          if (!shown[index] || index == play::ColourWorm || index == play::ColourFood) continue;
          const Rgb scene{palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
          EXPECT_GE(SeenDifference(named[p].second, scene, vision), host::render::CueDifference)
              << "scene " << i << ", " << NameOf(vision) << ": the " << named[p].first << " and colour " << index;
        }
      }
    }
  }
}

}  // namespace
}  // namespace assets_test
