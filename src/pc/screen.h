// Which screen the program shows: the one fact the game offers its hosts beyond the PC's
// own state. The game's modules set it as each screen appears (the speed question, the
// main menu, play, ...); hosts read it to offer that screen's keys, and the dump names it.
// It says nothing of any device: every device ends as the PC's keys.
#pragma once

#include <cstdint>

namespace pc::screen {

enum class Screen : uint8_t {
  Other,
  Speed,       // the processor question
  Delay,       // typing a frame delay after answer 4
  Title,
  Menu,
  Scenes,      // the scene menu
  Play,
  GameOver,    // the game-over picture, waiting for q
  Name,        // the hall of fame's name entry
  HallOfFame,
  Credits,
};

// Called by the game's modules as a screen appears.
void Show(Screen screen);
Screen Current();
// The screen's name as the dump and the page's state() give it: "speed", "delay", "title",
// "menu", "scenes", "play", "gameover", "name", "halloffame", "credits", "other".
const char* Name(Screen screen);
// pc::ResetMachine calls it: a new session starts at Other.
void Reset();

}  // namespace pc::screen
