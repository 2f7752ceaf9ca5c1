// How the game ended, in the program's words, told from its exit code and what it left on
// the screen: the window's end screen and the page's notice both say these. Asked once,
// after the game has ended (app/session.cpp), or when a session is refused.
#pragma once

#include <string>

#include "host/host.h"

namespace app {

// The short words of a title bar: "ended: File error!", "ended with code 106".
host::EndScreen DescribeEnd(int exit_code);

// One sentence for the player about what the code means: "The disk is full (error 101)."
std::string ExplainEnd(int exit_code);

}  // namespace app
