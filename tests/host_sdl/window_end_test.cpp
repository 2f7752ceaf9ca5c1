// The window's end on a real X server (Xvfb): a message that comes to the window only after
// it has ended, as SDL's own wake-up of its event wait can, no longer ends the process; every
// other X error still goes to the handler that was there before. The test runs itself again
// on a display of its own.
#include <SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/sdl/window.h"
#include "support/fresh_machine.h"

// Last: Xlib's macros (None, Bool, Status) would rename what the headers above declare.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace host::sdl {
namespace {

struct SeenError {
  unsigned char request;
  unsigned char code;
  XID resource;
};
std::vector<SeenError> seen;

int RecordError(Display*, XErrorEvent* error) {
  seen.push_back({error->request_code, error->error_code, error->resourceid});
  return 0;
}

std::string RunOnOwnDisplay() {
  const std::string command = "timeout 60 xvfb-run -a -n " + std::to_string(900 + ::getpid() % 800) +
                              " -s '-screen 0 640x480x24' env WYRMBIT_ON_XVFB=1 SDL_VIDEODRIVER=x11 "
                              // The X and D-Bus libraries keep allocations past the end that a
                              // sanitizer build would report as leaks; the window host's own are
                              // checked offscreen.
                              "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "
                              "/proc/" + std::to_string(::getpid()) + "/exe --gtest_filter='WindowEndTest.*' 2>&1";
  std::string output;
  FILE* run = popen(command.c_str(), "r");
  if (!run) return "cannot start xvfb-run";
  char chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, run)) > 0;) output.append(chunk, got);
  const int status = pclose(run);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : output;
}

class WindowEndTest : public FreshMachine {};

TEST_F(WindowEndTest, OnlyAMessageToTheEndedWindowIsLetGo) {
  if (!std::getenv("WYRMBIT_ON_XVFB")) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
    const std::string failed = RunOnOwnDisplay();
    EXPECT_TRUE(failed.empty()) << failed;
    return;
  }
  // What Xlib's default handler would do, kept to be looked at.
  XSetErrorHandler(RecordError);
  // Stands for SDL's second connection: its requests are ordered with nothing the window does.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window strangers = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(other, strangers);

  std::string error;
  std::unique_ptr<WindowHost> window = WindowHost::Open(WindowOptions{}, error);
  ASSERT_TRUE(window) << error;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window->Window(), &info)) << SDL_GetError();
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  const Window ours = info.info.x11.window;
  window.reset();  // the window and SDL's video end: their connection is closed

  const auto send_wakeup = [&](Window to) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = to;
    message.xclient.format = 8;
    XSendEvent(other, to, False, NoEventMask, &message);
  };
  const struct {
    const char* what;
    Window window;
    bool map = false;  // XMapWindow in place of XSendEvent
    bool passed_on;
  } cases[] = {
      {"a message to the ended window", ours, false, false},
      {"a message to a window that was never ours", strangers, false, true},
      {"another request on the ended window", ours, true, true},
  };
  for (const auto& c : cases) {
    seen.clear();
    if (c.map) {
      XMapWindow(other, c.window);
    } else {
      send_wakeup(c.window);
    }
    XSync(other, False);
    ASSERT_EQ(seen.size(), c.passed_on ? 1u : 0u) << c.what;
    if (c.passed_on) {
      EXPECT_EQ(seen[0].code, BadWindow) << c.what;
      EXPECT_EQ(seen[0].request, c.map ? X_MapWindow : X_SendEvent) << c.what;
      EXPECT_EQ(seen[0].resource, c.window) << c.what;
    }
  }
  XCloseDisplay(other);
}

}  // namespace
}  // namespace host::sdl
