// A pad's presses as the keys they type, screen by screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/input/pad.h"
#include "host/script/key_names.h"

namespace {

using host::input::PadButton;
using pc::screen::Screen;

// What a run of presses at one screen types, as key-script tokens; "pause" for the pause.
std::string Typed(host::input::PadState& pad, Screen screen, const std::vector<PadButton>& presses) {
  // The pad belongs to the caller, so highlight and picker carry over from press to press and from
  // one call to the next. A press that only moves them adds nothing to the text.
  std::string typed;
  for (const PadButton button : presses) {
    const host::input::PadAnswer answer = host::input::PressPad(pad, screen, button);
    if (answer.key) typed += host::script::KeyToken(*answer.key) + " ";
    if (answer.pause) typed += "pause ";
  }
  return typed;
}

TEST(Pad, AChoiceIsTypedByTheHighlightAndA) {
  using enum PadButton;
  // The highlight starts on the first choice and A types its number: two Downs reach 3, and Up
  // from the first wraps to 4. On the title the three presses give a single Enter.
  const struct {
    Screen screen;
    std::vector<PadButton> presses;
    std::string typed;
  } cases[] = {
      {Screen::Menu, {A}, "1 "},
      {Screen::Menu, {Down, Down, A}, "3 "},
      {Screen::Menu, {Right, A}, "2 "},
      {Screen::Menu, {Up, A}, "4 "},  // the highlight wraps round
      {Screen::Menu, {Down, Down, Down, Down, A}, "1 "},
      {Screen::Menu, {B}, "<esc> "},
      {Screen::Speed, {Left, A}, "4 "},
      {Screen::Title, {Down, A, Start}, "<enter> "},
      {Screen::HallOfFame, {A}, "<enter> "},
      {Screen::GameOver, {A}, "q "},
      {Screen::Credits, {A, B, Start, Up}, ""},
  };
  for (const auto& c : cases) {
    // A new pad for each case, so no highlight is left from the one before.
    host::input::PadState pad;
    EXPECT_EQ(Typed(pad, c.screen, c.presses), c.typed) << pc::screen::Name(c.screen);
  }
}

TEST(Pad, PlayAndTheSceneListAreSteered) {
  using enum PadButton;
  host::input::PadState pad;
  // Here a direction is typed at once as its arrow key, with no highlight to move.
  EXPECT_EQ(Typed(pad, Screen::Play, {Up, Left, Down, Right, Start, A, B}),
            "<up> <left> <down> <right> pause <enter> <esc> ");
  EXPECT_EQ(Typed(pad, Screen::Scenes, {Down, Down, Up, A}), "<down> <down> <up> <enter> ");
}

TEST(Pad, TheNameIsTypedByThePicker) {
  using enum PadButton;
  host::input::PadState pad;
  // The picker starts at A: two Ups reach C, which A types, and two Downs return to A, which Right
  // types. B and Left each erase, and Start enters.
  EXPECT_EQ(Typed(pad, Screen::Name, {Up, Up, A, Down, Down, Right, B, Left, Start}), "C A <bksp> <bksp> <enter> ");
  host::input::Follow(pad, Screen::Name);
  EXPECT_EQ(host::input::PickerCharacter(pad), 'A');
  EXPECT_EQ(Typed(pad, Screen::Name, {Down, A}), ". ");  // down from the first wraps to the last
  // The new screen starts the picker at 0, so three Ups give 3.
  EXPECT_EQ(Typed(pad, Screen::Delay, {Up, Up, Up, A, Start}), "3 <enter> ");
}

TEST(Pad, ANewScreenStartsItsHighlightAndPickerAfresh) {
  using enum PadButton;
  host::input::PadState pad;
  EXPECT_FALSE(pad.used);
  // The typed text is ignored: the call is made for the highlight it leaves at 2, which the Speed
  // screen below must not inherit.
  Typed(pad, Screen::Menu, {Down, Down});
  EXPECT_TRUE(pad.used);
  EXPECT_EQ(pad.highlight, 2);
  EXPECT_EQ(Typed(pad, Screen::Speed, {A}), "1 ");
  Typed(pad, Screen::Name, {Up, Up});
  EXPECT_EQ(host::input::PickerCharacter(pad), 'C');
  host::input::Follow(pad, Screen::Name);
  EXPECT_EQ(host::input::PickerCharacter(pad), 'C');  // the same screen keeps it
  EXPECT_EQ(Typed(pad, Screen::Delay, {A}), "0 ");
}

TEST(Pad, AStickPointsWhereItIsPushedFurthest) {
  // Negative y is up. Beyond the dead zone the larger distance decides, so (20000, 32767) is Down
  // although x is well out too. The -32768 case has no positive counterpart in 16 bits.
  const struct {
    int x, y;
    std::optional<PadButton> direction;
  } cases[] = {
      {0, 0, std::nullopt},
      {16000, -16000, std::nullopt},  // inside the dead zone
      {30000, 0, PadButton::Right},
      {-30000, 10000, PadButton::Left},
      {-9000, -32768, PadButton::Up},
      {20000, 32767, PadButton::Down},
      {20000, 20000, PadButton::Right},  // a tie goes to the side
  };
  for (const auto& c : cases) EXPECT_EQ(host::input::StickDirection(c.x, c.y), c.direction) << c.x << "," << c.y;
}

}  // namespace
