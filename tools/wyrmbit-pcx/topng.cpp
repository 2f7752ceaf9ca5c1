// topng: the picture loaded as the game loads it, into the VGA window of a fresh stand-in
// PC, and the 320 x 200 pixels that show saved with the palette the game would set. The
// title, menu and game-over pictures lie scrambled in a data directory while no game runs:
// such a file is unscrambled into a scratch copy first, so it reads in either form.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <iterator>
#include <system_error>
#include <vector>

#include "commands.h"
#include "files/scrambler.h"
#include "game/data_files.h"
#include "image/png_file.h"
#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/os_files.h"
#include "pc/process.h"
#include "pc/reset.h"
#include "pc/vga.h"
#include "runtime/setup.h"
#include "video/pcx.h"

namespace pcx_tool {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t LongestName = 79;
constexpr int Width = pc::vga::GraphicsWidth;
constexpr int Height = pc::vga::GraphicsHeight;

// Why the loader said no: the game only knows that it did.
std::string WhyNotLoaded(const fs::path& found, const std::string& shown) {
  std::ifstream in(found, std::ios::binary);
  if (found.empty() || !in) return shown + ": cannot be opened";
  std::array<char, 2> header{};
  in.read(header.data(), 2);
  if (uint8_t(header[1]) < 5) {
    return shown + ": PCX version " + std::to_string(uint8_t(header[1])) + ", the game loads version 5 or later";
  }
  in.seekg(-769, std::ios::end);
  const int marker = in.get();
  if (marker != 12) {
    return shown + ": no palette marker (12) 769 bytes before the end, but " + std::to_string(marker);
  }
  return shown + ": the game found no memory to read it in";
}

// A directory of its own under the system's temporary one, removed with everything in it.
class ScratchCopy {
 public:
  ScratchCopy() {
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    if (!ec) pc::os_files::MakeUniqueDirectory(temporary, "wyrmbit-pcx-", dir_);
  }
  ~ScratchCopy() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// The directory to load the picture from: its own, or, for a picture in the scrambled form
// the game keeps it in at rest, a scratch copy of it unscrambled. A file that is a picture in
// neither form is left to the loader, which says why it is none.
std::optional<fs::path> PlainDirectory(const fs::path& in, const std::string& name, ScratchCopy& scratch) {
  const fs::path own = in.has_parent_path() ? in.parent_path() : fs::path(".");
  std::ifstream file(in, std::ios::binary);
  if (!file) return own;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (game::IsPlainPicture(bytes)) return own;
  files::ToggleBytes(bytes, files::ScrambleKey());
  if (!game::IsPlainPicture(bytes)) return own;
  if (scratch.Dir().empty()) return std::nullopt;
  std::ofstream copy(scratch.Dir() / name, std::ios::binary);
  copy.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!copy.flush()) return std::nullopt;
  return scratch.Dir();
}

}  // namespace

int RunToPng(std::span<char*> args) {
  if (args.size() != 2) return UsageError("topng takes IN.PCX and OUT.PNG");
  const fs::path in = args[0];
  const fs::path out = args[1];
  const std::optional<std::string> name = pc::Utf8ToCp437(in.filename().string());
  if (in.filename().empty() || !name) return Refuse(in.string() + ": not a file name the game can use");
  if (name->size() > LongestName) {
    return Refuse(in.string() + ": the game uses only the first 79 characters of a picture's name");
  }

  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  ScratchCopy scratch;
  const std::optional<fs::path> from = PlainDirectory(in, in.filename().string(), scratch);
  if (!from) return Refuse(in.string() + ": scrambled, and no scratch copy could be made to unscramble it");
  pc::dos::SetCurrentDirectory(*from);
  try {
    video::InitPcx();
    runtime::InitRuntimeSetup();
    video::SetVideoMode(pc::vga::GraphicsMode);
    static const video::Palette BlackPalette = video::ReservePalette();
    video::SetPalette(BlackPalette);
    video::LoadPcx(*name);
    if (video::PcxError == 1) return Refuse(WhyNotLoaded(pc::dos::Resolve(*name), in.string()));
    video::SetPalette(video::PcxPalette);
  } catch (const pc::ProcessEnd& end) {
    // The failure report is already on standard error: the display was in graphics mode.
    if (!end.message.empty()) Refuse(end.message);
    return end.code;
  }

  image::IndexedImage picture;
  picture.width = Width;
  picture.height = Height;
  const uint8_t* window = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  picture.pixels.assign(window, window + Width * Height);
  const auto dac = video::PcxPalette.Bytes();
  picture.palette.resize(256);
  for (std::size_t i = 0; i < 256; ++i) {
    for (std::size_t c = 0; c < 3; ++c) picture.palette[i][c] = pc::vga::DacTo8Bit(dac[i * 3 + c]);
  }
  if (const std::string error = image::WriteIndexedPng(out, picture); !error.empty()) return Refuse(error);
  return ExitDone;
}

}  // namespace pcx_tool
