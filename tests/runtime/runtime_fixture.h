// What the runtime tests share: a machine started afresh, a host that types keys from a
// list when the program waits for them, and ways to see how the process ended.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "host/host.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/reset.h"
#include "pc/vga.h"
#include "runtime/console.h"
#include "runtime/keyboard.h"
#include "runtime/numbers.h"
#include "runtime/setup.h"
#include "support/exit_code.h"

namespace runtime_test {

struct Break {};
using Typed = std::variant<pc::keyboard::Key, Break>;

// Types its keys whenever the buffer has room; a wait with nothing left to type ends the
// process with 254, as a finished key script does.
class TypingHost final : public host::Host {
 public:
  void Present() override {}
  void PollInput() override {
    while (!pending.empty() && !pc::keyboard::Full()) {
      if (std::holds_alternative<Break>(pending.front())) {
        pc::keyboard::RaiseBreak();
      } else {
        pc::keyboard::Push(std::get<pc::keyboard::Key>(pending.front()));
      }
      pending.pop_front();
    }
  }
  void SleepUntil(uint64_t clock_ms) override { pc::clock::AdvanceTo(clock_ms); }
  void WaitForInput() override {
    PollInput();
    if (pc::keyboard::Empty() && !pc::keyboard::BreakPending()) pc::Terminate(254, "nothing left to type");
  }

  std::deque<Typed> pending;
};

inline pc::keyboard::Key Char(uint8_t c) { return {c, pc::keyboard::ScanCodeOf(c)}; }
inline pc::keyboard::Key Extended(uint8_t scan) { return {0, scan}; }

inline constexpr uint8_t Enter = 13;
inline constexpr uint8_t Backspace = 8;
inline constexpr uint8_t Escape = 27;
inline constexpr uint8_t ScanUp = 72;
inline constexpr uint8_t ScanLeft = 75;

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetMachine();
    pc::console::SetEchoToStdout(false);
    runtime::ResetKeyboardServices();
    runtime::ResetConsoleServices();
    runtime::ResetRuntimeSetup();
    runtime::SetRandomSeed(0);
    host::Install(&typist);
  }
  void TearDown() override { host::Install(nullptr); }

  void Type(std::string_view text) {
    for (char c : text) typist.pending.push_back(Char(uint8_t(c)));
  }
  void Type(pc::keyboard::Key key) { typist.pending.push_back(key); }
  void Type(uint8_t code) { typist.pending.push_back(Char(code)); }
  void TypeBreak() { typist.pending.push_back(Break{}); }


  // Row r (from 0) of the text screen, trailing blanks cut.
  static std::string TextRow(int r) {
    std::string row;
    for (int c = 0; c < pc::vga::TextColumns; ++c) {
      row.push_back(char(pc::Byte(pc::TextSegment, uint16_t((r * pc::vga::TextColumns + c) * 2))));
    }
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }
  static uint8_t AttributeAt(int col, int row) {
    return pc::Byte(pc::TextSegment, uint16_t((row * pc::vga::TextColumns + col) * 2 + 1));
  }
  // Every row of the text screen, one line each, for looking for a text anywhere.
  static std::string Screen() {
    std::string all;
    for (int r = 0; r < pc::vga::TextRows; ++r) all += TextRow(r) + "\n";
    return all;
  }

  TypingHost typist;
};

}  // namespace runtime_test
