// wyrmbit-draw-data OUT_DIR [--preview DIR]
// wyrmbit-draw-data --icons DIR
//
// Draws every shipped picture and writes the data directory's files, all plain: the
// scrambling of the four that are kept scrambled at rest is a step of its own.
// --preview also writes each picture as a PNG, for looking at while drawing.
// --icons draws the program's icon in every size, as DIR/hicolor/NxN/apps/wyrmbit.png, and
// all of them as DIR/wyrmbit.ico for the Windows program's resources.
#include <cstdio>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "draw/catalog.h"
#include "draw/icon.h"
#include "image/pcx_writer.h"
#include "image/png_file.h"

namespace {

// Writes the PCX and, if preview is not empty, a PNG copy. The image writers report by text, where
// an empty string means success; the first failure is printed and ends the work on this picture.
bool WritePicture(const std::filesystem::path& dir, std::string_view name,
                  const assets::Picture& picture, const std::filesystem::path& preview) {
  std::string error = image::WritePcxFile(dir / name, picture.pixels, picture.palette);
  if (!error.empty()) {
    std::fprintf(stderr, "wyrmbit-draw-data: %s\n", error.c_str());
    return false;
  }
  if (preview.empty()) return true;
  image::IndexedImage png;
  png.width = assets::Width;
  png.height = assets::Height;
  png.pixels.assign(picture.pixels.begin(), picture.pixels.end());
  png.palette.assign(picture.palette.begin(), picture.palette.end());
  // The extension is added, not replaced: CITY.PCX gives CITY.PCX.png.
  error = image::WriteIndexedPng(preview / (std::string(name) + ".png"), png);
  if (!error.empty()) {
    std::fprintf(stderr, "wyrmbit-draw-data: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  out.close();
  if (!out) std::fprintf(stderr, "wyrmbit-draw-data: cannot write %s\n", path.string().c_str());
  return bool(out);
}

bool WriteIcon(const std::filesystem::path& file, int size) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  const std::string reason = image::WriteRgbaPng(file, assets::DrawIcon(size));
  if (!reason.empty()) std::fprintf(stderr, "wyrmbit-draw-data: %s\n", reason.c_str());
  return reason.empty();
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// An ICO file whose images are PNGs (as Windows reads them since Vista): a header, one
// directory entry per image, then the images; a width or height of 256 is written as 0.
bool WriteIco(const std::filesystem::path& dir) {
  std::vector<std::string> images;
  for (int size : assets::IconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    std::ifstream in(dir / "hicolor" / name / "apps" / "wyrmbit.png", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) return false;
    images.push_back(bytes.str());
  }
  std::string ico;
  PutLe(ico, 0, 2);
  PutLe(ico, 1, 2);
  PutLe(ico, uint32_t(images.size()), 2);
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const uint32_t size = uint32_t(assets::IconSizes[i]) & 0xFF;
    PutLe(ico, size, 1);
    PutLe(ico, size, 1);
    PutLe(ico, 0, 2);   // no palette; reserved
    PutLe(ico, 1, 2);   // planes
    PutLe(ico, 32, 2);  // bits a pixel
    PutLe(ico, uint32_t(images[i].size()), 4);
    PutLe(ico, offset, 4);
    offset += uint32_t(images[i].size());
  }
  for (const std::string& image : images) ico += image;
  return WriteText(dir / "wyrmbit.ico", ico);
}

int WriteIcons(const std::filesystem::path& dir) {
  for (int size : assets::IconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    if (!WriteIcon(dir / "hicolor" / name / "apps" / "wyrmbit.png", size)) return 1;
  }
  for (int size : assets::WebIconSizes) {
    if (!WriteIcon(dir / "web" / ("icon-" + std::to_string(size) + ".png"), size)) return 1;
  }
  return WriteIco(dir) ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr, "usage: wyrmbit-draw-data OUT_DIR [--preview DIR]\n"
                       "       wyrmbit-draw-data --icons DIR\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  std::filesystem::path preview;
  // Taken only with exactly one directory after it. In any other form --icons reaches the loop
  // below, where its leading dash leads to the usage text.
  if (argc == 3 && std::string_view(argv[1]) == "--icons") return WriteIcons(argv[2]);
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A --preview with nothing after it fails this test and, starting with a dash, ends in the
    // usage text. So does a second plain argument, because out is already set.
    if (arg == "--preview" && i + 1 < argc) {
      preview = argv[++i];
    } else if (out.empty() && !arg.starts_with("-")) {
      out = arg;
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();
  std::error_code error;
  // The error code keeps a failure from throwing and is not looked at: without the directory, the
  // writes below fail and print their own messages.
  std::filesystem::create_directories(out, error);
  if (!preview.empty()) std::filesystem::create_directories(preview, error);

  struct Screen {
    std::string_view file;
    void (*draw)(assets::Picture&);
  };
  static constexpr Screen screens[] = {{"WYRMBIT.DAT", assets::DrawTitle},
                                       {"MMENU.DAT", assets::DrawMainMenu},
                                       {"QT.DAT", assets::DrawGameOver}};
  bool ok = true;
  for (const auto& screen : screens) {
    // A new picture on each pass starts with all pixels and colours zero, so nothing carries over
    // from the one before.
    assets::Picture picture;
    screen.draw(picture);
    // The call stands left of && so that it runs even after an earlier failure. One bad file does
    // not stop the others, but the exit code still becomes 1.
    ok = WritePicture(out, screen.file, picture, preview) && ok;
  }
  for (const auto& scene : assets::Scenes()) {
    assets::Picture picture;
    scene.draw(picture);
    ok = WritePicture(out, scene.pictureFile, picture, preview) && ok;
  }
  ok = WriteText(out / "SCENES.DAT", assets::SceneListText()) && ok;
  ok = WriteText(out / "SCORES.DAT", assets::HighScoresText()) && ok;
  return ok ? 0 : 1;
}
