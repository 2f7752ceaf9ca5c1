// Key scripts: what a headless run types, and when; a recording is one too. Read by the
// program from --keys, --keys-file and --replay, and by tests.
//
// Tokens are separated by white space; "#" outside a text starts a comment to the end of
// the line. A token is one character (typed as itself), a <name> (<enter>, <up>, <f1>,
// <ascii:N>, <ext:N>, <ctrl-break>, ...; names ignore case), a "text" (each character in
// turn, with \" and \\), or wait:N (the script's time moves on by N ms). Characters are
// UTF-8 in the script and are typed as code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace host::script {

struct ScriptEvent {
  enum class Kind : uint8_t { Key, Break };
  Kind kind = Kind::Key;
  pc::keyboard::Key key;  // Kind::Key only
  uint64_t at_ms = 0;     // the script's time: the earliest moment the event may happen
  // The earliest pc::clock::DelayCount() at which it may happen. Scripts leave it 0; a
  // recording sets it, which keeps a key in its frame while the clock stands still.
  uint64_t after_delays = 0;
};

struct ParsedScript {
  std::vector<ScriptEvent> events;  // in the script's order, at_ms never decreasing
  uint64_t end_ms = 0;              // the script's time after its last token (a last wait counts)
  // Empty when the script is good, else one line naming the token and where it starts:
  // "line 2, column 5: unknown key name <entr>".
  std::string error;
};

ParsedScript ParseKeyScript(std::string_view script);

}  // namespace host::script
