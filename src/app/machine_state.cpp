/*
 * Describes the machine and the game as text: a JSON object of the state, a JSON line of the words
 * that belong to pictures, and the text screen as lines. The functions read the global state at
 * the moment of the call and change none of it. Strings from the game are in code page 437 and are
 * converted to UTF-8 before JsonString quotes them.
 */
#include "app/machine_state.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/memory.h"
#include "pc/screen.h"
#include "pc/vga.h"
#include "play/play_state.h"
#include "scores/high_scores.h"
#include "runtime/setup.h"
#include "scores/scenes.h"

namespace app {
namespace {


}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = uint8_t(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(byte));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string StateJson(std::optional<int> exit_code) {
  const pc::vga::Cursor cursor = pc::vga::GetCursor();
  std::string json = "{\n";
  json += "  \"exit\": " + (exit_code ? std::to_string(*exit_code) : std::string("null")) + ",\n";
  json += "  \"mode\": " + std::to_string(unsigned(pc::vga::Mode())) + ",\n";
  json += "  \"clock_ms\": " + std::to_string(pc::clock::NowMs()) + ",\n";
  json += "  \"cursor\": {\n";
  json += "    \"col\": " + std::to_string(cursor.col) + ",\n";
  json += "    \"row\": " + std::to_string(cursor.row) + "\n";
  json += "  },\n";
  json += "  \"cpuClass\": " + std::to_string(unsigned(runtime::CpuClass)) + ",\n";
  json += "  \"scene\": {\n";
  json += "    \"displayName\": " + JsonString(pc::Cp437ToUtf8(scores::CurrentScene.displayName.View())) + ",\n";
  json += "    \"pictureFile\": " + JsonString(pc::Cp437ToUtf8(scores::CurrentScene.pictureFile.View())) + "\n";
  json += "  },\n";
  json += "  \"screen\": " + JsonString(pc::screen::Name(pc::screen::Current())) + ",\n";
  json += "  \"play\": {";
  // The separator goes before an entry and changes after the first one, so no comma trails the
  // last field, which JSON forbids.
  const char* separator = "\n";
  play::ForEachPlayField([&](std::string_view name, long value) {
    json += separator;
    json += "    " + JsonString(name) + ": " + std::to_string(value);
    separator = ",\n";
  });
  json += "\n  }\n}\n";
  return json;
}

std::string PictureWordsJson() {
  const auto text = [](std::string_view cp437) { return JsonString(pc::Cp437ToUtf8(cp437)); };
  std::string json = "{\"scenes\": [";
  const char* separator = "";
  for (const scores::SceneEntry& scene : scores::SceneList) {
    json += separator + text(scene.displayName.View());
    separator = ", ";
  }
  json += "], \"hallOfFame\": [";
  separator = "";
  for (const scores::HighScoreEntry& entry : scores::HighScoreTable) {
    json += separator;
    json += "{\"name\": " + text(entry.name.View()) + ", \"score\": " + text(entry.scoreText.View()) +
            ", \"scene\": " + text(entry.sceneName.View()) + "}";
    separator = ", ";
  }
  return json + "]}";
}

std::string TextScreen() {
  std::string text;
  for (int row = 0; row < pc::vga::TextRows; ++row) {
    std::string cp437;
    for (int col = 0; col < pc::vga::TextColumns; ++col) {
      // A cell is two bytes, the character and then its attribute, hence the factor 2. A zero
      // character shows as a blank and is treated as one.
      const char c = char(pc::Byte(pc::TextSegment, uint16_t((row * pc::vga::TextColumns + col) * 2)));
      cp437 += c == 0 ? ' ' : c;
    }
    // On a blank row find_last_not_of gives npos, and adding 1 wraps to 0, so the whole row is
    // erased and an empty line remains.
    cp437.erase(cp437.find_last_not_of(' ') + 1);
    text += pc::Cp437ToUtf8(cp437) + "\n";
  }
  return text;
}

}  // namespace app
