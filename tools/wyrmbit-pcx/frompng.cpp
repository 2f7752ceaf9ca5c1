// frompng: a 320 x 200 PNG of at most 256 colours as a PCX picture the game loads. An
// indexed PNG keeps its indices and palette; the colours of any other PNG are numbered in
// the order they first appear, reading rows from the top.
//
// The file is written in the form the game keeps it in at rest: the title, menu and
// game-over pictures (WYRMBIT.DAT, MMENU.DAT, QT.DAT) scrambled, every other picture plain,
// so a picture made for a data directory can be put in as it is. --plain and --scrambled
// choose the form whatever the name.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "commands.h"
#include "files/scrambler.h"
#include "game/main_menu.h"
#include "image/pcx_writer.h"
#include "image/png_file.h"

namespace pcx_tool {
namespace {

constexpr int Width = 320;
constexpr int Height = 200;

using Palette = std::array<std::array<uint8_t, 3>, 256>;

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Whether the game keeps a picture of this name scrambled at rest (the names match as DOS
// matches them, ignoring case).
bool KeptScrambled(const std::filesystem::path& out) {
  const std::string name = out.filename().string();
  for (std::string_view kept : game::ScrambledFiles) {
    if (kept != files::ScoreFileName && SameLetters(name, kept)) return true;
  }
  return false;
}

}  // namespace

int RunFromPng(std::span<char*> args) {
  std::optional<bool> scrambled;
  while (!args.empty() && std::string_view(args[0]).starts_with("--")) {
    const std::string_view option = args[0];
    if (option == "--plain" || option == "--scrambled") {
      if (scrambled) return UsageError("frompng takes one of --plain and --scrambled");
      scrambled = option == "--scrambled";
    } else {
      return UsageError("frompng knows no option " + std::string(option));
    }
    args = args.subspan(1);
  }
  if (args.size() != 2) return UsageError("frompng takes IN.PNG and OUT.PCX");
  const std::filesystem::path in = args[0];
  const std::filesystem::path out = args[1];
  if (!scrambled) scrambled = KeptScrambled(out);

  image::PngContents contents;
  if (const std::string error = image::ReadPng(in, contents); !error.empty()) return Refuse(error);
  const int width = contents.indexed ? contents.indexedImage.width : contents.rgbImage.width;
  const int height = contents.indexed ? contents.indexedImage.height : contents.rgbImage.height;
  if (width != Width || height != Height) {
    return Refuse(in.string() + ": " + std::to_string(width) + " x " + std::to_string(height) +
                  ", the game's pictures are 320 x 200");
  }

  std::vector<uint8_t> pixels;
  Palette palette{};
  if (contents.indexed) {
    const image::IndexedImage& indexed = contents.indexedImage;
    if (indexed.palette.size() > palette.size()) return Refuse(in.string() + ": more than 256 palette entries");
    pixels = indexed.pixels;
    std::copy(indexed.palette.begin(), indexed.palette.end(), palette.begin());
  } else {
    const std::vector<uint8_t>& rgb = contents.rgbImage.rgb;
    std::map<std::array<uint8_t, 3>, uint8_t> numbers;
    pixels.resize(std::size_t(Width) * Height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::array<uint8_t, 3> colour = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
      auto found = numbers.find(colour);
      if (found == numbers.end()) {
        if (numbers.size() == palette.size()) return Refuse(in.string() + ": more than 256 colours");
        const auto number = uint8_t(numbers.size());
        palette[number] = colour;
        found = numbers.emplace(colour, number).first;
      }
      pixels[i] = found->second;
    }
  }
  std::vector<uint8_t> bytes = image::EncodePcx(pixels, palette);
  if (*scrambled) files::ToggleBytes(bytes, files::ScrambleKey());
  if (const std::string error = image::WriteBytesFile(out, bytes); !error.empty()) return Refuse(error);
  return ExitDone;
}

}  // namespace pcx_tool
