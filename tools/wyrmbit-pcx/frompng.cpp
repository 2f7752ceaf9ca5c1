// frompng: a 320 x 200 PNG of at most 256 colours as a PCX picture the game loads. An
// indexed PNG keeps its indices and palette; the colours of any other PNG are numbered in
// the order they first appear, reading rows from the top.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "commands.h"
#include "image/pcx_writer.h"
#include "image/png_file.h"

namespace pcx_tool {
namespace {

constexpr int Width = 320;
constexpr int Height = 200;

using Palette = std::array<std::array<uint8_t, 3>, 256>;

}  // namespace

int RunFromPng(std::span<char*> args) {
  if (args.size() != 2) return UsageError("frompng takes IN.PNG and OUT.PCX");
  const std::filesystem::path in = args[0];
  const std::filesystem::path out = args[1];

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
  if (const std::string error = image::WritePcxFile(out, pixels, palette); !error.empty()) return Refuse(error);
  return ExitDone;
}

}  // namespace pcx_tool
