// How long LoadPcx takes for a full, busy 320 x 200 picture (from its file, through the
// stand-in's DOS and heap, into the VGA window), against SDL2_image decoding the same
// file from memory. The target is half SDL2_image's time or less.
//
//   bench_pcx [RUNS]     RUNS loads of each (default 2000), in this one process
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "image/pcx_writer.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/reset.h"
#include "runtime/setup.h"
#include "video/pcx.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Width = 320;
constexpr int Height = 200;

// Runs of every length, single values above 0xBF that need a run byte of their own, and
// noise, so that the decoder meets every kind of code.
std::vector<uint8_t> BusyPicture() {
  std::vector<uint8_t> pixels(std::size_t(Width) * Height);
  std::mt19937 random(20240601);
  std::size_t i = 0;
  while (i < pixels.size()) {
    const uint32_t kind = random() % 4;
    const std::size_t length = kind == 0 ? 2 + random() % 15 : 1;
    const uint8_t value = kind == 1 ? uint8_t(0xC0 + random() % 64) : uint8_t(random());
    for (std::size_t n = 0; n < length && i < pixels.size(); ++n) pixels[i++] = value;
  }
  return pixels;
}

double MicrosecondsPerRun(Clock::duration total, int runs) {
  return std::chrono::duration<double, std::micro>(total).count() / runs;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  const std::vector<uint8_t> pixels = BusyPicture();
  std::array<std::array<uint8_t, 3>, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)};
  const std::vector<uint8_t> file = image::EncodePcx(pixels, palette);

  const fs::path dir = fs::temp_directory_path() / ("wyrmbit-bench-pcx-" + std::to_string(std::random_device()()));
  fs::create_directories(dir);
  std::ofstream(dir / "BUSY.PCX", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  pc::dos::SetCurrentDirectory(dir);
  video::InitPcx();
  runtime::InitRuntimeSetup();
  const uint8_t* window = &pc::memory[pc::Linear(pc::VgaSegment, 0)];

  video::LoadPcx("BUSY.PCX");
  bool same = video::PcxError == 0 && std::memcmp(window, pixels.data(), pixels.size()) == 0;
  const Clock::time_point oursStart = Clock::now();
  for (int n = 0; n < runs; ++n) video::LoadPcx("BUSY.PCX");
  const Clock::duration ours = Clock::now() - oursStart;

  SDL_Surface* check = IMG_Load_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
  if (check == nullptr) {
    std::fprintf(stderr, "bench_pcx: SDL2_image cannot decode the picture: %s\n", IMG_GetError());
    fs::remove_all(dir);
    return 1;
  }
  for (int y = 0; y < Height && same; ++y) {
    same = std::memcmp(static_cast<const uint8_t*>(check->pixels) + y * check->pitch, pixels.data() + y * Width,
                       Width) == 0;
  }
  SDL_FreeSurface(check);
  const Clock::time_point theirsStart = Clock::now();
  for (int n = 0; n < runs; ++n) {
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
    SDL_FreeSurface(surface);
  }
  const Clock::duration theirs = Clock::now() - theirsStart;
  fs::remove_all(dir);

  const double oursUs = MicrosecondsPerRun(ours, runs);
  const double theirsUs = MicrosecondsPerRun(theirs, runs);
  std::printf("picture: 320 x 200, %zu bytes of PCX, %d runs each\n", file.size(), runs);
  std::printf("LoadPcx:        %9.1f us a picture\n", oursUs);
  std::printf("SDL2_image PCX: %9.1f us a picture\n", theirsUs);
  std::printf("ratio (ours / SDL2_image): %.3f (target 0.5 or less)\n", oursUs / theirsUs);
  if (!same) {
    std::printf("the two decoders disagree about the picture\n");
    return 1;
  }
  return 0;
}
