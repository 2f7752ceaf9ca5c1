#include "app/dump.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/machine_state.h"
#include "files/data_file_names.h"
#include "host/render/render.h"
#include "image/png_file.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/vga.h"
#include "pc/whole_files.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The directory is the player's to name, the files in it are the dump's own: whatever lies
// under their names (a link too) is replaced, never written through.
std::string WriteFile(const fs::path& path, std::string_view bytes) {
  if (pc::os_files::ReplaceWholeFile(path, bytes) != 0) return path.string() + ": cannot be written";
  return {};
}

std::string WritePicture(const fs::path& path, const image::RgbImage& picture) {
  std::vector<uint8_t> png;
  if (std::string failure = image::EncodeRgbPng(path, picture, png); !failure.empty()) return failure;
  return WriteFile(path, {reinterpret_cast<const char*>(png.data()), png.size()});
}

}  // namespace

std::string WriteDump(const fs::path& dir, int exit_code) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error || !fs::is_directory(dir)) return dir.string() + ": cannot make the directory";

  const auto* video = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  const auto& dac = pc::vga::Dac();
  host::render::Image screen = host::render::Render();
  const image::RgbImage png{screen.width, screen.height, std::move(screen.rgb)};
  for (const std::string& failure : {
           WriteFile(dir / "video.bin", {reinterpret_cast<const char*>(video), 65536}),
           WriteFile(dir / "dac.bin", {reinterpret_cast<const char*>(dac.data()), dac.size()}),
           WriteFile(dir / "text.txt", TextScreen()),
           WritePicture(dir / "screen.png", png),
           WriteFile(dir / "state.json", StateJson(exit_code)),
       }) {
    if (!failure.empty()) return failure;
  }
  // The score table as the run left it; a replay's lives only in its scratch copy.
  if (const fs::path scores = pc::dos::Resolve(files::ScoreFileName); !scores.empty()) {
    if (std::string bytes; pc::os_files::ReadWholeFile(scores, bytes) == 0) {
      if (std::string failure = WriteFile(dir / std::string(files::ScoreFileName), bytes); !failure.empty()) return failure;
    }
  }
  return {};
}

}  // namespace app
