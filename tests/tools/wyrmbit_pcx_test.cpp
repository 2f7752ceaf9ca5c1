// wyrmbit-pcx run as players run it: a program, its exit code and what it writes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/scrambler.h"
#include "image/pcx_writer.h"
#include "image/png_file.h"
#include "pc/vga.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Colour = std::array<uint8_t, 3>;

constexpr int Width = 320;
constexpr int Height = 200;
// The Linux ImageMagick: a Windows build (under Wine) sees the same file but cannot start it.
#ifdef _WIN32
constexpr const char* ImageMagick = "ImageMagick is a Linux program here";
#else
constexpr const char* ImageMagick = "/usr/bin/convert";
#endif

// WYRMBIT_BUILD_DIR names the build directory, and the current directory stands in when it is
// unset. The last part is the program and the one before it a directory of the same name, so the
// build directory lies three steps up; the shipped pictures are found that way and depend on this
// depth.
fs::path Tool() {
  const char* build = std::getenv("WYRMBIT_BUILD_DIR");
  return fs::path(build ? build : ".") / "tools" / "wyrmbit-pcx" / "wyrmbit-pcx";
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// What one run left behind. The codes expected below are 0 for work done, 1 for an input that is
// refused, 64 for a wrong command line and 100 for a picture file that ends too soon.
struct Outcome {
  int code = -1;
  std::string errors;  // standard error
  std::string output;  // standard output
};

class WyrmbitPcx : public ::testing::Test {
 protected:
  Outcome Run(const std::vector<std::string>& args) const {
    const RunResult run = RunProgram(Tool().string(), args);
    return {run.code, run.err, run.out};
  }
  std::string Path(const std::string& name) const { return (dir.path() / name).string(); }

  // Colours that 6-bit DAC values show exactly, so a trip through the game keeps them.
  static Colour DacColour(int n) {
    // The first value holds the low six bits of n and the third moves by 16 for every 64 in n, so
    // 0 to 255 give 256 different colours. As six-bit values, n = 6 gives 6, 42, 10 and n = 70
    // gives 6, 42, 26.
    return {pc::vga::DacTo8Bit(uint8_t(n % 64)), pc::vga::DacTo8Bit(uint8_t((n * 7) % 64)),
            pc::vga::DacTo8Bit(uint8_t((n / 4 + 9) % 64))};
  }
  // A busy picture of 200 distinct colours: runs, stripes and single pixels.
  static std::vector<int> Numbers() {
    std::vector<int> numbers(std::size_t(Width) * Height);
    // Even rows step by 3, and as 3 and 200 share no factor, 320 pixels meet all 200 numbers. Odd
    // rows hold a number for five pixels: row 1 starts 1, 1, 1, 1, 1, 2. Numbers from 192 (0xC0)
    // up can stand in a PCX stream only as the value after a run byte.
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) numbers[std::size_t(y * Width + x)] = (y % 2 ? x / 5 + y : x * 3 + y) % 200;
    return numbers;
  }

  ScratchDir dir;
};

TEST_F(WyrmbitPcx, ToPngOfAnImageMagickPicture) {
  if (!fs::exists(ImageMagick)) GTEST_SKIP() << ImageMagick << " is not installed";
  const std::vector<int> numbers = Numbers();
  std::string ppm = "P6\n320 200\n255\n";
  for (int n : numbers) ppm.append(reinterpret_cast<const char*>(DacColour(n).data()), 3);
  dir.Write("source.ppm", ppm);
  const std::string make = std::string(ImageMagick) + " " + Quoted(Path("source.ppm")) + " -type Palette " +
                           Quoted(Path("MAGICK.PCX"));
  ASSERT_EQ(std::system(make.c_str()), 0);

  ASSERT_EQ(Run({"topng", Path("MAGICK.PCX"), Path("out.png")}).code, 0);
  image::PngContents png;
  ASSERT_EQ(image::ReadPng(dir.path() / "out.png", png), "");
  ASSERT_TRUE(png.indexed);
  const image::IndexedImage& out = png.indexedImage;
  ASSERT_EQ(out.width, Width);
  ASSERT_EQ(out.height, Height);
  ASSERT_EQ(out.palette.size(), 256u);

  // The palette is the file's own, 6 bits of each value shown as 8.
  const std::string pcx = dir.Read("MAGICK.PCX");
  const std::size_t paletteAt = pcx.size() - 768;
  // The inner cast comes before the shift because char may be signed: 0xFF must become 255 >> 2 =
  // 63, while a char of -1 would stay -1 when shifted.
  for (std::size_t i = 0; i < 256; ++i)
    for (std::size_t c = 0; c < 3; ++c)
      ASSERT_EQ(out.palette[i][c], pc::vga::DacTo8Bit(uint8_t(uint8_t(pcx[paletteAt + i * 3 + c]) >> 2))) << i;
  // Every pixel's index names the colour it had.
  for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(out.palette[out.pixels[i]], DacColour(numbers[i])) << i;
}

