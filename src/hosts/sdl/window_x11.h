// The window's end under X. SDL wakes its event waits by sending the window a message on a
// second connection to the X server, from inside the wait whenever an event comes in (the
// key that ends the end screen is one); the window is destroyed on the first connection.
// The server keeps the order of requests only within one connection, so now and then the
// destruction comes first, and Xlib's default handler ends the process with 1 for the
// message's BadWindow. That second connection is SDL's own: nothing the program can reach
// could wait for the message or order it before the destruction. So this one error, a
// message sent to a window of ours that has ended, is let go; every other error goes to the
// handler there was before.
#pragma once

#include <SDL.h>

namespace host::sdl {

// Before SDL's video starts, so that SDL's own handler passes errors on to this one (and
// puts it back when the video stops).
void GuardWindowEnd();
// Just before the window is destroyed.
void WindowEnds(SDL_Window* window);

}  // namespace host::sdl
