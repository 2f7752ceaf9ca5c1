#include "app/dump.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "files/data_file_names.h"
#include "host/render/render.h"
#include "image/png_file.h"
#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/vga.h"
#include "play/play_state.h"
#include "runtime/setup.h"
#include "scores/scenes.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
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

std::string StateJson(int exit_code) {
  const pc::vga::Cursor cursor = pc::vga::GetCursor();
  std::string json = "{\n";
  json += "  \"exit\": " + std::to_string(exit_code) + ",\n";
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
  json += "  \"play\": {";
  const char* separator = "\n";
  play::ForEachPlayField([&](std::string_view name, long value) {
    json += separator;
    json += "    " + JsonString(name) + ": " + std::to_string(value);
    separator = ",\n";
  });
  json += "\n  }\n}\n";
  return json;
}

// The text screen's rows as UTF-8. Code 0 shows as a blank, as on the screen.
std::string TextScreen() {
  std::string text;
  for (int row = 0; row < pc::vga::TextRows; ++row) {
    std::string cp437;
    for (int col = 0; col < pc::vga::TextColumns; ++col) {
      const char c = char(pc::Byte(pc::TextSegment, uint16_t((row * pc::vga::TextColumns + col) * 2)));
      cp437 += c == 0 ? ' ' : c;
    }
    cp437.erase(cp437.find_last_not_of(' ') + 1);
    text += pc::Cp437ToUtf8(cp437) + "\n";
  }
  return text;
}

std::string WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) return path.string() + ": cannot be written";
  return {};
}

}  // namespace

std::string WriteDump(const fs::path& dir, int exit_code) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error || !fs::is_directory(dir)) return dir.string() + ": cannot make the directory";

  const auto* video = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  const auto& dac = pc::vga::Dac();
  host::render::Image screen = host::render::Render();
  const image::RgbImage png{screen.width, screen.height, std::move(screen.rgb)};
  for (const std::string& failure : {
           WriteFile(dir / "video.bin", {reinterpret_cast<const char*>(video), 65536}),
           WriteFile(dir / "dac.bin", {reinterpret_cast<const char*>(dac.data()), dac.size()}),
           WriteFile(dir / "text.txt", TextScreen()),
           image::WriteRgbPng(dir / "screen.png", png),
           WriteFile(dir / "state.json", StateJson(exit_code)),
       }) {
    if (!failure.empty()) return failure;
  }
  // The score table as the run left it; a replay's lives only in its scratch copy.
  if (const fs::path scores = pc::dos::Resolve(files::ScoreFileName); !scores.empty()) {
    std::ifstream in(scores, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.bad()) {
      if (std::string failure = WriteFile(dir / std::string(files::ScoreFileName), bytes.str()); !failure.empty()) return failure;
    }
  }
  return {};
}

}  // namespace app
