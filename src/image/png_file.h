// PNG files through libpng: RGB and indexed images in, indexed, RGB and RGBA images out.
// Used by the picture tool, the dumps and the program that draws the shipped pictures
// and icons.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace image {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
};

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, not premultiplied, rows from the top
};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;            // one index a pixel
  std::vector<std::array<uint8_t, 3>> palette;  // 8-bit red, green, blue; at most 256
};

// Each returns an empty string on success, else a one-line reason.
std::string WriteRgbPng(const std::filesystem::path& path, const RgbImage& image);
std::string WriteRgbaPng(const std::filesystem::path& path, const RgbaImage& image);
std::string WriteIndexedPng(const std::filesystem::path& path, const IndexedImage& image);
// The RGB image as a PNG file's bytes, for a writer of its own; what fails is said of path.
std::string EncodeRgbPng(const std::filesystem::path& path, const RgbImage& image, std::vector<uint8_t>& bytes);

// Reads any PNG. Indexed PNGs keep their indices and palette; others come as RGB (alpha is
// dropped, grey expanded, 16-bit reduced).
struct PngContents {
  bool indexed = false;
  IndexedImage indexedImage;
  RgbImage rgbImage;
};
std::string ReadPng(const std::filesystem::path& path, PngContents& contents);
// Reads any PNG as RGBA, alpha kept (an icon with its transparent surround).
std::string ReadRgbaPng(const std::filesystem::path& path, RgbaImage& image);

}  // namespace image
