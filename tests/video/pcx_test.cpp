#include <algorithm>
#include <cerrno>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "image/pcx_writer.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/process.h"
#include "pc/vga.h"
#include "support/scratch_dir.h"
#include "video_fixture.h"
#include "support/exit_code.h"

namespace video_test {
namespace {

using Bytes = std::vector<uint8_t>;

// A PCX file as the loader reads it: 128 header bytes (only the version counts), the
// image data, the marker and 768 palette bytes.
Bytes MakePcx(const Bytes& data, uint8_t version = 5, uint8_t marker = 12, uint8_t paletteSeed = 0) {
  // The marker lands at 128 + data.size() and the palette right after it, so the smallest file is
  // 897 bytes. paletteSeed shifts every palette byte, which gives two files palettes that can be
  // told apart: with seed 1, byte 1 is 1 * 5 + 1 = 6.
  Bytes file(128, 0);
  file.reserve(128 + data.size() + 769);
  file[0] = 0x0A;
  file[1] = version;
  for (uint8_t code : data) file.push_back(code);
  file.push_back(marker);
  for (int i = 0; i < 768; ++i) file.push_back(uint8_t(i * 5 + paletteSeed));
  return file;
}

// Literal codes (all below 0xC0) whose decoded value at position i is Literal(i).
uint8_t Literal(std::size_t i) { return uint8_t(i % 191); }
// One code makes one pixel here, so an offset in the data is also an offset in the window. The
// values repeat every 191, which does not divide 65,536, so a byte that wrapped differs from the
// one it replaced.
Bytes Literals(std::size_t count) {
  Bytes data(count);
  for (std::size_t i = 0; i < count; ++i) data[i] = Literal(i);
  return data;
}

class Pcx : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    // The tests pass bare file names to the loader, and these are looked up in the current
    // directory.
    pc::dos::SetCurrentDirectory(dir.path());
    video::InitPcx();
    runtime::InitRuntimeSetup();
  }

  // Loads the bytes as PIC.PCX over the window's pattern.
  void Load(const Bytes& file) {
    dir.Write("PIC.PCX", file);
    // The pattern is laid again for every load, so a second load in the same test sees nothing of
    // the first picture.
    FillWindowWithPattern();
    video::LoadPcx("PIC.PCX");
  }
  static std::vector<uint8_t> PaletteNow() {
    // The bytes are copied out, because the next load changes the palette in place.
    auto bytes = video::PcxPalette.Bytes();
    return {bytes.begin(), bytes.end()};
  }
  // Whether nothing holds the file open: only then may a new handle deny everyone else.
  static bool ClosedAgain(const char* name) {
    uint16_t handle = 0;
    if (!pc::dos::Open(name, pc::dos::OpenRead | pc::dos::DenyAll, handle)) return false;
    // The handle has to be given back at once, or this check would itself keep the file locked
    // against later opens.
    pc::dos::Close(handle);
    return true;
  }

  ScratchDir dir;
};

