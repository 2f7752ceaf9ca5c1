/*
 * Reads and writes files in one call, on top of the positioned reads and writes of os_files. The
 * string and byte overloads meet in ReadInto for reading and in WriteFile for writing, while
 * Appender keeps a file open and tracks its own end between calls. Results are errno values, with
 * 0 for success.
 */
#include "pc/whole_files.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace pc::os_files {
namespace {

namespace fs = std::filesystem;

int WriteFile(const fs::path& path, Creation creation, std::span<const std::uint8_t> bytes) {
  File file;
  if (const int error = Open(path, Access::Write, creation, file); error != 0) return error;
  std::size_t done = 0;
  if (const int error = WriteAt(file, bytes, 0, done); error != 0) return error;
  // The result of closing is passed on, so an error that shows only then still reaches the caller.
  return file.Close();
}

int ReadInto(const fs::path& path, std::string& bytes) {
  bytes.clear();
  File file;
  if (const int error = Open(path, Access::Read, Creation::Existing, file); error != 0) return error;
  Info info;
  if (const int error = Stat(file, info); error != 0) return error;
  if (info.directory) return EISDIR;
  // The size the file names, and one byte more to see its end in the same read; a file
  // that grows meanwhile (or one that names no size) is read on in larger steps.
  std::size_t step = std::size_t(std::min<std::uint64_t>(info.size, 1u << 30)) + 1;
  // A file of 10 bytes gives a step of 11: the read gets 10, fewer than asked, and one pass is
  // enough. If it has grown to 11 or more, the read comes back full and the next pass asks for
  // 65536.
  for (;;) {
    const std::size_t at = bytes.size();
    bytes.resize(at + step);
    std::size_t got = 0;
    const int error = ReadAt(file, {reinterpret_cast<std::uint8_t*>(bytes.data() + at), step}, at, got);
    // Trimmed before the error is checked, so a failed read leaves just the bytes that arrived,
    // without the padding from resize.
    bytes.resize(at + got);
    if (error != 0) return error;
    if (got < step) return 0;
    step = std::max<std::size_t>(step, 65536);
  }
}

}  // namespace

int ReadWholeFile(const fs::path& path, std::string& bytes) { return ReadInto(path, bytes); }
// Through a string, whose growth is a memset: a vector of bytes grows a byte a step in the
// page's size-optimised build.
int ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::string text;
  const int error = ReadInto(path, text);
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
  bytes.assign(begin, begin + text.size());
  return error;
}

int WriteWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  return WriteFile(path, Creation::Anew, bytes);
}

int WriteWholeFile(const fs::path& path, std::string_view bytes) {
  return WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

int ReplaceWholeFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  // A missing file is no error here. Creation::New then fails with EEXIST if the name has been
  // taken again since the removal.
  if (const int error = Remove(path); error != 0 && error != ENOENT) return error;
  return WriteFile(path, Creation::New, bytes);
}

int ReplaceWholeFile(const fs::path& path, std::string_view bytes) {
  return ReplaceWholeFile(path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

int ReadWholeStream(std::FILE* stream, std::string& bytes) {
  bytes.clear();
  std::array<char, 65536> buffer{};
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), stream)) > 0;) bytes.append(buffer.data(), got);
  return std::ferror(stream) ? EIO : 0;
}

void WriteToStream(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int Appender::Open(const fs::path& path) {
  end_ = 0;
  return os_files::Open(path, Access::Write, Creation::Anew, file_);
}

int Appender::Append(std::string_view bytes) {
  if (!file_.valid()) return EBADF;
  std::size_t done = 0;
  const int error = WriteAt(file_, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, end_, done);
  // Advances even on failure: if 40 of 100 bytes went out, the next append starts after those 40.
  end_ += done;
  return error;
}

}  // namespace pc::os_files
