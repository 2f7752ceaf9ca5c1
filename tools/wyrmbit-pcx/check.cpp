// check: what the game will make of a picture as a scene. It loads the picture the way
// the game does, into the VGA window of a fresh stand-in PC, and then looks at the pixels
// the way a game on it would meet them: the cells the first frames need, the floor that
// food can land on and whether the worm can reach it, and the pixels that share a colour
// with the food, the worm or the border.
#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/reset.h"
#include "runtime/setup.h"
#include "video/pcx.h"

namespace pcx_tool {

const char* const CheckArguments = "FILE.PCX...";
const char* const CheckSummary =
    "whether each picture can be played as a scene: loads, start, food area, colours; exit 1 if not";

namespace {

namespace fs = std::filesystem;

constexpr int Width = 320;
constexpr int Height = 200;
constexpr uint8_t Empty = 0;
constexpr uint8_t Food = 14;
constexpr uint8_t Border = 43;
constexpr uint8_t Worm = 243;
// The worm starts on columns 5..15 of row 85 heading right; its head first looks at
// (16, 85), its tail (heading down) first at (5, 86) and then for the worm at (4, 85).
constexpr int HeadX = 15;
constexpr int TailX = 5;
constexpr int StartY = 85;
// PlaceFood draws x from 4 to 313 and y from 4 to 193.
constexpr int FoodX0 = 4, FoodX1 = 313, FoodY0 = 4, FoodY1 = 193;
// Fewer free pixels than this straight ahead of the head leave little time to react.
constexpr int ShortRun = 24;

struct Header {
  bool complete = false;
  int version = 0;
  int bitsPerPixel = 0;
  int planes = 0;
  int width = 0;
  int height = 0;
  int bytesPerLine = 0;
};

Header ReadHeader(const fs::path& path) {
  Header header;
  std::ifstream in(path, std::ios::binary);
  std::array<uint8_t, 128> bytes{};
  in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  if (in.gcount() < 128) return header;
  auto word = [&](std::size_t at) { return int(bytes[at] | (bytes[at + 1] << 8)); };
  header.complete = true;
  header.version = bytes[1];
  header.bitsPerPixel = bytes[3];
  header.width = word(8) - word(4) + 1;
  header.height = word(10) - word(6) + 1;
  header.planes = bytes[65];
  header.bytesPerLine = word(66);
  return header;
}

std::string WhyNotLoaded(const fs::path& found) {
  std::ifstream in(found, std::ios::binary);
  if (found.empty() || !in) return "the file cannot be opened";
  std::array<char, 2> start{};
  in.read(start.data(), 2);
  if (uint8_t(start[1]) < 5)
    return "PCX version " + std::to_string(uint8_t(start[1])) + ": the game loads version 5 or later";
  in.seekg(-769, std::ios::end);
  return "no 256-colour palette: the byte 769 before the end is " + std::to_string(in.get()) +
         ", not 12";
}

std::string Rgb(const std::array<uint8_t, 3>& c) {
  return std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]);
}

// Brightness in DAC units (0..63), weighted as the eye sees it.
int Luma(const std::array<uint8_t, 3>& c) { return (c[0] * 30 + c[1] * 59 + c[2] * 11) / 100; }

std::string Count(long n) {
  std::string digits = std::to_string(n);
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(std::size_t(i), ",");
  return digits;
}

struct Loaded {
  bool ok = false;
  std::string reason;
  std::vector<uint8_t> pixels;          // 320 x 200
  std::array<std::array<uint8_t, 3>, 256> dac{};  // 0..63
};

