#include "hosts/sdl/window_x11.h"

#ifdef WYRMBIT_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <mutex>
#include <vector>
#endif

namespace host::sdl {

#ifdef WYRMBIT_X11
namespace {

XErrorHandler previous_handler = nullptr;
std::mutex ended_mutex;
std::vector<XID> ended_windows;  // a few ids: one for each window the process has closed

bool Ended(XID window) {
  const std::lock_guard<std::mutex> lock(ended_mutex);
  return std::find(ended_windows.begin(), ended_windows.end(), window) != ended_windows.end();
}

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent && Ended(error->resourceid)) return 0;
  return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void GuardWindowEnd() {
  static std::once_flag installed;
  std::call_once(installed, [] { previous_handler = XSetErrorHandler(OnXError); });
}

void WindowEnds(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const std::lock_guard<std::mutex> lock(ended_mutex);
  ended_windows.push_back(info.info.x11.window);
}

#else
// No X server here: nothing sends the window what could come after its end.
void GuardWindowEnd() {}
void WindowEnds(SDL_Window*) {}
#endif

}  // namespace host::sdl