TEST_F(Pcx, DecodesRunsAndLiterals) {
  struct Case {
    const char* name;
    Bytes data;
    Bytes decoded;  // from offset 0; what follows keeps the pattern
  };
  // A code with both top bits set is a run: its low six bits are the count and the next byte is
  // the value, so 0xC3, 9 gives three 9s. A value of 0xC0 or more therefore needs a run byte even
  // when it occurs once. In the last case the data ends before the value comes, and the marker
  // behind it must not be taken for one.
  const std::vector<Case> cases = {
      {"literals", {1, 2, 0xBF}, {1, 2, 0xBF}},
      {"a run", {0xC3, 9, 4}, {9, 9, 9, 4}},
      {"longest run", {0xFF, 0}, Bytes(63, 0)},
      {"a run of 0 uses up its value byte", {0xC0, 0x37, 5}, {5}},
      {"a high value needs a run byte", {0xC1, 0xC5}, {0xC5}},
      {"a run byte as a run's value", {0xC2, 0xC2, 0xC1, 0x07}, {0xC2, 0xC2, 0x07}},
      {"a run byte last waits for nothing", {8, 0xC5}, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(MakePcx(c.data));
    EXPECT_EQ(video::PcxError, 0);
    for (std::size_t i = 0; i < c.decoded.size(); ++i) EXPECT_EQ(Window()[i], c.decoded[i]) << i;
    // 70 bytes are checked behind the picture, more than the 63 that the longest run could add by
    // mistake.
    for (std::size_t i = c.decoded.size(); i < c.decoded.size() + 70; ++i) EXPECT_EQ(Window()[i], Pattern(i)) << i;
  }
}

TEST_F(Pcx, AShortStreamLeavesTheRestOfTheWindow) {
  Load(MakePcx(Literals(50000)));
  EXPECT_EQ(video::PcxError, 0);
  for (std::size_t i = 0; i < 0x10000; ++i) ASSERT_EQ(Window()[i], i < 50000 ? Literal(i) : Pattern(i)) << i;
}

TEST_F(Pcx, ARunByteAtTheEndOfAChunkAppliesToTheNextChunk) {
  // Chunks are 65,521 bytes. The run byte ends a chunk counted from the file's start
  // (65,393 bytes of data follow the header in it) or from the image data's start.
  for (std::size_t runAt : {std::size_t{65521 - 128 - 1}, std::size_t{65520}}) {
    SCOPED_TRACE(runAt);
    // Data index 65,392 is file offset 65,520, the last byte of a chunk counted from the file's
    // start. Index 65,520 is the last byte of one counted from the image data.
    Bytes data = Literals(runAt);
    // The count of 5 must be kept until the next chunk supplies the value. If it were lost, 0x21
    // would be drawn once and 0x30 would land four bytes too early.
    data.push_back(0xC5);
    data.push_back(0x21);
    data.push_back(0x30);
    Load(MakePcx(data));
    EXPECT_EQ(video::PcxError, 0);
    for (std::size_t i = runAt - 20; i < runAt; ++i) EXPECT_EQ(Window()[i], Literal(i));
    for (std::size_t i = runAt; i < runAt + 5; ++i) EXPECT_EQ(Window()[i], 0x21) << i;
    EXPECT_EQ(Window()[runAt + 5], 0x30);
    EXPECT_EQ(Window()[runAt + 6], Pattern(runAt + 6));
  }
}

TEST_F(Pcx, AStreamPastTheWindowWrapsToOffsetZero) {
  const Bytes data = Literals(0x10000 + 64);
  Load(MakePcx(data));
  EXPECT_EQ(video::PcxError, 0);
  // The last 64 codes overwrite the first 64 pixels: offset 0 ends with Literal(65,536) = 23 and
  // not with its first value 0.
  for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(Window()[i], Literal(0x10000 + i)) << i;
  for (std::size_t i = 64; i < 0x10000; ++i) ASSERT_EQ(Window()[i], Literal(i)) << i;

  // A run across the end wraps inside its fill as well.
  Bytes runs = Literals(0xFFF0);
  runs.push_back(0xE0);  // 32 bytes of 0x77: 16 before the end, 16 after
  runs.push_back(0x77);
  Load(MakePcx(runs));
  for (std::size_t i = 0xFFF0; i < 0x10000; ++i) EXPECT_EQ(Window()[i], 0x77);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(Window()[i], 0x77);
  // The wrapped run stops at offset 16, where the value from the start of the same stream is still
  // in place.
  EXPECT_EQ(Window()[16], Literal(16));
}

TEST_F(Pcx, VersionsBelowFiveAreRefused) {
  struct Case {
    uint8_t manufacturer, version;
    uint8_t error;
  };
  // Only the version decides: 5 and above load, and the first byte may be anything.
  for (const Case& c : {Case{0x0A, 4, 1}, Case{0x0A, 0, 1}, Case{0x0A, 5, 0}, Case{0x00, 5, 0}, Case{0xFF, 255, 0}}) {
    SCOPED_TRACE(int(c.version));
    // The palette is set up anew each round, as a refused file is expected to leave it at 0.
    video::ResetPcx();
    video::InitPcx();
    Bytes file = MakePcx({0xC4, 0x33}, c.version, 12, 1);
    file[0] = c.manufacturer;
    // Measured after InitPcx, so that only what LoadPcx takes and gives back is compared.
    const uint32_t freeBefore = pc::HeapFreeBytes();
    Load(file);
    EXPECT_EQ(video::PcxError, c.error);
    EXPECT_EQ(Window()[0], c.error ? Pattern(0) : 0x33);
    // With seed 1 the file's palette byte 1 is 6, and 6 >> 2 = 1 is stored.
    EXPECT_EQ(video::PcxPalette.Bytes()[1], c.error ? 0 : uint8_t(6 >> 2));
    EXPECT_EQ(pc::HeapFreeBytes(), freeBefore);
    EXPECT_TRUE(ClosedAgain("PIC.PCX"));
  }
}

TEST_F(Pcx, AWrongMarkerKeepsTheImageAndTheOldPalette) {
  Load(MakePcx({0x01}, 5, 12, 40));
  ASSERT_EQ(video::PcxError, 0);
  const std::vector<uint8_t> firstPalette = PaletteNow();

  // The seeds 40 and 99 give different palettes, so a palette taken from the second file would
  // show.
  Load(MakePcx({0xC3, 0x2A}, 5, 10, 99));
  // PcxError is 1 although the picture has been drawn, so an error does not mean that the window
  // is unchanged.
  EXPECT_EQ(video::PcxError, 1);
  EXPECT_EQ(Window()[0], 0x2A);
  EXPECT_EQ(Window()[2], 0x2A);
  EXPECT_EQ(PaletteNow(), firstPalette);
  EXPECT_TRUE(ClosedAgain("PIC.PCX"));
}

TEST_F(Pcx, PaletteBytesBecomeSixBitValues) {
  Bytes file = MakePcx({});
  const std::size_t palette = file.size() - 768;
  // The low two bits are dropped: 255 and 252 both become 63, 3 becomes 0 and 128 becomes 32.
  file[palette] = 255;
  file[palette + 1] = 252;
  file[palette + 2] = 3;
  file[palette + 767] = 128;
  Load(file);
  EXPECT_EQ(video::PcxError, 0);
  EXPECT_EQ(video::PcxPalette.Bytes()[0], 63);
  EXPECT_EQ(video::PcxPalette.Bytes()[1], 63);
  EXPECT_EQ(video::PcxPalette.Bytes()[2], 0);
  EXPECT_EQ(video::PcxPalette.Bytes()[767], 32);
}

TEST_F(Pcx, AMarkerAndPaletteAcrossTheFirstChunkSEndAreReadFromTheFile) {
  // 128 + 65,000 + 769 bytes: the first chunk (65,521 bytes) ends inside the palette.
  Bytes file = MakePcx(Literals(65000), 5, 12, 77);
  // The marker is at 65,128, inside the first chunk, but only 392 palette bytes fit behind it. The
  // other 376 come after the chunk's end.
  Load(file);
  EXPECT_EQ(video::PcxError, 0);
  EXPECT_EQ(Window()[64999], Literal(64999));
  for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(video::PcxPalette.Bytes()[i], uint8_t(i * 5 + 77) >> 2) << i;

  // Spoiling just this byte must bring the error, which shows that the marker is looked for here.
  file[128 + 65000] = 10;
  Load(file);
  EXPECT_EQ(video::PcxError, 1);
}

TEST_F(Pcx, AFileWithNoImageDataReadsItsMarkerAt128) {
  const Bytes file = MakePcx({});
  ASSERT_EQ(file.size(), 128u + 769u);
  const std::vector<uint8_t> before = (FillWindowWithPattern(), WindowCopy());
  Load(file);
  EXPECT_EQ(video::PcxError, 0);
  // Neither the marker nor the palette bytes may be decoded as pixels when the image data is
  // empty.
  EXPECT_EQ(WindowCopy(), before);
}

TEST_F(Pcx, AMissingFileTakesNoHeap) {
  int heapCalls = 0;
  static int* calls = nullptr;
  // The hook captures nothing, so it reaches the counter through a static pointer, which is set
  // again on every run of the test.
  calls = &heapCalls;
  pc::ResetHeap(0);  // any request would have to ask the hook
  pc::HeapErrorHook = [](uint16_t) {
    ++*calls;
    return 1;
  };
  FillWindowWithPattern();
  const std::vector<uint8_t> before = WindowCopy();
  video::LoadPcx("NOWHERE.PCX");
  EXPECT_EQ(video::PcxError, 1);
  EXPECT_EQ(heapCalls, 0);
  EXPECT_EQ(WindowCopy(), before);
}

// A fault that may pass is tried once more, so that the game-over picture, and the save
// after it, need not be lost to it; the failure that stays is kept by its DOS code.
TEST_F(Pcx, AnOpenThatFailsByAFaultThatMayPassIsTriedOnceMore) {
  const Bytes picture = MakePcx(Literals(64));
  struct Case {
    const char* what;
    void (*arrange)();
    uint8_t error;
    uint16_t openFailure;
  };
  const Case cases[] = {
      {"a read fault once", [] { pc::dos::InjectFault(pc::dos::Fault::Open, 30); }, 0, 0},
      {"a file in use once", [] { pc::dos::InjectFault(pc::dos::Fault::Open, 32); }, 0, 0},
      {"a read fault twice",
       [] {
         pc::dos::InjectFault(pc::dos::Fault::Open, 30);
         pc::dos::InjectHostError(pc::dos::Fault::Open, EIO);
       },
       1, 30},
      {"access denied, not tried again",
       [] {
         pc::dos::InjectFault(pc::dos::Fault::Open, 5);
         pc::dos::InjectFault(pc::dos::Fault::Read, 30);  // a second open would read and meet this
       },
       1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::dos::ResetDos();
    pc::dos::SetCurrentDirectory(dir.path());
    c.arrange();
    Load(picture);
    EXPECT_EQ(video::PcxError, c.error);
    EXPECT_EQ(video::PcxOpenFailure, c.openFailure);
    EXPECT_TRUE(ClosedAgain("PIC.PCX"));
  }
  video::LoadPcx("NOWHERE.PCX");
  EXPECT_EQ(video::PcxOpenFailure, 2);
}

TEST_F(Pcx, NoReadBufferIsAFileErrorWithTheFileClosed) {
  // 4,096 bytes are too few for a chunk of 65,521, so the request for the read buffer fails after
  // the file was opened.
  pc::ResetHeap(4096);
  Load(MakePcx({0xC4, 0x33}, 5, 12, 1));
  EXPECT_EQ(video::PcxError, 1);
  EXPECT_EQ(Window()[0], Pattern(0));
  EXPECT_EQ(video::PcxPalette.Bytes()[1], 0);
  EXPECT_TRUE(ClosedAgain("PIC.PCX"));
  EXPECT_EQ(pc::HeapFreeBytes(), 4096u);
}

TEST_F(Pcx, ShortFilesStopWithTheInputOutputFailure) {
  // All four sizes are below the 769 bytes of marker and palette; 768 misses by one.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{500}, std::size_t{768}}) {
    SCOPED_TRACE(size);
    // Process, heap and runtime are reset for every size, so nothing left by a stopped load can
    // reach the next one.
    pc::ResetProcess();
    pc::ResetHeap();
    runtime::ResetRuntimeSetup();
    runtime::InitRuntimeSetup();
    Bytes file = MakePcx({});
    file.resize(size);
    dir.Write("PIC.PCX", file);
    EXPECT_EQ(ExitCode([] { video::LoadPcx("PIC.PCX"); }), 100);
  }
}

TEST_F(Pcx, OnlyTheFirst79CharactersOfTheNameCount) {
  // 75 letters and the extension make exactly 79 characters. The seven added in the call are cut
  // off, and the name then matches the file.
  const std::string name = std::string(75, 'P') + ".PCX";
  dir.Write(name, MakePcx({0x05}));
  FillWindowWithPattern();
  video::LoadPcx(name + "IGNORED");
  EXPECT_EQ(video::PcxError, 0);
  EXPECT_EQ(Window()[0], 5);
}

TEST_F(Pcx, TheWriterSPicturesLoadExactly) {
  // A busy picture: long runs, single high values and noise, so every kind of code occurs.
  std::vector<uint8_t> pixels(320 * 200);
  // The start value is fixed and unsigned arithmetic wraps in a defined way, so the picture is the
  // same on every run.
  uint32_t noise = 12345;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    const std::size_t y = i / 320;
    // The three kinds of row are stretches of up to 100 equal pixels, longer than one run can
    // hold, then values from 0xC0 to 0xCF that always need a run byte, then any byte at all.
    pixels[i] = y % 3 == 0 ? uint8_t(i / 100) : y % 3 == 1 ? uint8_t(0xC0 + (noise >> 28)) : uint8_t(noise >> 24);
  }
  std::array<std::array<uint8_t, 3>, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)};
  ASSERT_EQ(image::WritePcxFile(dir.path() / "BUSY.PCX", pixels, palette), "");
  FillWindowWithPattern();
  video::LoadPcx("BUSY.PCX");
  ASSERT_EQ(video::PcxError, 0);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), Window().begin()));
  EXPECT_EQ(Window()[64000], Pattern(64000));
  for (std::size_t i = 0; i < 256; ++i)
    for (std::size_t c = 0; c < 3; ++c) ASSERT_EQ(video::PcxPalette.Bytes()[i * 3 + c], palette[i][c] >> 2);

  const Bytes encoded = image::EncodePcx(pixels, palette);
  // The loader insists on version 5 or above and on the marker 12 at 769 bytes from the end.
  EXPECT_EQ(encoded[1], 5);
  EXPECT_EQ(encoded[encoded.size() - 769], 12);
}

