/*
 * Keeps a single value for the whole program, the screen last shown: Show overwrites it, Current
 * reads it back and Name turns a value into fixed text.
 */
#include "pc/screen.h"

namespace pc::screen {
namespace {

Screen current = Screen::Other;

}  // namespace

void Show(Screen screen) { current = screen; }

Screen Current() { return current; }

const char* Name(Screen screen) {
  switch (screen) {
    case Screen::Speed: return "speed";
    case Screen::Delay: return "delay";
    case Screen::Title: return "title";
    case Screen::Menu: return "menu";
    case Screen::Scenes: return "scenes";
    case Screen::Play: return "play";
    case Screen::GameOver: return "gameover";
    case Screen::Name: return "name";
    case Screen::HallOfFame: return "halloffame";
    case Screen::Credits: return "credits";
    // Shares the final return with values outside the enumeration, so the result is never null.
    case Screen::Other: break;
  }
  return "other";
}

void Reset() { current = Screen::Other; }

}  // namespace pc::screen
