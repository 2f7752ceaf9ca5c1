/*
 * Writes small pictures to PNG files in a scratch directory and reads them back, checking that
 * pixels, palette and alpha survive. The read and write calls report by text: an empty string is
 * success, anything else is the reason for the failure, hence the comparisons with "". ReadPng
 * fills a PngContents whose indexed flag tells which of its two pictures holds the result, so the
 * tests check the flag before the pixels. The last two tests use ready-made PNG bytes and input
 * that must be refused.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/png_file.h"
#include "support/scratch_dir.h"

namespace {

using image::IndexedImage;
using image::PngContents;
using image::RgbImage;

TEST(PngFile, IndexedKeepsIndicesAndPaletteThroughAFile) {
  ScratchDir dir;
  const IndexedImage written{3, 2, {0, 1, 2, 2, 1, 0}, {{{1, 2, 3}}, {{255, 0, 128}}, {{9, 9, 9}}}};
  ASSERT_EQ(image::WriteIndexedPng(dir.path() / "i.png", written), "");
  PngContents read;
  ASSERT_EQ(image::ReadPng(dir.path() / "i.png", read), "");
  ASSERT_TRUE(read.indexed);
  EXPECT_EQ(read.indexedImage.width, 3);
  EXPECT_EQ(read.indexedImage.height, 2);
  EXPECT_EQ(read.indexedImage.pixels, written.pixels);
  EXPECT_EQ(read.indexedImage.palette, written.palette);
}

TEST(PngFile, RgbThroughAFile) {
  ScratchDir dir;
  const RgbImage written{2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 251, 252}};
  ASSERT_EQ(image::WriteRgbPng(dir.path() / "c.png", written), "");
  PngContents read;
  ASSERT_EQ(image::ReadPng(dir.path() / "c.png", read), "");
  ASSERT_FALSE(read.indexed);
  EXPECT_EQ(read.rgbImage.width, 2);
  EXPECT_EQ(read.rgbImage.height, 2);
  EXPECT_EQ(read.rgbImage.rgb, written.rgb);
}

// An icon keeps its transparent surround; an RGB picture read as RGBA is opaque.
TEST(PngFile, RgbaKeepsItsAlphaThroughAFile) {
  ScratchDir dir;
  // The first pixel has alpha 0 yet a colour of 1, 2, 3: the colour under a fully transparent
  // pixel must survive too. Alpha 128 shows that partial values are not rounded to 0 or 255.
  const image::RgbaImage written{2, 1, {1, 2, 3, 0, 200, 100, 50, 128}};
  ASSERT_EQ(image::WriteRgbaPng(dir.path() / "a.png", written), "");
  image::RgbaImage read;
  ASSERT_EQ(image::ReadRgbaPng(dir.path() / "a.png", read), "");
  EXPECT_EQ(read.width, 2);
  EXPECT_EQ(read.height, 1);
  EXPECT_EQ(read.rgba, written.rgba);

  // The same RgbaImage is read into again. It held two pixels, eight bytes, so comparing the whole
  // vector with four bytes also proves that the old pixels are gone.
  ASSERT_EQ(image::WriteRgbPng(dir.path() / "c.png", RgbImage{1, 1, {7, 8, 9}}), "");
  ASSERT_EQ(image::ReadRgbaPng(dir.path() / "c.png", read), "");
  EXPECT_EQ(read.rgba, (std::vector<uint8_t>{7, 8, 9, 255}));
  EXPECT_NE(image::ReadRgbaPng(dir.path() / "missing.png", read), "");
}

// The bytes are passed with explicit lengths, because a std::string made from the literal alone
// would end at its first zero byte.
TEST(PngFile, ReadsOtherKindsOfPng) {
  ScratchDir dir;
  // 2 x 1 grey with alpha, 16 bits: grey 0x1234 and 0xFF00 -> 8-bit RGB, alpha gone.
  dir.Write("ga.png", std::string(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01\x10\x04"
      "\x00\x00\x00\x0e\xbb\x6b\x42\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\x10\x32\xf9\xff\xff\x3f\x03\x03"
      "\x03\x00\x10\xf6\x03\x44\xed\xd3\x6a\x51\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 74));
  // 3 x 1 with a 2-bit palette of three colours: indices 2, 0, 1.
  dir.Write("p2.png", std::string(
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x01\x02\x03"
      "\x00\x00\x00\x66\x8e\xfc\x27\x00\x00\x00\x09\x50\x4c\x54\x45\x0a\x14\x1e\x28\x32\x3c\x46\x50\x5a\x16\xac"
      "\x84\x74\x00\x00\x00\x0a\x49\x44\x41\x54\x78\x9c\x63\x68\x01\x00\x00\x86\x00\x85\xbc\xf5\xcd\xd6\x00\x00"
      "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 88));
  PngContents grey;
  ASSERT_EQ(image::ReadPng(dir.path() / "ga.png", grey), "");
  EXPECT_FALSE(grey.indexed);
  // Each 16-bit grey keeps its high byte, 0x1234 giving 0x12, and that byte is repeated for red,
  // green and blue.
  EXPECT_EQ(grey.rgbImage.rgb, (std::vector<uint8_t>{0x12, 0x12, 0x12, 0xFF, 0xFF, 0xFF}));
  PngContents packed;
  ASSERT_EQ(image::ReadPng(dir.path() / "p2.png", packed), "");
  ASSERT_TRUE(packed.indexed);
  // Packed indices come out as one byte per pixel, whatever the bit depth in the file.
  EXPECT_EQ(packed.indexedImage.pixels, (std::vector<uint8_t>{2, 0, 1}));
  EXPECT_EQ(packed.indexedImage.palette.size(), 3u);
  EXPECT_EQ(packed.indexedImage.palette[2], (std::array<uint8_t, 3>{70, 80, 90}));
}

TEST(PngFile, FailuresAreReasonsNotCrashes) {
  ScratchDir dir;
  PngContents read;
  EXPECT_NE(image::ReadPng(dir.path() / "missing.png", read), "");
  dir.Write("text.png", "not a picture at all");
  EXPECT_NE(image::ReadPng(dir.path() / "text.png", read), "");
  // A PNG cut short in its image data.
  ASSERT_EQ(image::WriteRgbPng(dir.path() / "whole.png", RgbImage{64, 64, std::vector<uint8_t>(64 * 64 * 3, 7)}), "");
  // The signature (8 bytes) and the IHDR chunk (25) end at byte 33, so 60 bytes keep the header
  // whole and the failure has to come from what follows it.
  std::vector<uint8_t> head(60);
  std::FILE* whole = std::fopen((dir.path() / "whole.png").string().c_str(), "rb");
  ASSERT_NE(whole, nullptr);
  ASSERT_EQ(std::fread(head.data(), 1, head.size(), whole), head.size());
  std::fclose(whole);
  dir.Write("cut.png", head);
  EXPECT_NE(image::ReadPng(dir.path() / "cut.png", read), "");

  // With a one-colour palette only index 0 is valid, so index 3 must be refused.
  EXPECT_NE(image::WriteIndexedPng(dir.path() / "bad.png", IndexedImage{1, 1, {3}, {{{0, 0, 0}}}}), "");
  // A 2 x 2 RGB picture needs 2 * 2 * 3 = 12 bytes; only three are given.
  EXPECT_NE(image::WriteRgbPng(dir.path() / "short.png", RgbImage{2, 2, {1, 2, 3}}), "");
  EXPECT_NE(image::WriteRgbPng(dir.path() / "no-such-dir" / "x.png", RgbImage{1, 1, {1, 2, 3}}), "");
}

}  // namespace