TEST_F(Pcx, VideoServicesGoThroughTheRegisterRecord) {
  FillWindowWithPattern();
  video::SetVideoMode(0x13);
  EXPECT_EQ(pc::vga::Mode(), 0x13);
  EXPECT_TRUE(std::ranges::all_of(Window(), [](uint8_t b) { return b == 0; }));

  // Reserved once, as the program's own palettes are: a reservation is never given back, so
  // one per run of the test would fill the data segment when the tests are repeated.
  static const video::Palette palette = video::ReservePalette();
  EXPECT_NE(palette.address.offset, video::PcxPalette.address.offset);
  // DAC values have six bits, so the test palette stays between 0 and 63 and can be compared
  // unchanged.
  for (std::size_t i = 0; i < 768; ++i) palette.Bytes()[i] = uint8_t(i % 64);
  video::RegisterRecord.si = 0x1234;  // a register neither service sets
  video::SetPalette(palette);
  EXPECT_TRUE(std::ranges::equal(pc::vga::Dac(), palette.Bytes()));
  // The service is given the palette's address in ES:DX, so both registers must hold it after the
  // call.
  EXPECT_EQ(video::RegisterRecord.es, palette.address.segment);
  EXPECT_EQ(video::RegisterRecord.dx, palette.address.offset);
  EXPECT_EQ(video::RegisterRecord.si, 0x1234);

  video::SetVideoMode(0x03);
  EXPECT_EQ(pc::vga::Mode(), 0x03);
}

}  // namespace
}  // namespace video_test