// The tool is not run here. The writer's file goes to a separate decoder, so a mistake shared by
// the project's own reader and writer would still show.
TEST_F(WyrmbitPcx, TheWriterSPicturesReadInImageMagick) {
  if (!fs::exists(ImageMagick)) GTEST_SKIP() << ImageMagick << " is not installed";
  const std::vector<int> numbers = Numbers();
  std::vector<uint8_t> pixels(numbers.begin(), numbers.end());
  // Its neighbours are 12 and 18, so it cannot join a run, and as bytes from 0xC0 up mark runs, it
  // has to be stored as the pair 0xC1, 0xC7.
  pixels.at(5) = 0xC7;  // a single value that needs its own run byte
  std::array<Colour, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = DacColour(i);
  ASSERT_EQ(image::WritePcxFile(dir.path() / "OURS.PCX", pixels, palette), "");
  const std::string read = std::string(ImageMagick) + " " + Quoted(Path("OURS.PCX")) + " " + Quoted(Path("ours.ppm"));
  ASSERT_EQ(std::system(read.c_str()), 0);
  const std::string ppm = dir.Read("ours.ppm");
  ASSERT_EQ(ppm.substr(0, 15), "P6\n320 200\n255\n");
  for (std::size_t i = 0; i < pixels.size(); ++i)
    ASSERT_EQ(ppm.substr(15 + i * 3, 3), std::string(palette[pixels[i]].begin(), palette[pixels[i]].end())) << i;
}

TEST_F(WyrmbitPcx, IndexedPngThereAndBackIsUnchanged) {
  image::IndexedImage source;
  source.width = Width;
  source.height = Height;
  // Indices 50 to 249, with the palette reversed below: renumbering by first appearance, as
  // happens for an RGB PNG, would turn the first pixel from 50 into 0. Palette entries that no
  // pixel uses must come back too.
  for (int n : Numbers()) source.pixels.push_back(uint8_t(n + 50));
  for (int i = 0; i < 256; ++i) source.palette.push_back(DacColour(255 - i));
  ASSERT_EQ(image::WriteIndexedPng(dir.path() / "in.png", source), "");

  ASSERT_EQ(Run({"frompng", Path("in.png"), Path("PIC.PCX")}).code, 0);
  ASSERT_EQ(Run({"topng", Path("PIC.PCX"), Path("back.png")}).code, 0);
  image::PngContents back;
  ASSERT_EQ(image::ReadPng(dir.path() / "back.png", back), "");
  ASSERT_TRUE(back.indexed);
  EXPECT_EQ(back.indexedImage.pixels, source.pixels);
  EXPECT_EQ(back.indexedImage.palette, source.palette);
}