Loaded Load(const fs::path& path, const std::string& name) {
  Loaded loaded;
  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  pc::dos::SetCurrentDirectory(path.has_parent_path() ? path.parent_path() : fs::path("."));
  try {
    video::InitPcx();
    runtime::InitRuntimeSetup();
    video::SetVideoMode(0x13);
    video::LoadPcx(name);
  } catch (const pc::ProcessEnd& end) {
    loaded.reason = "the game stops with failure " + std::to_string(end.code) +
                    " reading it (the file is too short for a picture)";
    return loaded;
  }
  if (video::PcxError != 0) {
    loaded.reason = WhyNotLoaded(pc::dos::Resolve(name));
    return loaded;
  }
  const uint8_t* window = &pc::memory[pc::Linear(pc::VgaSegment, 0)];
  loaded.pixels.assign(window, window + Width * Height);
  const auto bytes = video::PcxPalette.Bytes();
  for (std::size_t i = 0; i < 256; ++i)
    for (std::size_t c = 0; c < 3; ++c) loaded.dac[i][c] = bytes[i * 3 + c];
  loaded.ok = true;
  return loaded;
}

// Pixels the head can pass through, 4-connected from the start: floor and food inside the
// border, and the starting worm's own cells, which its tail clears.
std::vector<uint8_t> Reachable(const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> seen(pixels.size(), 0);
  auto passable = [&](int x, int y) {
    if (x < 1 || y < 1 || x > Width - 2 || y > Height - 2) return false;
    if (y == StartY && x >= TailX && x <= HeadX) return true;
    uint8_t v = pixels[std::size_t(y * Width + x)];
    return v == Empty || v == Food;
  };
  std::deque<std::pair<int, int>> queue;
  for (int x = TailX; x <= HeadX + 1; ++x)
    if (passable(x, StartY)) {
      seen[std::size_t(StartY * Width + x)] = 1;
      queue.emplace_back(x, StartY);
    }
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    constexpr int dx[] = {1, -1, 0, 0};
    constexpr int dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      int nx = x + dx[k];
      int ny = y + dy[k];
      if (!passable(nx, ny) || seen[std::size_t(ny * Width + nx)]) continue;
      seen[std::size_t(ny * Width + nx)] = 1;
      queue.emplace_back(nx, ny);
    }
  }
  return seen;
}

