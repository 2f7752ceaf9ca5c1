// What the runtime tests share: a machine started afresh (support/fresh_machine.h), the
// scripted host typing its keys whenever the buffer has room, and ways to see how the
// process ended.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "host/host.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/process.h"
#include "pc/vga.h"
#include "runtime/console.h"
#include "runtime/keyboard.h"
#include "runtime/numbers.h"
#include "runtime/setup.h"
#include "support/exit_code.h"
#include "support/fresh_machine.h"
#include "support/scripted_host.h"

namespace runtime_test {

inline pc::keyboard::Key Char(uint8_t c) { return {c, pc::keyboard::ScanCodeOf(c)}; }
inline pc::keyboard::Key Extended(uint8_t scan) { return {0, scan}; }

inline constexpr uint8_t Enter = 13;
inline constexpr uint8_t Backspace = 8;
inline constexpr uint8_t Escape = 27;
inline constexpr uint8_t ScanUp = 72;
inline constexpr uint8_t ScanLeft = 75;

class RuntimeTest : public FreshMachine {
 protected:
  void Prepare() override {
    typist.typing = ScriptedHost::Typing::WhenRoom;
    host::Install(&typist);
  }

  void Type(std::string_view text) { typist.Type(text); }
  void Type(pc::keyboard::Key key) { typist.Type(key); }
  void Type(uint8_t code) { typist.Type(code); }
  void TypeBreak() { typist.TypeBreak(); }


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

  ScriptedHost typist;
};

}  // namespace runtime_test
