// check: what the game will make of a picture as a scene. It loads the picture the way
// the game does, into the VGA window of a fresh stand-in PC, and then looks at the pixels
// the way a game on it would meet them: the cells the first frames need, the floor that
// food can land on, whether the worm can reach it and how far it has to go, and the
// pixels that share a colour with the food, the worm or the border. Each part of the
// report is a function of its own; CheckOne runs them in order.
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
#include "pc/vga.h"
#include "play/play_state.h"
#include "runtime/setup.h"
#include "video/pcx.h"

namespace pcx_tool {

const char* const CheckArguments = "FILE.PCX...";
const char* const CheckSummary =
    "whether each picture can be played as a scene: loads, start, food area, longest way,\n"
    "      colours; exit 1 if not";

namespace {

namespace fs = std::filesystem;

constexpr int Width = pc::vga::GraphicsWidth;
constexpr int Height = pc::vga::GraphicsHeight;
constexpr uint8_t Empty = play::ColourEmpty;
constexpr uint8_t Food = play::ColourFood;
constexpr uint8_t Border = play::ColourBorder;
constexpr uint8_t Worm = play::ColourWorm;
// The head first looks at (HeadX + 1, StartY), the tail (heading down) first at
// (TailX, StartY + 1) and then for the worm at (TailX - 1, StartY).
constexpr int HeadX = play::StartHeadX;
constexpr int TailX = play::StartTailX;
constexpr int StartY = play::StartY;
constexpr int FoodX0 = play::FoodLeft, FoodX1 = play::FoodLeft + play::FoodWidth - 1;
constexpr int FoodY0 = play::FoodTop, FoodY1 = play::FoodTop + play::FoodHeight - 1;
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

// Thousands separated by commas. Built forwards: at -O2 GCC 12 warns falsely
// (-Wrestrict) about inserting a literal into a std::string, which is what "text" +
// std::string does too.
std::string Count(long n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string Plural(long n, const char* word) { return Count(n) + " " + word + (n == 1 ? "" : "s"); }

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
    video::SetVideoMode(pc::vga::GraphicsMode);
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

std::size_t Index(int x, int y) { return std::size_t(y * Width + x); }

uint8_t At(const Loaded& field, int x, int y) { return field.pixels[Index(x, y)]; }

// Appended piece by piece for the same false -Wrestrict as Count's.
std::string Position(int x, int y) {
  std::string text(1, '(');
  text += std::to_string(x);
  text += ", ";
  text += std::to_string(y);
  text += ')';
  return text;
}

bool Passes(uint8_t pixel) { return pixel == Empty || pixel == Food; }

// Whether the head can pass through (x, y): floor and food inside the border, and the
// starting worm's own cells, which its tail clears.
bool Passable(const Loaded& field, int x, int y) {
  if (x < 1 || y < 1 || x > Width - 2 || y > Height - 2) return false;
  if (y == StartY && x >= TailX && x <= HeadX) return true;
  return Passes(At(field, x, y));
}

constexpr int Unreached = -1;

// The fewest steps from the head's start to every pixel it can get to, 4-connected;
// Unreached for the rest.
std::vector<int> PathLengths(const Loaded& field) {
  std::vector<int> steps(Index(0, Height), Unreached);
  std::deque<std::pair<int, int>> queue{{HeadX, StartY}};
  steps[Index(HeadX, StartY)] = 0;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    constexpr std::array<std::array<int, 2>, 4> Neighbours{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    for (const auto& [dx, dy] : Neighbours) {
      const int nx = x + dx;
      const int ny = y + dy;
      if (!Passable(field, nx, ny) || steps[Index(nx, ny)] != Unreached) continue;
      steps[Index(nx, ny)] = steps[Index(x, y)] + 1;
      queue.emplace_back(nx, ny);
    }
  }
  return steps;
}

void ReportSize(const Header& header) {
  if (!header.complete) return;
  const bool fits = header.width == Width && header.height == Height && header.bitsPerPixel == 8 &&
                    header.planes == 1 && header.bytesPerLine == Width;
  std::printf("  size:        %d x %d, %d bits, %d plane%s, %d bytes a line, version %d%s\n", header.width,
              header.height, header.bitsPerPixel, header.planes, header.planes == 1 ? "" : "s",
              header.bytesPerLine, header.version,
              fits ? "" : "\n               the game lays the pixels out as 320 x 200, 8 bits, 1 plane: "
                          "this one will look scrambled");
}

void ReportPalette(const Loaded& field) {
  const auto& dac = field.dac;
  std::printf("  palette:     (0..63) floor (%d) %s, food (%d) %s, worm (%d) %s, border (%d) %s\n", Empty,
              Rgb(dac[Empty]).c_str(), Food, Rgb(dac[Food]).c_str(), Worm, Rgb(dac[Worm]).c_str(), Border,
              Rgb(dac[Border]).c_str());
  for (auto [index, what] : {std::pair{Food, "food"}, {Worm, "the worm"}, {Border, "the border"}}) {
    const int difference = Luma(dac[index]) - Luma(dac[Empty]);
    if (difference < 12 && difference > -12)
      std::printf("  warning:     %s (colour %d) is hardly brighter or darker than the floor\n", what, index);
  }
}

// What stops the worm in its first frames, one reason a line.
std::vector<std::string> StartBlockers(const Loaded& field) {
  std::vector<std::string> blocked;
  const uint8_t ahead = At(field, HeadX + 1, StartY);
  if (!Passes(ahead))
    blocked.push_back(Position(HeadX + 1, StartY) + " holds colour " + std::to_string(ahead) +
                      ": the worm dies in its first frame");
  const uint8_t belowTail = At(field, TailX, StartY + 1);
  if (belowTail != Empty)
    blocked.push_back(Position(TailX, StartY + 1) + " holds colour " + std::to_string(belowTail) +
                      ": the tail goes down into it and leaves the worm behind");
  else if (At(field, TailX - 1, StartY) == Worm)
    blocked.push_back(Position(TailX - 1, StartY) + " has the worm's colour " + std::to_string(Worm) +
                      ": the tail turns into it and leaves the worm behind");
  return blocked;
}

// False when the worm cannot start.
bool ReportStart(const Loaded& field) {
  const std::vector<std::string> blocked = StartBlockers(field);
  for (const auto& reason : blocked) std::printf("  start:       blocked, %s\n", reason.c_str());
  if (!blocked.empty()) return false;
  int run = 0;
  for (int x = HeadX + 1; x < Width - 1 && Passes(At(field, x, StartY)); ++x) ++run;
  std::printf("  start:       free; %d pixel%s straight ahead before the worm must turn\n", run,
              run == 1 ? "" : "s");
  if (run < ShortRun) std::printf("  warning:     that is little time to react at the start\n");
  return true;
}

void ReportUnderTheWorm(const Loaded& field) {
  int covered = 0;
  for (int x = TailX; x <= HeadX; ++x) covered += At(field, x, StartY) != Empty;
  if (covered > 0)
    std::printf("  note:        %d pixel%s under the starting worm (%d..%d, %d) are drawn over and erased\n",
                covered, covered == 1 ? "" : "s", TailX, HeadX, StartY);
}

struct Floor {
  long free = 0;
  long unreachable = 0;
  int farthest = Unreached;  // steps from the start to the farthest floor pixel within reach
  int farX = 0, farY = 0;
};

// The floor where PlaceFood can put a dot, and how far the worm has to go for it.
Floor FoodFloor(const Loaded& field) {
  const std::vector<int> steps = PathLengths(field);
  Floor floor;
  for (int y = FoodY0; y <= FoodY1; ++y)
    for (int x = FoodX0; x <= FoodX1; ++x) {
      if (At(field, x, y) != Empty) continue;
      ++floor.free;
      const int way = steps[Index(x, y)];
      if (way == Unreached) ++floor.unreachable;
      if (way > floor.farthest) floor = {floor.free, floor.unreachable, way, x, y};
    }
  return floor;
}

// False when no food can be placed.
bool ReportFoodArea(const Loaded& field) {
  const Floor floor = FoodFloor(field);
  if (floor.free == 0) {
    std::printf("  food area:   no free floor in columns %d..%d, rows %d..%d: no food can be placed\n", FoodX0,
                FoodX1, FoodY0, FoodY1);
    return false;
  }
  const long area = long(FoodX1 - FoodX0 + 1) * (FoodY1 - FoodY0 + 1);
  std::printf("  food area:   %ld%% free floor (%s of %s pixels)\n", floor.free * 100 / area,
              Count(floor.free).c_str(), Count(area).c_str());
  if (floor.unreachable == 0)
    std::printf("               all of it within the worm's reach\n");
  else
    std::printf("  warning:     %s free pixels the worm cannot reach: a dot there is never eaten, and\n"
                "               no other dot comes while it lies there\n",
                Count(floor.unreachable).c_str());
  if (floor.farthest != Unreached)
    std::printf("  longest way: %s from the start to the farthest floor within reach, %s\n",
                Plural(floor.farthest, "pixel").c_str(), Position(floor.farX, floor.farY).c_str());
  return true;
}

// Pixels inside the border in the colours the game draws in.
void ReportGameColours(const Loaded& field) {
  long food = 0;
  long worm = 0;
  long border = 0;
  for (int y = 1; y < Height - 1; ++y)
    for (int x = 1; x < Width - 1; ++x) {
      const uint8_t v = At(field, x, y);
      food += v == Food;
      worm += v == Worm;
      border += v == Border;
    }
  if (food > 0)
    std::printf("  warning:     %s of colour %d: they look like the food dot and are food to the\n"
                "               head, but met from the side each lights the last dot's place in\n"
                "               the worm's colour, a deadly pixel somewhere else on the field\n",
                Plural(food, "pixel").c_str(), Food);
  if (worm > 0)
    std::printf("  warning:     %s of the worm's colour %d: they kill like any wall, look like\n"
                "               the worm, and a passing tail turns into them and leaves the worm\n",
                Plural(worm, "pixel").c_str(), Worm);
  if (border > 0)
    std::printf("  warning:     %s of the border's colour %d: they look like the border\n",
                Plural(border, "pixel").c_str(), Border);
}

bool Verdict(bool playable) {
  std::printf("  verdict:     %s\n", playable ? "can be played" : "cannot be played");
  return playable;
}

// Prints the report on one picture; true when it can be played.
bool CheckOne(const fs::path& path) {
  std::printf("%s\n", path.string().c_str());
  const std::optional<std::string> name = pc::Utf8ToCp437(path.filename().string());
  if (path.filename().empty() || !name) {
    std::printf("  loads:       no, not a file name the game can use\n");
    return Verdict(false);
  }
  if (name->size() > 12)
    std::printf("  note:        SCENES.DAT keeps 12 characters of a picture's name; this one has %zu\n",
                name->size());
  const Header header = ReadHeader(path);
  const Loaded field = Load(path, *name);
  if (!field.ok) {
    std::printf("  loads:       no, %s\n", field.reason.c_str());
    return Verdict(false);
  }
  std::printf("  loads:       yes\n");
  ReportSize(header);
  ReportPalette(field);
  bool playable = ReportStart(field);
  ReportUnderTheWorm(field);
  playable = ReportFoodArea(field) && playable;
  ReportGameColours(field);
  return Verdict(playable);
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