// The title, menu and game-over pictures lie scrambled in a data directory: frompng writes
// them so by their names (or as told), and topng reads either form back to the same picture.
TEST_F(WyrmbitPcx, PicturesGoThereAndBackInTheFormTheGameKeepsThem) {
  image::IndexedImage source;
  source.width = Width;
  source.height = Height;
  for (int n : Numbers()) source.pixels.push_back(uint8_t(n + 7));
  // i * 3 runs past 255, but DacColour repeats after 256 and 3 is odd, so the entries still all
  // differ; entry 86 asks for 258 and gets the colour of 2.
  for (int i = 0; i < 256; ++i) source.palette.push_back(DacColour(i * 3));
  ASSERT_EQ(image::WriteIndexedPng(dir.path() / "in.png", source), "");
  std::array<Colour, 256> palette{};
  std::copy(source.palette.begin(), source.palette.end(), palette.begin());
  const std::vector<uint8_t> plain = image::EncodePcx(source.pixels, palette);
  std::vector<uint8_t> scrambled = plain;
  files::ToggleBytes(scrambled, files::ScrambleKey());

  struct Case {
    std::vector<std::string> options;
    const char* name;
    bool scrambled;
  };
  // The first four cases leave the form to the name, one of them in small letters; the last two
  // overrule the name in both directions. MMENU.DAT is written scrambled and then plain, so
  // frompng must replace a file already there, and topng, given no option either time, must tell
  // the forms apart by their bytes.
  for (const Case& c : {Case{{}, "WYRMBIT.DAT", true}, Case{{}, "qt.dat", true}, Case{{}, "MMENU.DAT", true},
                        Case{{}, "SCENE.PCX", false}, Case{{"--plain"}, "MMENU.DAT", false},
                        Case{{"--scrambled"}, "MINE.PCX", true}}) {
    SCOPED_TRACE(c.name + (c.options.empty() ? std::string() : " " + c.options[0]));
    std::vector<std::string> args = {"frompng"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {Path("in.png"), Path(c.name)});
    ASSERT_EQ(Run(args).code, 0);
    const std::string written = dir.Read(c.name);
    const std::vector<uint8_t>& expected = c.scrambled ? scrambled : plain;
    EXPECT_EQ(written, std::string(expected.begin(), expected.end()));

    ASSERT_EQ(Run({"topng", Path(c.name), Path("back.png")}).code, 0);
    image::PngContents back;
    ASSERT_EQ(image::ReadPng(dir.path() / "back.png", back), "");
    EXPECT_EQ(back.indexedImage.pixels, source.pixels);
    EXPECT_EQ(back.indexedImage.palette, source.palette);
    // Every case starts from the same source, so a picture left over from one would pass for the
    // result of the next.
    fs::remove(dir.path() / "back.png");
  }
  EXPECT_EQ(Run({"frompng", "--plain", "--scrambled", Path("in.png"), Path("X.PCX")}).code, 64);

  // The pictures the build ships, scrambled as a data directory holds them.
  const fs::path shipped = Tool().parent_path().parent_path().parent_path() / "data";
  for (const char* name : {"WYRMBIT.DAT", "MMENU.DAT", "QT.DAT"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(shipped / name)) << shipped;
    const Outcome outcome = Run({"topng", (shipped / name).string(), Path("shipped.png")});
    EXPECT_EQ(outcome.code, 0) << outcome.errors;
    EXPECT_TRUE(dir.Exists("shipped.png"));
  }
}

TEST_F(WyrmbitPcx, RgbPngColoursAreNumberedInOrderOfFirstAppearance) {
  image::RgbImage source{Width, Height, {}};
  const std::vector<Colour> colours = {DacColour(9), DacColour(3), DacColour(40)};
  for (int i = 0; i < Width * Height; ++i) {
    // Pixels 0 and 1 bring in the first two colours at once; after that the colour changes at
    // multiples of seven, so pixels 2 to 6 are colour 0, 7 to 13 colour 1, and colour 2 first
    // appears at pixel 14. The numbers 9, 3, 40 do not rise, so a sorted palette would fail.
    const Colour& c = colours[std::size_t(i < 2 ? i : (i / 7) % 3)];
    source.rgb.insert(source.rgb.end(), c.begin(), c.end());
  }
  ASSERT_EQ(image::WriteRgbPng(dir.path() / "rgb.png", source), "");
  ASSERT_EQ(Run({"frompng", Path("rgb.png"), Path("RGB.PCX")}).code, 0);
  ASSERT_EQ(Run({"topng", Path("RGB.PCX"), Path("back.png")}).code, 0);
  image::PngContents back;
  ASSERT_EQ(image::ReadPng(dir.path() / "back.png", back), "");
  const image::IndexedImage& out = back.indexedImage;
  EXPECT_EQ(out.pixels[0], 0);
  EXPECT_EQ(out.pixels[1], 1);
  EXPECT_EQ(out.palette[0], colours[0]);
  EXPECT_EQ(out.palette[1], colours[1]);
  EXPECT_EQ(out.palette[2], colours[2]);
  for (int i = 0; i < Width * Height; ++i) {
    const std::size_t at = std::size_t(i) * 3;
    ASSERT_EQ(out.palette[out.pixels[std::size_t(i)]], (Colour{source.rgb[at], source.rgb[at + 1], source.rgb[at + 2]}));
  }
}

