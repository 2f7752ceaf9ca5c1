/*
 * Holds fixed tables of hints and picks the one for a screen. KeysFor pairs a table with the way a
 * pad works it, and KeyOfToken turns a hint's token into the key it types. Order matters in the
 * tables and alphabets, since a pad's highlight and picker walk them by index.
 */
#include "host/input/key_hints.h"

#include <array>

#include "host/script/key_script.h"

namespace host::input {
namespace {

using pc::screen::Screen;

// A delay of 25 ms per frame is the fastest worm, 75 the slowest.
constexpr std::array SpeedHints{
    KeyHint{"33 MHz: fast", "1"},
    KeyHint{"66 MHz: slower", "2"},
    KeyHint{"Higher: slowest", "3"},
    KeyHint{"Type a delay", "4"},
};

constexpr std::array DelayHints{
    KeyHint{"1", "1"}, KeyHint{"2", "2"}, KeyHint{"3", "3"}, KeyHint{"4", "4"}, KeyHint{"5", "5"},
    KeyHint{"6", "6"}, KeyHint{"7", "7"}, KeyHint{"8", "8"}, KeyHint{"9", "9"}, KeyHint{"0", "0"},
    KeyHint{"Backspace", "<bksp>"},
    KeyHint{"Enter", "<enter>"},
};

// Any key goes on; Enter is the one a button types.
constexpr std::array AnyKeyHints{
    KeyHint{"Go on", "<enter>"},
};

// In highlight order: from Play, down goes to Scene and up wraps round to Quit.
constexpr std::array MenuHints{
    KeyHint{"Play", "1"},
    KeyHint{"Scene", "2"},
    KeyHint{"Hall of fame", "3"},
    KeyHint{"Quit", "4"},
};

constexpr std::array SceneHints{
    KeyHint{"Up", "<up>"},
    KeyHint{"Down", "<down>"},
    KeyHint{"Pick", "<enter>"},
};

constexpr std::array PlayHints{
    KeyHint{"Up", "<up>"},
    KeyHint{"Left", "<left>"},
    KeyHint{"Right", "<right>"},
    KeyHint{"Down", "<down>"},
    KeyHint{"Pause", "", HintKind::Pause},
};

constexpr std::array GameOverHints{
    KeyHint{"Go on (q)", "q"},
};

// A pad does not walk these: under the picker style it works from the alphabet instead.
constexpr std::array NameHints{
    KeyHint{"Type your name", "", HintKind::Text},
    KeyHint{"Backspace", "<bksp>"},
    KeyHint{"Clear", "<esc>"},
    KeyHint{"Enter", "<enter>"},
};

// A name's characters as a pad offers them: capitals first, as names are written.
constexpr std::string_view NameAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -.";
// The picker starts at 0: up goes to 1, down wraps to 9.
constexpr std::string_view DigitAlphabet = "0123456789";

}  // namespace

// The spans point into the constant tables above, so the answer stays valid after the call.
// Credits and Other get no hints, no alphabet and PadStyle::None.
ScreenKeys KeysFor(Screen screen) {
  switch (screen) {
    case Screen::Speed:
      return {SpeedHints, PadStyle::Highlight, {}};
    case Screen::Delay:
      return {DelayHints, PadStyle::Picker, DigitAlphabet};
    case Screen::Title:
    case Screen::HallOfFame:
      return {AnyKeyHints, PadStyle::Highlight, {}};
    case Screen::Menu:
      return {MenuHints, PadStyle::Highlight, {}};
    case Screen::Scenes:
      return {SceneHints, PadStyle::Steer, {}};
    case Screen::Play:
      return {PlayHints, PadStyle::Steer, {}};
    case Screen::GameOver:
      return {GameOverHints, PadStyle::Highlight, {}};
    case Screen::Name:
      return {NameHints, PadStyle::Picker, NameAlphabet};
    case Screen::Credits:
    case Screen::Other:
      break;
  }
  return {};
}

std::optional<pc::keyboard::Key> KeyOfToken(std::string_view token) {
  const host::script::ParsedScript parsed = host::script::ParseKeyScript(token);
  // A token must parse to one event in a script that ends at 0 ms, so two keys, or a key followed
  // by a wait, give none.
  if (!parsed.error.empty() || parsed.events.size() != 1 || parsed.end_ms != 0) return std::nullopt;
  const host::script::ScriptEvent& event = parsed.events.front();
  // A break is an event too, but no key.
  if (event.kind != host::script::ScriptEvent::Kind::Key) return std::nullopt;
  return event.key;
}

}  // namespace host::input
