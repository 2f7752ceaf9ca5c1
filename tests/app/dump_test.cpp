/*
 * Runs the program headless with --dump and reads back the files it leaves: video memory, the DAC,
 * the text screen, a PNG of the screen and the state as JSON. WriteData prepares a data directory
 * in which a run ends early, and the key script decides how. The cases cover repeatability, dumps
 * after different exit codes, a picture followed from its file to the PNG, links in the dump's way
 * and a dump that cannot be written. The state is compared as text, so its layout and field order
 * count too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/run_wyrmbit.h"
#include "image/pcx_writer.h"
#include "image/png_file.h"
#include "pc/vga.h"

namespace {

namespace fs = std::filesystem;

// Both the comparison of two runs and the link test walk this list, so a file added to the dump is
// covered by them only once it is named here.
const char* const DumpFiles[] = {"video.bin", "dac.bin", "text.txt", "screen.png", "state.json"};

// The smallest data directory that the game starts in: an empty score table, and no
// pictures, so it asks for the speed and then ends with "File error!".
void WriteData(const ScratchDir& dir) { dir.Write("SCORES.DAT", ""); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Dump, SameRunSameDumpAndItDescribesTheEnd) {
  ScratchDir work;
  ScratchDir data_a;
  // The two runs share the script's keys and the seed, while each has its own data and dump
  // directory.
  ScratchDir data_b;
  WriteData(data_a);
  WriteData(data_b);
  // Answer 4 lets the player type a speed; the 300 typed here shows up below as a frameDelay of
  // 100.
  const std::string script = "4 \"300\" <enter>";
  // The same keys with a trailing comment, which must not change the run.
  work.Write("speed.keys", script + "  # the typed speed is cut to 100\n");

  const RunResult a = RunWyrmbit({"--headless", "--data", data_a.path().string(), "--keys", script, "--seed",
                                  "1234", "--dump", (work.path() / "a").string()});
  // Neither "b" nor "nested" exists yet, so this run also shows that the dump creates missing
  // parent directories.
  const RunResult b = RunWyrmbit({"--headless", "--data", data_b.path().string(), "--keys-file",
                                  (work.path() / "speed.keys").string(), "--seed", "1234", "--dump",
                                  (work.path() / "b" / "nested").string()});
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(b.code, 0) << b.err;
  EXPECT_TRUE(Contains(a.out, "File error!"));
  for (const char* file : DumpFiles) {
    const std::string bytes = ReadWhole(work.path() / "a" / file);
    // ReadWhole gives an empty string for a file it cannot open, so without this check two missing
    // files would compare as equal.
    EXPECT_FALSE(bytes.empty()) << file;
    EXPECT_EQ(bytes, ReadWhole(work.path() / "b" / "nested" / file)) << file;
  }

  // The whole 64 KB window is dumped, not just the 64,000 bytes that a 320 x 200 picture fills.
  // The DAC is 256 entries of 3 bytes.
  EXPECT_EQ(fs::file_size(work.path() / "a" / "video.bin"), 65536u);
  EXPECT_EQ(fs::file_size(work.path() / "a" / "dac.bin"), 768u);

  // All 25 rows are written, each with its newline: the message's row and 24 empty ones.
  EXPECT_EQ(ReadWhole(work.path() / "a" / "text.txt"), "File error!\n" + std::string(24, '\n'));

  const std::string state = ReadWhole(work.path() / "a" / "state.json");
  // Mode 3 is the text mode that ShowPicture returns to before its error line. The script has no
  // wait, so the clock stays at 0. The match stops before the cursor's column, which is left open.
  EXPECT_TRUE(state.starts_with("{\n  \"exit\": 0,\n  \"mode\": 3,\n  \"clock_ms\": 0,\n  \"cursor\": {\n    \"col\": ")) << state;
  EXPECT_TRUE(Contains(state, "  \"scene\": {\n    \"displayName\": \"CITY\",\n    \"pictureFile\": \"CITY.PCX\"\n  },\n"));
  EXPECT_TRUE(Contains(state, "  \"play\": {\n    \"headX\": 0,\n"));
  EXPECT_TRUE(Contains(state, "    \"frameDelay\": 100,\n"));
  EXPECT_TRUE(state.ends_with("\n  }\n}\n"));

  image::PngContents screen;
  ASSERT_EQ(image::ReadPng(work.path() / "a" / "screen.png", screen), "");
  EXPECT_FALSE(screen.indexed);
  EXPECT_EQ(screen.rgbImage.width, 640);  // 80 x 25 cells of 8 x 16
  EXPECT_EQ(screen.rgbImage.height, 400);
}

TEST(Dump, EndsOfAHeadlessRunAreDumpedWithTheirCodes) {
  const struct {
    std::vector<std::string> args;
    int code;
    // An empty message is found in any text, so the Ctrl-Break row makes no demand on standard
    // error.
    const char* message;
    // Where the run stopped: after the full wait of 800, at the limit of 1000 although the script
    // waits 5000, and at the 30 where the break comes.
    const char* clock;
  } cases[] = {
      {{"--keys", "wait:800"}, 254, "key script ended", "\"clock_ms\": 800,"},
      {{"--keys", "wait:5000 1", "--max-ms", "1000"}, 254, "--max-ms", "\"clock_ms\": 1000,"},
      {{"--keys", "wait:30 <ctrl-break>"}, 255, "", "\"clock_ms\": 30,"},
  };
  for (const auto& c : cases) {
    ScratchDir data;
    ScratchDir dump;
    WriteData(data);
    std::vector<std::string> args = {"--headless", "--data", data.path().string(), "--dump", dump.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = RunWyrmbit(args);
    // args[1] is the key script, which tells the rows apart.
    EXPECT_EQ(run.code, c.code) << c.args[1];
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    const std::string state = ReadWhole(dump.path() / "state.json");
    EXPECT_TRUE(state.starts_with("{\n  \"exit\": " + std::to_string(c.code) + ",\n")) << state;
    EXPECT_TRUE(Contains(state, c.clock)) << state;
    // Each ends at the speed question, on the text screen, in code page 437 shown as UTF-8.
    const std::string text = ReadWhole(dump.path() / "text.txt");
    EXPECT_TRUE(text.starts_with("PROSESSORI?\n1) 33 mhz.\n2) 66 mhz.\n3) higher\n4) M\xc3\xa4\xc3\xa4rit\xc3\xa4 nopeus\n"))
        << text;
    EXPECT_FALSE(Contains(text, " \n"));  // trailing blanks are cut
  }
}

TEST(Dump, GraphicsModeIsDumpedThroughTheDac) {
  ScratchDir data;
  ScratchDir dump;
  WriteData(data);
  std::vector<uint8_t> pixels(320 * 200);
  // Row plus column, so a shift by one pixel or one row changes the values: pixel 321 is row 1,
  // column 1 and gets 2.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i / 320 + i % 320) % 256);
  std::array<std::array<uint8_t, 3>, 256> palette{};
  // Red rises, green falls and blue wraps at 256 (entry 100 gets 700 - 512 = 188), so swapped
  // channels would show.
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  ASSERT_EQ(image::WritePcxFile(data.path() / "WYRMBIT.DAT", pixels, palette), "");

  // Speed 1, then the title picture waits for a key that the script does not have.
  const RunResult run =
      RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "1", "--dump", dump.path().string()});
  ASSERT_EQ(run.code, 254) << run.err;
  EXPECT_TRUE(Contains(ReadWhole(dump.path() / "state.json"), "\n  \"mode\": 19,\n"));

  const std::string video = ReadWhole(dump.path() / "video.bin");
  ASSERT_EQ(video.size(), 65536u);
  // Compares the 64,000 picture bytes and leaves the last 1,536 of the window alone. The cast is
  // needed because char may be signed, and 200 would then read as -56.
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), video.begin(),
                         [](uint8_t a, char b) { return a == uint8_t(b); }));
  const std::string dac = ReadWhole(dump.path() / "dac.bin");
  ASSERT_EQ(dac.size(), 768u);
  // Byte 601 is the green of entry 200. The picture file holds 8 bits, 255 - 200 = 55, and the DAC
  // keeps the upper 6, which gives 13.
  EXPECT_EQ(uint8_t(dac[3 * 200 + 1]), (255 - 200) >> 2);

  image::PngContents screen;
  ASSERT_EQ(image::ReadPng(dump.path() / "screen.png", screen), "");
  ASSERT_EQ(screen.rgbImage.width, 320);
  ASSERT_EQ(screen.rgbImage.height, 200);
  // 997 is no multiple of 320, so the 65 samples fall in changing columns.
  for (size_t i = 0; i < pixels.size(); i += 997) {
    for (size_t c = 0; c < 3; ++c) {
      // The expected colour comes from the dumped DAC, not from palette, because the two low bits
      // are already lost there. Pixel 997 is row 3, column 37, so its value is 40 and its colour
      // starts at DAC byte 120.
      EXPECT_EQ(screen.rgbImage.rgb[i * 3 + c], pc::vga::DacTo8Bit(uint8_t(dac[pixels[i] * 3u + c]))) << i;
    }
  }
}

// The player names the directory; the files in it are the dump's own: links planted under
// their names are replaced, and what they name is left as it was.
TEST(Dump, LinksUnderTheDumpsNamesAreReplacedNotWrittenThrough) {
  ScratchDir data;
  ScratchDir dump;
  ScratchDir elsewhere;
  WriteData(data);
  std::vector<std::string> names(std::begin(DumpFiles), std::end(DumpFiles));
  // The score table's name is not in DumpFiles, but a link under it has to give way to a regular
  // file as well.
  names.push_back("SCORES.DAT");
  for (const std::string& name : names) {
    elsewhere.Write(name, "precious");
    std::error_code error;
    // With an error_code a refused link is reported instead of thrown, so the test can be skipped.
    fs::create_symlink(elsewhere / name, dump / name, error);
    if (error) GTEST_SKIP() << "this system makes no links here: " << error.message();
  }
  const RunResult run = RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "2", "--dump",
                                    dump.path().string()});
  // 74 is the code of a failed dump, and the checks below need a dump that was written.
  ASSERT_NE(run.code, 74) << run.err;
  for (const std::string& name : names) {
    EXPECT_EQ(elsewhere.Read(name), "precious") << name;
    // symlink_status looks at the entry itself. Following the link would find the regular file
    // elsewhere and pass even if the link were still there.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dump / name))) << name;
  }
  image::PngContents picture;
  EXPECT_EQ(image::ReadPng(dump / "screen.png", picture), "");
  EXPECT_EQ(picture.rgbImage.width, 640) << "the dump's picture";
}

TEST(Dump, AFailedDumpIsNotASuccess) {
  ScratchDir data;
  WriteData(data);
  // A regular file stands where the dump directory should be, so the directory cannot be made.
  data.Write("not-a-dir", "x");
  const RunResult run = RunWyrmbit({"--headless", "--data", data.path().string(), "--keys", "2", "--dump",
                                    (data.path() / "not-a-dir").string()});
  // The dump's failure decides the exit code, whatever the game itself ended with.
  EXPECT_EQ(run.code, 74);
  EXPECT_TRUE(Contains(run.err, "wyrmbit: dump: ")) << run.err;
}

}  // namespace
