// The words of the window's end screen: how the game ended, told from its exit code and
// what it left on the screen. main asks once, after the game has ended.
#pragma once

#include "host/host.h"

namespace app {

host::EndScreen DescribeEnd(int exit_code);

}  // namespace app
