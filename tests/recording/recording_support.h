// Data directories, sessions and results for the recording tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/recording.h"
#include "files/scrambler.h"
#include "game/spine.h"
#include "image/pcx_writer.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "play/play_state.h"
#include "support/fresh_machine.h"
#include "support/scratch_dir.h"

namespace recording_test {

namespace fs = std::filesystem;

inline std::string Scrambled(std::string text) {
  files::ToggleBytes(text, files::ScrambleKey());
  return text;
}

inline std::string Pcx(const std::vector<uint8_t>& pixels) {
  std::array<std::array<uint8_t, 3>, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
  const std::vector<uint8_t> bytes = image::EncodePcx(pixels, palette);
  return {bytes.begin(), bytes.end()};
}

inline std::vector<uint8_t> Pattern(uint8_t seed) {
  std::vector<uint8_t> pixels(320 * 200);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(1 + (i * 7 + seed) % 250);
  return pixels;
}

// A table whose last entries a first game beats, so the hall of fame asks for a name.
inline std::string ScoreTable() {
  std::string text;
  for (int i = 0; i < 18; ++i) text += "KALO\r\n" + std::to_string(i < 3 ? 9000 - i : 0) + "\r\nCITY\r\n";
  return text;
}

// The delivered form: pictures and table scrambled, an empty CITY and a CAVE with a wall.
inline void WriteData(const fs::path& dir) {
  auto write = [&](std::string_view name, const std::string& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
  };
  write("WYRMBIT.DAT", Scrambled(Pcx(Pattern(1))));
  write("MMENU.DAT", Scrambled(Pcx(Pattern(2))));
  write("QT.DAT", Scrambled(Pcx(Pattern(3))));
  write("SCORES.DAT", Scrambled(ScoreTable()));
  write("SCENES.DAT", "CITY\r\nCITY.PCX\r\nCAVE\r\nCAVE.PCX\r\n");
  write("CITY.PCX", Pcx(std::vector<uint8_t>(320 * 200, 0)));
  std::vector<uint8_t> cave(320 * 200, 0);
  for (int y = 30; y < 170; ++y) cave[size_t(y * 320 + 200)] = 77;
  write("CAVE.PCX", Pcx(cave));
}

inline void CopyDirectory(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
  }
}

// What a run ends with, in the form a dump gives it.
struct Outcome {
  int exit = -1;
  std::string play;  // "headX=15 headY=85 ..."
  std::string video;
  std::string scores;
};

inline std::string PlayFields() {
  std::string fields;
  play::ForEachPlayField([&](std::string_view name, long value) {
    fields += std::string(name) + "=" + std::to_string(value) + " ";
  });
  return fields;
}

// The play fields of a dump's state.json, in the same form.
inline std::string PlayFieldsOf(const std::string& json) {
  std::string fields;
  const size_t play = json.find("\"play\"");
  if (play == std::string::npos) return "no play fields in: " + json;
  play::ForEachPlayField([&](std::string_view name, long) {
    const size_t at = json.find("\"" + std::string(name) + "\":", play);
    fields += std::string(name) + "=" + (at == std::string::npos ? "?" : std::to_string(std::stol(json.substr(json.find(':', at) + 1)))) + " ";
  });
  return fields;
}

inline int JsonExit(const std::string& json) {
  const size_t at = json.find("\"exit\":");
  return at == std::string::npos ? -1 : std::stoi(json.substr(at + 7));
}

inline Outcome DumpOutcome(const ScratchDir& dump) {
  Outcome outcome;
  const std::string state = dump.Read("state.json");
  outcome.exit = JsonExit(state);
  outcome.play = PlayFieldsOf(state);
  outcome.video = dump.Read("video.bin");
  outcome.scores = dump.Read("SCORES.DAT");
  return outcome;
}

inline void ExpectSameOutcome(const Outcome& recorded, const Outcome& replayed) {
  EXPECT_EQ(recorded.play, replayed.play);
  EXPECT_EQ(recorded.scores, replayed.scores);
  ASSERT_EQ(recorded.video.size(), replayed.video.size());
  EXPECT_TRUE(recorded.video == replayed.video) << "video memory differs";
}

// Plays the game in this process with host installed, recording into file, in the data
// directory dir: the machine and the game start afresh, as a new process would.
inline Outcome PlayAndRecord(const fs::path& dir, const fs::path& file, uint32_t seed,
                             const std::function<void()>& install_host) {
  FreshMachine::StartAfresh();
  pc::dos::SetCurrentDirectory(dir);
  pc::clock::SetStartTimeOfDayMs(seed);
  std::string error;
  auto recorder = app::recording::Recorder::Start(file, app::recording::DescribeStart(WYRMBIT_TEST_VERSION, seed), error);
  EXPECT_TRUE(recorder) << error;
  Outcome outcome;
  if (!recorder) return outcome;
  install_host();
  recorder->Watch();
  try {
    game::RunProgram();
  } catch (const pc::ProcessEnd& end) {
    outcome.exit = end.code;
  }
  recorder->Finish(outcome.exit);
  EXPECT_EQ(recorder->Error(), "");
  outcome.play = PlayFields();
  outcome.video.assign(reinterpret_cast<const char*>(&pc::memory[pc::Linear(pc::VgaSegment, 0)]), 65536);
  const fs::path scores = pc::dos::Resolve("SCORES.DAT");
  std::ifstream in(scores, std::ios::binary);
  outcome.scores.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return outcome;
}

}  // namespace recording_test
