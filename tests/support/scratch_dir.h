// A directory of its own for one test, removed when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Makes a randomly named directory under the system's temporary one and deletes it, contents and
// all, on destruction. Write, Read and Exists all resolve their names through operator/. File
// contents pass as raw bytes, with no newline translation.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device device;
    path_ = std::filesystem::temp_directory_path() /
            ("wyrmbit-test-" + std::to_string(device()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    // With an error_code, remove_all reports a failed removal there instead of throwing, which in
    // a destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy's destructor would delete the directory while the other object still uses it.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A name of the directory from UTF-8 (a narrow name on Windows would be read as ANSI).
  std::filesystem::path operator/(std::string_view name) const {
    return path_ / std::filesystem::path(std::u8string(name.begin(), name.end()));
  }

  void Write(std::string_view name, std::string_view bytes) const {
    // Opening truncates, so a second Write to a name replaces the file.
    std::ofstream out(*this / name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  void Write(std::string_view name, const std::vector<uint8_t>& bytes) const {
    Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string Read(std::string_view name) const {
    // Opened at its end so that tellg gives the size. A missing file reads as empty, as "err" does
    // in RunProgram with errors_into_out.
    std::ifstream in(*this / name, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(std::size_t(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
  }
  bool Exists(std::string_view name) const { return std::filesystem::exists(*this / name); }

 private:
  std::filesystem::path path_;
};