// Prints the report on one picture; true when it can be played.
bool CheckOne(const fs::path& path) {
  std::printf("%s\n", path.string().c_str());
  const std::optional<std::string> name = pc::Utf8ToCp437(path.filename().string());
  if (path.filename().empty() || !name) {
    std::printf("  loads:       no, not a file name the game can use\n  verdict:     cannot be played\n");
    return false;
  }
  if (name->size() > 12)
    std::printf("  note:        SCENES.DAT keeps 12 characters of a picture's name; this one has %zu\n",
                name->size());

  const Header header = ReadHeader(path);
  Loaded loaded = Load(path, *name);
  if (!loaded.ok) {
    std::printf("  loads:       no, %s\n  verdict:     cannot be played\n", loaded.reason.c_str());
    return false;
  }
  std::printf("  loads:       yes\n");
  if (header.complete) {
    bool fits = header.width == Width && header.height == Height && header.bitsPerPixel == 8 &&
                header.planes == 1 && header.bytesPerLine == Width;
    std::printf("  size:        %d x %d, %d bits, %d plane%s, %d bytes a line, version %d%s\n", header.width,
                header.height, header.bitsPerPixel, header.planes, header.planes == 1 ? "" : "s",
                header.bytesPerLine, header.version,
                fits ? "" : "\n               the game lays the pixels out as 320 x 200, 8 bits, 1 plane: "
                            "this one will look scrambled");
  }
  const auto& pixels = loaded.pixels;
  auto at = [&](int x, int y) { return pixels[std::size_t(y * Width + x)]; };
  const auto& dac = loaded.dac;
  std::printf("  palette:     (0..63) floor (0) %s, food (14) %s, worm (243) %s, border (43) %s\n",
              Rgb(dac[Empty]).c_str(), Rgb(dac[Food]).c_str(), Rgb(dac[Worm]).c_str(),
              Rgb(dac[Border]).c_str());
  for (auto [index, what] : {std::pair{Food, "food"}, {Worm, "the worm"}, {Border, "the border"}}) {
    int difference = Luma(dac[index]) - Luma(dac[Empty]);
    if (difference < 12 && difference > -12)
      std::printf("  warning:     %s (colour %d) is hardly brighter or darker than the floor\n", what, index);
  }

  bool playable = true;
  std::vector<std::string> blocked;
  uint8_t ahead = at(HeadX + 1, StartY);
  if (ahead != Empty && ahead != Food)
    blocked.push_back("(16, 85) holds colour " + std::to_string(ahead) + ": the worm dies in its first frame");
  if (at(TailX, StartY + 1) != Empty)
    blocked.push_back("(5, 86) holds colour " + std::to_string(at(TailX, StartY + 1)) +
                      ": the tail goes down into it and leaves the worm behind");
  else if (at(TailX - 1, StartY) == Worm)
    blocked.push_back("(4, 85) has the worm's colour 243: the tail turns into it and leaves the worm behind");
  if (blocked.empty()) {
    int run = 0;
    for (int x = HeadX + 1; x < Width - 1; ++x) {
      uint8_t v = at(x, StartY);
      if (v != Empty && v != Food) break;
      ++run;
    }
    std::printf("  start:       free; %d pixel%s straight ahead before the worm must turn\n", run,
                run == 1 ? "" : "s");
    if (run < ShortRun) std::printf("  warning:     that is little time to react at the start\n");
  } else {
    playable = false;
    for (const auto& reason : blocked) std::printf("  start:       blocked, %s\n", reason.c_str());
  }
  int covered = 0;
  for (int x = TailX; x <= HeadX; ++x) covered += at(x, StartY) != Empty;
  if (covered > 0)
    std::printf("  note:        %d pixel%s under the starting worm (5..15, 85) are drawn over and erased\n",
                covered, covered == 1 ? "" : "s");

  const auto reach = Reachable(pixels);
  long free = 0;
  long unreachable = 0;
  const long area = long(FoodX1 - FoodX0 + 1) * (FoodY1 - FoodY0 + 1);
  for (int y = FoodY0; y <= FoodY1; ++y)
    for (int x = FoodX0; x <= FoodX1; ++x) {
      if (at(x, y) != Empty) continue;
      ++free;
      if (!reach[std::size_t(y * Width + x)]) ++unreachable;
    }
  if (free == 0) {
    playable = false;
    std::printf("  food area:   no free floor in columns 4..313, rows 4..193: no food can be placed\n");
  } else {
    std::printf("  food area:   %ld%% free floor (%s of %s pixels)\n", free * 100 / area, Count(free).c_str(),
                Count(area).c_str());
    if (unreachable == 0)
      std::printf("               all of it within the worm's reach\n");
    else
      std::printf("  warning:     %s free pixels the worm cannot reach: a dot there is never eaten, and\n"
                  "               no other dot comes while it lies there\n",
                  Count(unreachable).c_str());
  }

  long bonus = 0;
  long wormColoured = 0;
  long borderColoured = 0;
  for (int y = 1; y < Height - 1; ++y)
    for (int x = 1; x < Width - 1; ++x) {
      uint8_t v = at(x, y);
      bonus += v == Food;
      wormColoured += v == Worm;
      borderColoured += v == Border;
    }
  if (bonus > 0)
    std::printf("  bonus food:  %s pixel%s of colour 14: food to the head, eaten like dots\n", Count(bonus).c_str(),
                bonus == 1 ? "" : "s");
  if (wormColoured > 0)
    std::printf("  warning:     %s pixel%s of the worm's colour 243: they kill like any wall, look like\n"
                "               the worm, and a passing tail turns into them and leaves the worm\n",
                Count(wormColoured).c_str(), wormColoured == 1 ? "" : "s");
  if (borderColoured > 0)
    std::printf("  warning:     %s pixel%s of the border's colour 43: they look like the border\n",
                Count(borderColoured).c_str(), borderColoured == 1 ? "" : "s");
  std::printf("  verdict:     %s\n", playable ? "can be played" : "cannot be played");
  return playable;
}

}  // namespace

int RunCheck(std::span<char*> args) {
  if (args.empty()) return UsageError("check takes one or more pictures");
  bool all = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) std::printf("\n");
    all = CheckOne(args[i]) && all;
  }
  std::fflush(stdout);
  return all ? ExitDone : ExitRefused;
}

}  // namespace pcx_tool
