#include <filesystem>
#include <fstream>
#include <vector>

#include "pc/dos.h"
#include "runtime/text_file.h"
#include "runtime_fixture.h"
#include "support/scratch_dir.h"

namespace runtime_test {
namespace {

using runtime::TextFile;

class TextFiles : public RuntimeTest {
 protected:
  void Prepare() override {
    RuntimeTest::Prepare();
    pc::dos::SetCurrentDirectory(dir.path());
  }

  // The lines that ReadTextLine gives for bytes, with capacity, count of them.
  std::vector<std::string> ReadLines(std::string_view bytes, std::size_t count, std::size_t capacity = 255) {
    dir.Write("T.DAT", bytes);
    TextFile file;
    runtime::OpenTextFile(file, "T.DAT");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) lines.push_back(runtime::ReadTextLine(file, capacity));
    runtime::CloseTextFile(file);
    return lines;
  }

  // The bytes of a written file (read whole: the scratch directory's own reader trips
  // -Wnull-dereference inside the standard library at -O2).
  std::string Written(std::string_view name) const {
    std::filesystem::path path = dir.path() / name;
    std::string bytes(std::filesystem::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
  }

  ScratchDir dir;
};

using LineList = std::vector<std::string>;

TEST_F(TextFiles, LineEndsAndTheEndOfTheText) {
  struct Case {
    std::string_view bytes;
    LineList lines;
  };
  const Case cases[] = {
      {"A\r\nB\r\n", {"A", "B", "", ""}},
      {"A\rB\r", {"A", "B", "", ""}},
      {"A\nB\n", {"A", "B", "", ""}},           // a lone line feed ends a line too
      {"A\n\rB", {"A", "", "B", ""}},           // LF CR is two line ends
      {"A\r\r\nB", {"A", "", "B", ""}},
      {"A\r\nB", {"A", "B", "", ""}},           // the last line needs no line end
      {"", {"", "", ""}},
      {"AB\x1a" "CD\r\nEF", {"AB", "", ""}},    // byte 26 ends the readable text
      {"\x1a\r\nA", {"", "", ""}},
      {"A\r\n\r\nB", {"A", "", "B", ""}},
      {"x\ty \x84\r\n", {"x\ty \x84", ""}},     // every other byte is text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLines(c.bytes, c.lines.size()), c.lines) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST_F(TextFiles, AnOverLongLineKeepsItsStartAndTheNextLineStaysInStep) {
  EXPECT_EQ(ReadLines("ABCDEFGHIJKLMNOPQRST\r\n42\r\nCITY\r\n", 3, 15),
            (LineList{"ABCDEFGHIJKLMNO", "42", "CITY"}));
  EXPECT_EQ(ReadLines("CITYSCAPES\r\nCITY.PCX\r\n", 2, 8), (LineList{"CITYSCAP", "CITY.PCX"}));
}

TEST_F(TextFiles, ALineEndSplitAcrossReadsIsStillOneLineEnd) {
  // The file is read a chunk at a time; put CR and LF on either side of every boundary near
  // 512 and 1024, and lines far longer than a chunk.
  for (std::size_t first : {510u, 511u, 512u, 1023u}) {
    std::string bytes = std::string(first, 'a') + "\r\nb\r\n" + std::string(3000, 'c') + "\rd";
    LineList got = ReadLines(bytes, 5);
    EXPECT_EQ(got, (LineList{std::string(255, 'a'), "b", std::string(255, 'c'), "d", ""})) << first;
  }
}

TEST_F(TextFiles, WrittenLinesEndInCrLf) {
  TextFile file;
  runtime::CreateTextFile(file, "SCORES.DAT");
  runtime::WriteTextLine(file, "KaLo");
  runtime::WriteIntegerLine(file, -25536);
  runtime::WriteIntegerLine(file, 0);
  runtime::WriteTextLine(file, "");
  runtime::CloseTextFile(file);
  EXPECT_EQ(Written("SCORES.DAT"), "KaLo\r\n-25536\r\n0\r\n\r\n");

  // Creating an existing file empties it; many lines go out in several writes.
  runtime::CreateTextFile(file, "SCORES.DAT");
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    runtime::WriteIntegerLine(file, i);
    expected += std::to_string(i) + "\r\n";
  }
  runtime::CloseTextFile(file);
  EXPECT_EQ(Written("SCORES.DAT"), expected);
}

TEST_F(TextFiles, AMissingFileStopsWithCode2AndTheReport) {
  TextFile file;
  EXPECT_EQ(ExitCode([&] { runtime::OpenTextFile(file, "SCENES.DAT"); }), 2);
  EXPECT_NE(Screen().find("ZadOdodAravid 002 at 0001:0201."), std::string::npos) << Screen();
}

TEST_F(TextFiles, AFullDiskStopsWith101) {
  // The lines fit the buffer, so the disk fills when the file is closed.
  pc::dos::SetDiskSpaceLimit(10);
  TextFile file;
  runtime::CreateTextFile(file, "SCORES.DAT");
  runtime::WriteTextLine(file, "a name longer than the disk");
  EXPECT_EQ(ExitCode([&] { runtime::CloseTextFile(file); }), 101);
  EXPECT_NE(Screen().find("ZadOdodAravid 101 at 0001:0206."), std::string::npos) << Screen();

  // And while writing, once the pending lines are more than a buffer's worth.
  StartCaseAfresh();
  pc::dos::SetDiskSpaceLimit(100);
  TextFile big;
  runtime::CreateTextFile(big, "BIG.DAT");
  EXPECT_EQ(ExitCode([&] {
              for (int i = 0; i < 1000; ++i) runtime::WriteTextLine(big, "0123456789");
            }),
            101);
}

TEST_F(TextFiles, UsingAFileTheWrongWayStops) {
  struct Case {
    std::function<void(TextFile&)> misuse;
    int code;
  };
  const Case cases[] = {
      {[](TextFile& f) { runtime::ReadTextLine(f, 8); }, 103},
      {[](TextFile& f) { runtime::CloseTextFile(f); }, 103},
      {[](TextFile& f) { runtime::OpenTextFile(f, "T.DAT"); runtime::WriteTextLine(f, "x"); }, 105},
      {[](TextFile& f) { runtime::OpenTextFile(f, "T.DAT"); runtime::WriteIntegerLine(f, 1); }, 105},
      // Creating over an open file closes it first; reading then is reading an output file.
      {[](TextFile& f) { runtime::OpenTextFile(f, "T.DAT"); runtime::CreateTextFile(f, "U.DAT");
                         runtime::ReadTextLine(f, 8); }, 104},
  };
  for (const Case& c : cases) {
    StartCaseAfresh();
    dir.Write("T.DAT", "A\r\n");
    TextFile file;
    EXPECT_EQ(ExitCode([&] { c.misuse(file); }), c.code);
  }
}

}  // namespace
}  // namespace runtime_test
