/*
 * Tests byte files on real files in a scratch directory, which Prepare makes the current directory
 * so that bare names resolve there. A failed open only returns false, while a short exact read or
 * the use of an unopened file ends the process with a code that ExitCode catches.
 */
#include <array>
#include <vector>

#include "pc/dos.h"
#include "runtime/byte_file.h"
#include "runtime_fixture.h"
#include "support/scratch_dir.h"

namespace runtime_test {
namespace {

using runtime::ByteFile;

class ByteFiles : public RuntimeTest {
 protected:
  void Prepare() override {
    RuntimeTest::Prepare();
    pc::dos::SetCurrentDirectory(dir.path());
  }
  ScratchDir dir;
};

TEST_F(ByteFiles, AFailedOpenIsAStatus) {
  ByteFile file;
  EXPECT_FALSE(runtime::OpenByteFile(file, "NOPE.PCX"));
  EXPECT_FALSE(file.open);
  EXPECT_FALSE(runtime::OpenByteFile(file, "..\\NOPE.PCX"));
  EXPECT_EQ(Screen(), std::string(25, '\n'));  // nothing reported
}

TEST_F(ByteFiles, SizeSeekReadAndEnd) {
  std::string bytes;
  // Byte i holds i * 7 modulo 256, so a byte's value shows which position it was read from.
  for (int i = 0; i < 70000; ++i) bytes.push_back(char(i * 7));
  dir.Write("CITY.PCX", bytes);
  ByteFile file;
  ASSERT_TRUE(runtime::OpenByteFile(file, "city.pcx"));
  EXPECT_EQ(runtime::ByteFileSize(file), 70000u);

  std::array<uint8_t, 2> head{};
  runtime::ReadBytesExactly(file, head);
  EXPECT_EQ(head[1], uint8_t(7));
  runtime::SeekByteFile(file, 128);
  std::vector<uint8_t> chunk(65521);
  EXPECT_EQ(runtime::ReadBytesUpTo(file, chunk), 65521);
  // 128 * 7 is 896, which is 128 as a byte.
  EXPECT_EQ(chunk[0], uint8_t(128 * 7));
  EXPECT_FALSE(runtime::ByteFileAtEnd(file));
  // Only 4351 bytes are left, so the read returns that count instead of failing.
  EXPECT_EQ(runtime::ReadBytesUpTo(file, chunk), 70000 - 128 - 65521);
  EXPECT_TRUE(runtime::ByteFileAtEnd(file));
  EXPECT_EQ(runtime::ReadBytesUpTo(file, chunk), 0);

  // Asking for the size leaves the position where it was.
  runtime::SeekByteFile(file, 69999 - 768);
  EXPECT_EQ(runtime::ByteFileSize(file), 70000u);
  std::array<uint8_t, 1> marker{};
  runtime::ReadBytesExactly(file, marker);
  EXPECT_EQ(marker[0], uint8_t((69999 - 768) * 7));
  runtime::CloseByteFile(file);
  EXPECT_FALSE(file.open);
}

TEST_F(ByteFiles, AShortExactReadStopsWith100) {
  dir.Write("SHORT.PCX", std::string(100, 'x'));
  ByteFile file;
  ASSERT_TRUE(runtime::OpenByteFile(file, "SHORT.PCX"));
  runtime::SeekByteFile(file, 10);
  std::vector<uint8_t> palette(768);
  // From position 10 just 90 of the 768 bytes asked for remain.
  EXPECT_EQ(ExitCode([&] { runtime::ReadBytesExactly(file, palette); }), 100);
  EXPECT_NE(Screen().find("ZadOdodAravid 100 at 0001:0304."), std::string::npos) << Screen();
}

TEST_F(ByteFiles, AClosedFileCannotBeUsed) {
  ByteFile file;
  std::array<uint8_t, 4> buffer{};
  EXPECT_EQ(ExitCode([&] { runtime::ReadBytesUpTo(file, buffer); }), 103);
  // The first misuse ended the process, so the second needs a fresh machine.
  StartCaseAfresh();
  EXPECT_EQ(ExitCode([&] { runtime::CloseByteFile(file); }), 103);
}

}  // namespace
}  // namespace runtime_test
