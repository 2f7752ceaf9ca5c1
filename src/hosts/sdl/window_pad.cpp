/*
 * Turns SDL's controller events into PadButtons and builds the key hints shown for a pad's player.
 * Plugging and unplugging keep open_ in step with the pads, and whether that map is empty decides
 * who polls: SDL's event pump while a pad is open, Watch's timed look while none is. Buttons map
 * directly, while stick motion is compared with the last direction so that one push counts once.
 */
#include "hosts/sdl/window_pad.h"

#include <string>

namespace host::sdl {
namespace {

using host::input::PadButton;
using namespace std::chrono_literals;

// How soon a pad plugged in is noticed while none is open: soon enough for a player who
// plugs one in and reaches for it. A look costs SDL's drivers a few calls to the system, so
// it is not made at every pump of a game's frames.
constexpr auto PlugLookInterval = 250ms;

std::optional<PadButton> ButtonOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    default: return std::nullopt;
  }
}

}  // namespace

Pads::Pads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) { PumpReadsPads(false); }

Pads::~Pads() {
  // The controllers must be closed before SDL's part quits; left to the member's own destruction,
  // they would be closed after it.
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  PumpReadsPads(true);
}

void Pads::PumpReadsPads(bool reads) {
  if (reads == pump_reads_pads_) return;
  pump_reads_pads_ = reads;
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, reads ? "1" : "0");
}

void Pads::Watch(Clock::time_point now) {
  // With looks 250 ms apart, a look at 1000 ms makes calls at 1016 or 1249 ms return here, and the
  // one at 1250 ms looks again.
  if (!started_ || pump_reads_pads_ || now - last_watch_ < PlugLookInterval) return;
  last_watch_ = now;
  // A pad found is queued as SDL_CONTROLLERDEVICEADDED, which opens it (Take).
  SDL_GameControllerUpdate();
}

bool Pads::Takes(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

std::optional<PadButton> Pads::Take(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        // In the added event, which is a device index, but in the removed and axis events it is an
        // instance id. The map is therefore keyed by the id asked of the opened joystick.
        open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))].reset(controller);
      }
      // If opening failed and no other pad is open, this leaves the looking to Watch.
      PumpReadsPads(!open_.empty());
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      open_.erase(event.cdevice.which);
      stick_.erase(event.cdevice.which);
      PumpReadsPads(!open_.empty());
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN:
      return ButtonOf(event.cbutton.button);
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) {
        return std::nullopt;
      }
      return TakeStick(event.caxis.which);
    default:
      return std::nullopt;
  }
}

std::optional<PadButton> Pads::TakeStick(SDL_JoystickID id) {
  const auto found = open_.find(id);
  if (found == open_.end()) return std::nullopt;
  SDL_GameController* controller = found->second.get();
  // The event tells of one axis only, so both are read from the controller to get a direction.
  const std::optional<PadButton> now =
      host::input::StickDirection(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                                  SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
  std::optional<PadButton>& before = stick_[id];
  // Right held through further motion gives one press; Right then Up gives a second. Back at the
  // centre now is empty, which is no press but lets the same direction count again.
  const bool pressed = now && now != before;
  before = now;
  return pressed ? now : std::nullopt;
}

std::optional<Notice> PadNotice(host::input::PadState& pad, pc::screen::Screen screen) {
  if (!pad.used) return std::nullopt;
  host::input::Follow(pad, screen);
  const host::input::ScreenKeys keys = host::input::KeysFor(screen);
  if (keys.hints.empty()) return std::nullopt;
  Notice notice;
  notice.place = render::OverlayPlace::Bottom;
  if (keys.pad == host::input::PadStyle::Picker) {
    const char picked = host::input::PickerCharacter(pad);
    // A space would not show between the brackets, so it is drawn as an underscore.
    notice.cp437_lines.push_back(std::string("\x18\x19 [") + (picked == ' ' ? '_' : picked) + "]  A take  B delete");
    notice.cp437_lines.push_back("Start: Enter");
    return notice;
  }
  std::string line;
  for (size_t i = 0; i < keys.hints.size(); ++i) {
    const std::string label(keys.hints[i].label);
    const bool lit = keys.pad == host::input::PadStyle::Highlight && int(i) == pad.highlight;
    if (i > 0) line += ' ';
    // Unlit labels get spaces where the lit one has brackets, so the line keeps its width as the
    // highlight moves: labels Y and N give "[Y]  N " or " Y  [N]", seven characters each.
    line += lit ? "[" + label + "]" : " " + label + " ";
  }
  notice.cp437_lines.push_back(line);
  return notice;
}

}  // namespace host::sdl
