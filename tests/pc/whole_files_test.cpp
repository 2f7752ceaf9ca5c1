#include "pc/whole_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace os = pc::os_files;

class WholeFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(os::MakeUniqueDirectory(fs::temp_directory_path(), "wyrmbit-whole-", dir_), 0); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A file written over a longer one holds only the new bytes, every byte value included, and
// both forms of a read give them.
TEST_F(WholeFiles, AWriteReplacesTheWholeFileAndAReadGivesItBack) {
  const fs::path file = dir_ / "f.bin";
  ASSERT_EQ(os::WriteWholeFile(file, std::string(200000, 'x')), 0);
  std::string bytes;
  ASSERT_EQ(os::ReadWholeFile(file, bytes), 0);
  EXPECT_EQ(bytes.size(), 200000u);

  const std::vector<uint8_t> shorter = {0, 0xFF, '\n', 0x1A, '\r'};
  ASSERT_EQ(os::WriteWholeFile(file, shorter), 0);
  std::vector<uint8_t> read;
  ASSERT_EQ(os::ReadWholeFile(file, read), 0);
  EXPECT_EQ(read, shorter);
  ASSERT_EQ(os::ReadWholeFile(file, bytes), 0);
  EXPECT_EQ(bytes, std::string(shorter.begin(), shorter.end()));

  ASSERT_EQ(os::WriteWholeFile(file, std::string()), 0);
  ASSERT_EQ(os::ReadWholeFile(file, read), 0);
  EXPECT_TRUE(read.empty());
}

TEST_F(WholeFiles, WhatCannotBeReadOrWrittenSaysWhyAndLeavesNothing) {
  std::string bytes = "left over";
  EXPECT_EQ(os::ReadWholeFile(dir_ / "missing", bytes), ENOENT);
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(os::ReadWholeFile(dir_, bytes), 0);
  EXPECT_NE(os::WriteWholeFile(dir_ / "no" / "such", std::string("x")), 0);
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

// Pieces land in order at the end, and a new start empties what an earlier run left.
TEST_F(WholeFiles, AnAppenderWritesItsPiecesInOrderFromAnEmptyFile) {
  const fs::path file = dir_ / "log.txt";
  ASSERT_EQ(os::WriteWholeFile(file, std::string(1000, '#')), 0);
  os::Appender out;
  ASSERT_EQ(out.Open(file), 0);
  for (const char* piece : {"first\n", "", "second\n"}) ASSERT_EQ(out.Append(piece), 0);
  std::string bytes;
  ASSERT_EQ(os::ReadWholeFile(file, bytes), 0);
  EXPECT_EQ(bytes, "first\nsecond\n");
  EXPECT_EQ(os::Appender().Append("x"), EBADF);
}

}  // namespace
