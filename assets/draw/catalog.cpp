/*
 * Keeps two fixed tables and turns them into what the drawing program writes out. Scenes hands out
 * the scene table itself, so the pictures drawn and the names in SceneListText come from the same
 * rows and stay in step. HighScoresText has a table of its own that refers to scenes by display
 * name; nothing checks those names, so a renamed scene has to be changed there too.
 */
#include "draw/catalog.h"

#include <array>
#include <string>

#include "draw/scenes.h"

namespace assets {

std::span<const SceneSource> Scenes() {
  // Static storage keeps the returned span valid after the call. The size is written out: raised
  // without a new row, it would leave a last entry whose draw pointer is null.
  static constexpr std::array<SceneSource, 12> scenes{{
      {"CITY", "CITY.PCX", DrawCity},
      {"MEADOW", "MEADOW.PCX", DrawMeadow},
      {"ISLANDS", "ISLANDS.PCX", DrawIslands},
      {"CAVERN", "CAVERN.PCX", DrawCavern},
      {"MAZE", "MAZE.PCX", DrawMaze},
      {"TEMPLE", "TEMPLE.PCX", DrawTemple},
      {"SPIRAL", "SPIRAL.PCX", DrawSpiral},
      {"CASTLE", "CASTLE.PCX", DrawCastle},
      {"SPACE", "SPACE.PCX", DrawSpace},
      {"RIVER", "RIVER.PCX", DrawRiver},
      {"GARDEN", "GARDEN.PCX", DrawGarden},
      {"FACTORY", "FACTORY.PCX", DrawFactory},
  }};
  return scenes;
}

std::string SceneListText() {
  std::string text;
  for (const auto& scene : Scenes()) {
    text += scene.displayName;
    text += "\r\n";
    text += scene.pictureFile;
    text += "\r\n";
  }
  return text;
}

std::string HighScoresText() {
  // A table that looks played on a first start: a few regulars, each with a favourite
  // scene, descending so that every new result finds its place.
  struct Entry {
    std::string_view name;
    int score;
    std::string_view scene;
  };
  static constexpr Entry entries[] = {
      {"WYRMQUEEN", 9870, "MAZE"},   {"Pasi", 8412, "CITY"},       {"NIGHTCRAWLER", 7655, "CAVERN"},
      {"Marjut", 6930, "GARDEN"},    {"LONGBOI", 6204, "SPIRAL"},  {"Teemu", 5518, "CITY"},
      {"SQUIGGLES", 4870, "ISLANDS"}, {"Anni", 4222, "MEADOW"},    {"DR. LOOP", 3795, "FACTORY"},
      {"Kalle", 3260, "TEMPLE"},     {"NOODLE", 2841, "RIVER"},    {"Sini", 2390, "CASTLE"},
      {"ZIGZAG", 1987, "SPACE"},     {"Jussi", 1533, "CITY"},      {"WIGGLE", 1204, "MEADOW"},
      {"Eeva", 866, "GARDEN"},       {"NEWBIE", 450, "CITY"},      {"Tiny Tim", 212, "MEADOW"},
  };
  std::string text;
  // Three lines per entry, so the text starts WYRMQUEEN, 9870, MAZE.
  for (const auto& entry : entries) {
    text += entry.name;
    text += "\r\n";
    text += std::to_string(entry.score);
    text += "\r\n";
    text += entry.scene;
    text += "\r\n";
  }
  return text;
}

}  // namespace assets
