#include "host/comforts/game_view.h"

#include <utility>

namespace host::comforts {
namespace {

std::function<GameView()> view_source;

}  // namespace

void SetGameViewSource(std::function<GameView()> source) { view_source = std::move(source); }

GameView CurrentView() { return view_source ? view_source() : GameView{}; }

GameEvents Compare(const GameView& before, const GameView& after) {
  using pc::screen::Screen;
  GameEvents events;
  const bool playing = before.screen == Screen::Play && after.screen == Screen::Play;
  // A new game starts from a score of 0, so a rise is a meal only within one game.
  events.meal = playing && after.score != before.score && !after.dead;
  events.death = playing && after.dead && !before.dead;
  events.speed_up = playing && after.frameDelay < before.frameDelay;
  // Only game over changes the table; the keys of a typed-ahead name may take it past the
  // name's screen between two views.
  events.new_entry = after.hall_of_fame != before.hall_of_fame &&
                     (before.screen == Screen::GameOver || before.screen == Screen::Name);
  return events;
}

}  // namespace host::comforts
