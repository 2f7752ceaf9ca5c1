// The keys each of the game's screens takes, with what they do in English: what a touch
// screen shows as buttons and a pad walks with its highlight. Which screen is at hand comes
// from pc::screen, set by the game as it shows each one; the game knows nothing of this.
//
// A hint's key is written in the key-script language ("1", "<enter>", "<up>"), so what a
// button types is what a recording of it says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "pc/keyboard.h"
#include "pc/screen.h"

namespace host::input {

enum class HintKind : uint8_t {
  Key,    // types key
  Pause,  // the host's pause, no key of the game's
  Text,   // the player types: the host opens a keyboard or a letter picker
};

struct KeyHint {
  std::string_view label;  // "Play", "Hall of fame"
  std::string_view key;    // key-script token; empty unless kind is Key
  HintKind kind = HintKind::Key;
};

// How a pad works a screen.
enum class PadStyle : uint8_t {
  None,       // nothing to press (the credits, a screen between screens)
  Highlight,  // a choice: the D-pad moves a highlight over the hints, A types the one lit
  Steer,      // the D-pad and stick type the arrows, A Enter, B Esc, Start pauses
  Picker,     // typed text: a picker of characters from PickerAlphabet
};

struct ScreenKeys {
  std::span<const KeyHint> hints;
  PadStyle pad = PadStyle::None;
  // Picker only: the characters offered, in the order up walks them.
  std::string_view alphabet;
};

ScreenKeys KeysFor(pc::screen::Screen screen);

// The key a key-script token types ("q", "<enter>", "<ascii:65>"); none for anything that is
// not exactly one key.
std::optional<pc::keyboard::Key> KeyOfToken(std::string_view token);

}  // namespace host::input
