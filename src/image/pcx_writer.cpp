// The picture form the game loads: a 128-byte header (version 5, run-length encoding,
// 8 bits a pixel, one plane of 320 bytes a line, window 0,0 to 319,199), the encoded
// lines, the marker 0x0C and 768 bytes of palette, 8 bits a colour value.
//
// Each line is encoded on its own, as PCX readers expect: a run never reaches into the
// next line, even though the game's decoder would not mind.
#include "image/pcx_writer.h"

#include <stdexcept>

#include "image/c_file.h"

namespace image {
namespace {

constexpr int Width = 320;
constexpr int Height = 200;
constexpr std::size_t PixelCount = std::size_t(Width) * Height;
constexpr std::size_t HeaderSize = 128;
constexpr uint8_t LongestRun = 63;
constexpr uint8_t RunMark = 0xC0;
constexpr uint8_t PaletteMarker = 0x0C;

void PutWord(std::vector<uint8_t>& out, std::size_t at, uint16_t value) {
  out[at] = uint8_t(value & 0xFF);
  out[at + 1] = uint8_t(value >> 8);
}

void EncodeLine(std::span<const uint8_t> line, std::vector<uint8_t>& out) {
  std::size_t x = 0;
  while (x < line.size()) {
    const uint8_t value = line[x];
    std::size_t run = 1;
    while (x + run < line.size() && line[x + run] == value && run < LongestRun) ++run;
    // A value that looks like a run byte needs a run byte of its own, even alone.
    if (run > 1 || value >= RunMark) out.push_back(uint8_t(RunMark | run));
    out.push_back(value);
    x += run;
  }
}

}  // namespace

std::vector<uint8_t> EncodePcx(std::span<const uint8_t> pixels,
                               std::span<const std::array<uint8_t, 3>, 256> palette) {
  if (pixels.size() != PixelCount) throw std::invalid_argument("EncodePcx: a picture is 320 x 200 pixels");
  std::vector<uint8_t> out(HeaderSize, 0);
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version: with a 256-colour palette at the end
  out[2] = 1;     // run-length encoding
  out[3] = 8;     // bits a pixel in a plane
  PutWord(out, 4, 0);
  PutWord(out, 6, 0);
  PutWord(out, 8, Width - 1);
  PutWord(out, 10, Height - 1);
  PutWord(out, 12, 300);  // dots per inch, as paint programs of the time wrote
  PutWord(out, 14, 300);
  out[65] = 1;                // planes
  PutWord(out, 66, Width);    // bytes a line
  PutWord(out, 68, 1);        // palette of colours, not grey
  PutWord(out, 70, Width);    // screen size the picture was made on
  PutWord(out, 72, Height);
  for (int y = 0; y < Height; ++y) {
    EncodeLine(pixels.subspan(std::size_t(y) * Width, Width), out);
  }
  out.push_back(PaletteMarker);
  for (const auto& entry : palette) out.insert(out.end(), entry.begin(), entry.end());
  return out;
}

std::string WritePcxFile(const std::filesystem::path& path, std::span<const uint8_t> pixels,
                         std::span<const std::array<uint8_t, 3>, 256> palette) {
  if (pixels.size() != PixelCount) {
    return path.string() + ": a picture is 320 x 200 pixels, not " + std::to_string(pixels.size());
  }
  return WriteBytesFile(path, EncodePcx(pixels, palette));
}

std::string WriteBytesFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  File out(OpenFile(path, "wb"));
  if (!out) return path.string() + ": cannot be created";
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
  if (std::fclose(out.release()) != 0 || !written) return path.string() + ": cannot be written";
  return {};
}

}  // namespace image
