#include "hosts/sdl/window_pad.h"

#include <string>

namespace host::sdl {
namespace {

using host::input::PadButton;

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

Pads::Pads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

Pads::~Pads() {
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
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
        open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))].reset(controller);
      }
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      open_.erase(event.cdevice.which);
      stick_.erase(event.cdevice.which);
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
  const std::optional<PadButton> now =
      host::input::StickDirection(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                                  SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
  std::optional<PadButton>& before = stick_[id];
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
    notice.cp437_lines.push_back(std::string("\x18\x19 [") + (picked == ' ' ? '_' : picked) + "]  A take  B delete");
    notice.cp437_lines.push_back("Start: Enter");
    return notice;
  }
  std::string line;
  for (size_t i = 0; i < keys.hints.size(); ++i) {
    const std::string label(keys.hints[i].label);
    const bool lit = keys.pad == host::input::PadStyle::Highlight && int(i) == pad.highlight;
    if (i > 0) line += ' ';
    line += lit ? "[" + label + "]" : " " + label + " ";
  }
  notice.cp437_lines.push_back(line);
  return notice;
}

}  // namespace host::sdl
