#include "host/sdl/window_host.h"

namespace host::sdl {

// The window itself lands in the next commits; until then the program can link and say so.
std::unique_ptr<Host> OpenWindow(const WindowOptions&, std::string& error) {
  error = "the window host is not built yet";
  return nullptr;
}

}  // namespace host::sdl
