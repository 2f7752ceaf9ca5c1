// The data directory the build ships: its lists, its scrambled files, and every scene
// played until the worm dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/run_program.h"
#include "files/scrambler.h"
#include "support/scratch_dir.h"

namespace assets_test {
namespace {

namespace fs = std::filesystem;

const fs::path Shipped = WYRMBIT_SHIPPED_DATA;

// The lines of a text whose every line ends in CR LF; a stray CR or LF fails the test.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the last line does not end in CR LF";
      break;
    }
    std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare CR or LF in \"" << line << "\"";
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

struct Scene {
  std::string name;
  std::string file;
};

std::vector<Scene> ShippedScenes() {
  std::vector<std::string> lines = CrLfLines(ReadFile(Shipped / "SCENES.DAT"));
  std::vector<Scene> scenes;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) scenes.push_back({lines[i], lines[i + 1]});
  return scenes;
}

std::string Unscrambled(std::string bytes) {
  files::ToggleBytes(bytes, files::ScrambleKey());
  return bytes;
}

long JsonNumber(const std::string& json, const std::string& key) {
  std::size_t at = json.find("\"" + key + "\"");
  if (at == std::string::npos) return -99999;
  return std::stol(json.substr(json.find(':', at) + 1));
}

TEST(ShippedData, SceneListNamesEveryPictureWithinTheGamesLimits) {
  const std::string text = ReadFile(Shipped / "SCENES.DAT");
  const auto lines = CrLfLines(text);
  EXPECT_EQ(lines.size() % 2, 0u);
  const auto scenes = ShippedScenes();
  ASSERT_GE(scenes.size(), 10u);
  EXPECT_LE(scenes.size(), 18u);  // the scene menu shows 18
  EXPECT_EQ(scenes[0].name, "CITY");
  EXPECT_EQ(scenes[0].file, "CITY.PCX");
  std::set<std::string> names;
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene.name);
    EXPECT_GE(scene.name.size(), 1u);
    EXPECT_LE(scene.name.size(), 8u);
    EXPECT_LE(scene.file.size(), 12u);
    EXPECT_TRUE(fs::is_regular_file(Shipped / scene.file));
    EXPECT_TRUE(names.insert(scene.name).second) << "named twice";
  }
}

TEST(ShippedData, EveryScenePassesCheckWithoutWarnings) {
  std::vector<std::string> args = {"check"};
  const auto scenes = ShippedScenes();
  for (const auto& scene : scenes) args.push_back((Shipped / scene.file).string());
  const Output out = Launch(WYRMBIT_PCX_TOOL, args);
  EXPECT_EQ(out.exit, 0) << out.text;
  std::size_t playable = 0;
  for (std::size_t at = 0; (at = out.text.find("verdict:     can be played", at)) != std::string::npos; ++at)
    ++playable;
  EXPECT_EQ(playable, scenes.size()) << out.text;
  EXPECT_EQ(out.text.find("warning:"), std::string::npos) << out.text;
}

// A new player meets every scene as shipped: no pixel in the food's colour (it looks like
// the dot, and eaten from the side lights a deadly pixel elsewhere), and no floor much
// farther from the start than in an open field, where the farthest corner is 406 steps
// away.
TEST(ShippedData, NoSceneHidesFoodOrPutsADotFarAway) {
  constexpr long OpenField = 406;
  for (const auto& scene : ShippedScenes()) {
    SCOPED_TRACE(scene.name);
    const Output out = Launch(WYRMBIT_PCX_TOOL, {"check", (Shipped / scene.file).string()});
    EXPECT_EQ(out.text.find("of colour 14"), std::string::npos) << out.text;
    const std::size_t at = out.text.find("longest way: ");
    ASSERT_NE(at, std::string::npos) << out.text;
    std::string digits;
    for (std::size_t i = at + 13; i < out.text.size() && out.text[i] != ' '; ++i)
      if (out.text[i] != ',') digits += out.text[i];
    EXPECT_LE(std::stol(digits), 2 * OpenField) << out.text;
  }
}

TEST(ShippedData, ScrambledFilesComeBackWithTheKey) {
  for (const char* picture : {"WYRMBIT.DAT", "MMENU.DAT", "QT.DAT"}) {
    SCOPED_TRACE(picture);
    const std::string bytes = Unscrambled(ReadFile(Shipped / picture));
    ASSERT_GT(bytes.size(), 128u + 769u);
    EXPECT_EQ(uint8_t(bytes[0]), 10);  // a PCX file
    EXPECT_EQ(uint8_t(bytes[1]), 5);
    EXPECT_EQ(uint8_t(bytes[bytes.size() - 769]), 12);
  }
  const auto lines = CrLfLines(Unscrambled(ReadFile(Shipped / "SCORES.DAT")));
  ASSERT_EQ(lines.size(), 54u);
  std::set<std::string> sceneNames;
  for (const auto& scene : ShippedScenes()) sceneNames.insert(scene.name);
  long previous = 32767;
  for (std::size_t i = 0; i < 54; i += 3) {
    SCOPED_TRACE(lines[i]);
    EXPECT_GE(lines[i].size(), 1u);
    EXPECT_LE(lines[i].size(), 15u);
    const long score = std::stol(lines[i + 1]);
    EXPECT_EQ(std::to_string(score), lines[i + 1]);
    EXPECT_LE(score, previous) << "not in descending order";
    EXPECT_GT(score, 0);
    previous = score;
    EXPECT_TRUE(sceneNames.count(lines[i + 2])) << lines[i + 2] << " is no shipped scene";
  }
}

// Each scene is chosen in the scene menu (main menu key 2, down n times, Enter), a game is
// started, and the worm runs straight on until it meets something; the game-over screen
// then waits for q, where the key script ends.
TEST(ShippedData, EveryScenePlaysUntilTheWormDies) {
  const auto scenes = ShippedScenes();
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    SCOPED_TRACE(scenes[i].name);
    ScratchDir work;
    CopyDirectory(Shipped, work.path() / "data");
    std::string keys = "1 <space> 2";
    for (std::size_t k = 0; k < i; ++k) keys += " <down>";
    keys += " <enter> 1";
    const Output out = Launch(WYRMBIT_PROGRAM, {"--headless", "--max-ms", "3600000", "--data",
                                                (work.path() / "data").string(), "--keys", keys, "--dump",
                                                (work.path() / "dump").string()});
    EXPECT_EQ(out.exit, 254) << out.text;
    EXPECT_NE(out.text.find("key script ended"), std::string::npos) << out.text;
    const std::string state = ReadFile(work.path() / "dump" / "state.json");
    EXPECT_NE(state.find("\"pictureFile\": \"" + scenes[i].file + "\""), std::string::npos) << state;
    const std::string play = state.substr(state.find("\"play\""));
    EXPECT_EQ(JsonNumber(play, "dead"), 1) << state;
    EXPECT_GE(JsonNumber(play, "frameCount"), 24) << "the worm died almost at once";
    // The game-over picture shows the score in colour 145 on rows 24..31 from column 142.
    const std::string video = ReadFile(work.path() / "dump" / "video.bin");
    ASSERT_EQ(video.size(), 65536u);
    int lit = 0;
    for (int y = 24; y < 32; ++y)
      for (int x = 142; x < 150; ++x) lit += uint8_t(video[std::size_t(y * 320 + x)]) == 145;
    EXPECT_GT(lit, 0) << "no score on the game-over picture";
  }
}

}  // namespace
}  // namespace assets_test
