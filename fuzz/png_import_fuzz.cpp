// PNG files as the picture tool imports them.
#include <fstream>

#include "fuzz_support.h"
#include "image/png_file.h"

// Writes the input over one reused scratch file; the inner block closes the stream, flushing it,
// before ReadPng gets the path and parses it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::ScratchDirectory() / "input.png";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  image::PngContents contents;
  image::ReadPng(file, contents);
  return 0;
}