TEST_F(WyrmbitPcx, FromPngRefusesWhatTheGameCannotShow) {
  image::RgbImage many{Width, Height, std::vector<uint8_t>(std::size_t(Width) * Height * 3, 0)};
  // Red counts 0 to 255 and pixel 256 is (0, 1, 0); the rest stay black like pixel 0, which makes
  // 257 colours, one too many. Cut to six bits they would be only 64, so the tool has to count the
  // PNG's own 8-bit colours.
  for (int i = 0; i < 257; ++i) many.rgb[std::size_t(i) * 3] = uint8_t(i), many.rgb[std::size_t(i) * 3 + 1] = uint8_t(i >> 8);
  ASSERT_EQ(image::WriteRgbPng(dir.path() / "many.png", many), "");
  image::RgbImage wide{Width + 1, Height, std::vector<uint8_t>(std::size_t(Width + 1) * Height * 3, 0)};
  ASSERT_EQ(image::WriteRgbPng(dir.path() / "wide.png", wide), "");
  dir.Write("not.png", "plain text");

  for (const char* name : {"many.png", "wide.png", "not.png", "missing.png"}) {
    SCOPED_TRACE(name);
    const Outcome outcome = Run({"frompng", Path(name), Path("OUT.PCX")});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.errors.find(name), std::string::npos) << outcome.errors;
    EXPECT_FALSE(dir.Exists("OUT.PCX"));
  }
}

TEST_F(WyrmbitPcx, ToPngRefusesWhatTheGameCallsAFileError) {
  std::vector<uint8_t> pixels(std::size_t(Width) * Height, 1);
  std::array<Colour, 256> palette{};
  ASSERT_EQ(image::WritePcxFile(dir.path() / "GOOD.PCX", pixels, palette), "");
  std::string good = dir.Read("GOOD.PCX");
  std::string old = good;
  old[1] = 4;
  dir.Write("OLD.PCX", old);
  std::string marker = good;
  // The marker stands just before the 768 palette bytes, hence 769 from the end; the loader
  // accepts only 12 there.
  marker[marker.size() - 769] = 10;
  dir.Write("MARKER.PCX", marker);

  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c : {Case{"MISSING.PCX", "cannot be opened"}, Case{"OLD.PCX", "version 4"},
                        Case{"MARKER.PCX", "palette marker"}}) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Run({"topng", Path(c.name), Path("out.png")});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.errors.find(c.reason), std::string::npos) << outcome.errors;
    // The first line break must also be the last character. With no text at all both sides would
    // be npos and agree, so it is the check for the reason that rules out silence.
    EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << "one line";
    EXPECT_FALSE(dir.Exists("out.png"));
  }
}

TEST_F(WyrmbitPcx, ToPngOfAShortFileStopsAsTheGameDoes) {
  // The version byte 5 passes, so this is not a refusal with code 1. Even a picture without image
  // data needs 128 + 1 + 768 = 897 bytes, and this file has 500.
  dir.Write("SHORT.PCX", std::string("\x0a\x05", 2) + std::string(498, '\0'));
  const Outcome outcome = Run({"topng", Path("SHORT.PCX"), Path("out.png")});
  EXPECT_EQ(outcome.code, 100);
  EXPECT_NE(outcome.errors.find("ZadOdodAravid 100 at "), std::string::npos) << outcome.errors;
  EXPECT_FALSE(dir.Exists("out.png"));
}

TEST_F(WyrmbitPcx, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;  // on standard error
  };
  // The test creates none of the files named here, so code 64 instead of 1 shows that the
  // arguments are counted before a file is opened.
  const std::vector<Case> cases = {
      {{}, 64, "no command"},
      {{"draw"}, 64, "unknown command"},
      {{"topng", "A.PCX"}, 64, "topng takes"},
      {{"frompng"}, 64, "frompng takes"},
      {{"topng", "A.PCX", "B.PNG", "C"}, 64, "topng takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("usage: wyrmbit-pcx"), std::string::npos);
  }
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.output.find("topng IN.PCX OUT.PNG"), std::string::npos);
}

}  // namespace
