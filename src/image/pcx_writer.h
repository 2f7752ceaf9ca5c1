// Writes 320 x 200, 256-colour, version-5, run-length-encoded PCX pictures, the kind the
// game loads.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace image {

// pixels: 320 * 200 indices; palette: 256 entries of 8-bit red, green, blue.
std::vector<uint8_t> EncodePcx(std::span<const uint8_t> pixels,
                               std::span<const std::array<uint8_t, 3>, 256> palette);
// Writes bytes (an encoded picture, in whatever form it is kept) as the file path. Empty
// string on success, else a one-line reason.
std::string WriteBytesFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Empty string on success, else a one-line reason.
std::string WritePcxFile(const std::filesystem::path& path, std::span<const uint8_t> pixels,
                         std::span<const std::array<uint8_t, 3>, 256> palette);

}  // namespace image
