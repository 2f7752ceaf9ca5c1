// How long LoadPcx takes for a full, busy 320 x 200 picture (from its file, through the
// stand-in's DOS and heap, into the VGA window), beside three anchors measured in the same
// run on the same file:
//   - a minimal loader written here: open, one read, decode into a 64 KiB window, palette;
//   - SDL2_image decoding the file from memory, and from the file.
// The target is at most 1.3 times the minimal loader. The loaders take turns in rounds, so
// that a busy machine slows them alike; each figure is the median of the rounds.
//
//   bench_pcx [RUNS]     RUNS loads of each in every one of 9 rounds (default 500)
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
constexpr int Rounds = 9;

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

// The anchor: what any loader of this picture must do, and no more. The read buffer is
// made once, as LoadPcx's heap block is a ready block of the stand-in's heap.
struct MinimalLoader {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(65521);
  std::array<uint8_t, 0x10000> window{};
  std::array<uint8_t, 768> palette{};

  bool Load(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < 128 + 769 || std::size_t(info.st_size) > buffer.size()) {
      ::close(fd);
      return false;
    }
    const std::size_t size = std::size_t(info.st_size);
    const bool read_whole = ::read(fd, buffer.data(), size) == ssize_t(size);
    ::close(fd);
    if (!read_whole) return false;

    // Plain pointers and a run as one fill; a picture that would run past the window stops.
    const uint8_t* code = buffer.data() + 128;
    const uint8_t* const end = buffer.data() + size - 769;
    uint8_t* out = window.data();
    uint8_t* const out_end = out + window.size();
    while (code < end) {
      const uint8_t c = *code++;
      if (c < 0xC0) {
        if (out == out_end) break;
        *out++ = c;
      } else if (code < end) {
        const std::size_t count = std::min<std::size_t>(c - 0xC0u, std::size_t(out_end - out));
        std::memset(out, *code++, count);
        out += count;
      }
    }
    if (*end != 12) return false;
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(end[1 + i] >> 2);
    return true;
  }
};

bool SamePixels(const SDL_Surface* surface, const std::vector<uint8_t>& pixels) {
  if (surface == nullptr || surface->w != Width || surface->h != Height) return false;
  for (int y = 0; y < Height; ++y) {
    if (std::memcmp(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch,
                    pixels.data() + y * Width, Width) != 0)
      return false;
  }
  return true;
}

struct Contender {
  const char* name;
  std::function<void()> load;
  std::vector<double> us_per_load;  // one figure a round
  double Median() {
    std::sort(us_per_load.begin(), us_per_load.end());
    return us_per_load[us_per_load.size() / 2];
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const std::vector<uint8_t> pixels = BusyPicture();
  std::array<std::array<uint8_t, 3>, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[std::size_t(i)] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)};
  const std::vector<uint8_t> file = image::EncodePcx(pixels, palette);

  const fs::path dir = fs::temp_directory_path() / ("wyrmbit-bench-pcx-" + std::to_string(std::random_device()()));
  fs::create_directories(dir);
  const fs::path path = dir / "BUSY.PCX";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));

  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  pc::dos::SetCurrentDirectory(dir);
  video::InitPcx();
  runtime::InitRuntimeSetup();
  const uint8_t* window = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  MinimalLoader minimal;

  // Every loader must give the picture before it is timed.
  video::LoadPcx("BUSY.PCX");
  bool same = video::PcxError == 0 && std::memcmp(window, pixels.data(), pixels.size()) == 0;
  same = same && minimal.Load(path.c_str()) && std::memcmp(minimal.window.data(), pixels.data(), pixels.size()) == 0;
  SDL_Surface* check = IMG_Load_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
  same = same && SamePixels(check, pixels);
  if (check) SDL_FreeSurface(check);
  check = IMG_Load(path.c_str());
  same = same && SamePixels(check, pixels);
  if (check) SDL_FreeSurface(check);
  if (!same) {
    std::fprintf(stderr, "bench_pcx: the loaders disagree about the picture (%s)\n", IMG_GetError());
    fs::remove_all(dir);
    return 1;
  }

  std::vector<Contender> contenders = {
      {"LoadPcx", [] { video::LoadPcx("BUSY.PCX"); }, {}},
      {"minimal loader (open, one read, decode, palette)", [&] { minimal.Load(path.c_str()); }, {}},
      {"SDL2_image PCX from memory",
       [&] { SDL_FreeSurface(IMG_Load_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1)); }, {}},
      {"SDL2_image PCX from the file", [&] { SDL_FreeSurface(IMG_Load(path.c_str())); }, {}},
  };
  for (int round = 0; round < Rounds; ++round) {
    for (Contender& contender : contenders) {
      const Clock::time_point start = Clock::now();
      for (int n = 0; n < runs; ++n) contender.load();
      const Clock::duration took = Clock::now() - start;
      contender.us_per_load.push_back(std::chrono::duration<double, std::micro>(took).count() / runs);
    }
  }
  fs::remove_all(dir);

  std::printf("picture: 320 x 200, %zu bytes of PCX; %d rounds of %d loads each, medians of the rounds\n",
              file.size(), Rounds, runs);
  std::vector<double> medians;
  for (Contender& contender : contenders) {
    medians.push_back(contender.Median());
    std::printf("%-50s %8.1f us a picture\n", contender.name, medians.back());
  }
  std::printf("LoadPcx / minimal loader:           %.2f (target 1.3 or less)\n", medians[0] / medians[1]);
  std::printf("LoadPcx / SDL2_image from memory:   %.2f\n", medians[0] / medians[2]);
  std::printf("LoadPcx / SDL2_image from the file: %.2f\n", medians[0] / medians[3]);
  return 0;
}
