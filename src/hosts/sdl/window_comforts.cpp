/*
 * Turns changes in the game's view into sounds, takes the keys of the settings screen, and draws
 * that screen or the comforts' marks over the picture. All of it works on one ComfortState: the
 * key handling changes settings, open and selected, and the drawing reads them when a frame is
 * next painted. A changed setting goes through Changed, which saves it and keeps the reason of a
 * failure for the settings screen to show.
 */
#include "hosts/sdl/window_comforts.h"

#include <algorithm>
#include <span>
#include <vector>

#include "host/comforts/comfort_overlay.h"
#include "host/render/display.h"
#include "host/render/overlay.h"
#include "hosts/sdl/key_translation.h"

namespace host::sdl {
namespace {

using comforts::Comfort;
using comforts::Sound;
using pc::screen::Screen;

// The one way to PlaySound here, so the switch, the mute and a volume of 0 are checked in a single
// place.
void Play(ComfortState& c, Sound sound) {
  if (!c.settings.Has(Comfort::Sounds) || c.settings.muted || c.settings.volume == 0) return;
  PlaySound(c.sound, sound, c.settings.volume);
}

// The note is replaced at every change, so a save that works clears the failure of an earlier one.
// With no save function set, the change lasts only as long as this state.
void Changed(ComfortState& c) {
  c.note = c.save ? c.save(c.settings) : std::string();
}

}  // namespace

void StartComforts(ComfortState& c) {
  if (c.settings.Has(Comfort::Sounds)) OpenSound(c.sound);
}

void WatchGame(ComfortState& c) {
  const comforts::GameView view = comforts::CurrentView();
  const comforts::GameEvents events = comforts::Compare(c.last_view, view);
  // Replaced only after Compare has read it: the other way round the view would be compared with
  // itself.
  c.last_view = view;
  if (events.meal) Play(c, Sound::Meal);
  if (events.death) Play(c, Sound::Death);
  if (events.speed_up) Play(c, Sound::SpeedUp);
  if (events.new_entry) Play(c, Sound::NewEntry);
}

// Reads the screen afresh, since last_view is only as recent as the last WatchGame.
void GameKeyTyped(ComfortState& c) {
  const Screen screen = comforts::CurrentView().screen;
  if (screen == Screen::Menu || screen == Screen::Scenes || screen == Screen::Speed) Play(c, Sound::MenuKey);
}

// F3 and F2 are tested before open, so they work whether the settings screen is shown or not; past
// that test nearly every key is taken, even one that does nothing.
bool TakeComfortKey(ComfortState& c, const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  // A held key repeats: the settings open or shut, and the sound mutes, once a press.
  if (sym == SDLK_F3) {
    // A repeat still counts as taken, so holding F3 passes nothing on to the game.
    if (key.repeat) return true;
    c.settings.muted = !c.settings.muted;
    Changed(c);
    return true;
  }
  if (sym == SDLK_F2) {
    if (!key.repeat) c.open = !c.open;
    return true;
  }
  if (!c.open) return false;
  // The window's own keys (Alt+Enter, F12) stay the window's while the settings are open.
  const KeyAction action = TranslateKeyDown(sym, key.keysym.scancode, key.keysym.mod).action;
  if (action == KeyAction::ToggleFullscreen || action == KeyAction::Screenshot) return false;
  const int rows = comforts::SettingsRows;
  switch (sym) {
    case SDLK_ESCAPE:
      c.open = false;
      break;
    case SDLK_UP:
      // Adding rows first keeps the sum from going negative: from row 0 it gives rows - 1, the
      // last row, where -1 % rows would stay -1 in C++.
      c.selected = (c.selected + rows - 1) % rows;
      break;
    case SDLK_DOWN:
      c.selected = (c.selected + 1) % rows;
      break;
    case SDLK_LEFT:
    case SDLK_RIGHT:
      // Rows 0 to ComfortCount - 1 are the comforts in the order of Comforts; the row after them
      // is the volume. It moves by 10 and stops at the ends, so 95 goes up to 100.
      if (c.selected == comforts::ComfortCount) {
        c.settings.volume = std::clamp(c.settings.volume + (sym == SDLK_LEFT ? -10 : 10), 0, 100);
        Changed(c);
      }
      break;
    case SDLK_SPACE:
    case SDLK_RETURN:
      // Keeps the volume's row from indexing past the end of Comforts.
      if (c.selected < comforts::ComfortCount) {
        const Comfort which = comforts::Comforts[size_t(c.selected)].comfort;
        c.settings.Set(which, !c.settings.Has(which));
        Changed(c);
      }
      break;
    default:
      break;
  }
  return true;
}

void RecolourPicture(ComfortState& c, render::Palette& palette) {
  // Called at every frame drawn: the picture is looked at only when the colours are to change.
  const bool on = c.settings.Has(Comfort::ClearColours);
  c.cues.Apply(palette, on ? render::Snapshot().indices : std::span<const uint8_t>{}, comforts::CurrentView(), on);
}

bool DrawsOver(const ComfortState& c) {
  return c.open || c.settings.Has(Comfort::StatusLine) || c.settings.Has(Comfort::FoodRing) ||
         c.settings.Has(Comfort::English) || c.settings.Has(Comfort::ClearColours);
}

void DrawComfortsOver(const ComfortState& c, const render::RgbxBuffer& out, const render::Rect& picture,
                      const SDL_PixelFormat* format) {
  const auto map = [](uint8_t r, uint8_t g, uint8_t b, const void* f) {
    const auto* pixel_format = static_cast<const SDL_PixelFormat*>(f);
    // The bits outside the three colour masks are set, as in the frame's palette
    // (window_draw.cpp): with masks covering 0x00FFFFFF, black becomes 0xFF000000.
    return SDL_MapRGBA(pixel_format, r, g, b, 255) | ~(pixel_format->Rmask | pixel_format->Gmask | pixel_format->Bmask);
  };
  comforts::ComfortColours colours = comforts::MakeColours(map, format);
  // The marks in the colours the worm and the food are shown with, the head in the third.
  if (const auto& cues = c.cues.Chosen()) {
    colours.ring = map(cues->food.red, cues->food.green, cues->food.blue, format);
    colours.head = map(cues->head.red, cues->head.green, cues->head.blue, format);
    colours.tail = map(cues->worm.red, cues->worm.green, cues->worm.blue, format);
  }
  // The settings screen is drawn instead of the marks, not on top of them.
  if (!c.open) {
    comforts::DrawComforts(out, picture, comforts::CurrentView(), c.settings, colours);
    return;
  }
  std::vector<std::string> lines = comforts::SettingsLines(c.settings, c.selected);
  if (!c.note.empty()) lines.push_back("not kept: " + c.note);
  render::DrawOverlayBox(out, picture, lines, render::OverlayPlace::Centre, colours.ink, colours.paper);
}

}  // namespace host::sdl
