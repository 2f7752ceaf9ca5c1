// The window's icon, as the build draws it and an install puts it: main looks for it once,
// before it opens the window.
#pragma once

#include <filesystem>

namespace app {

// icons/hicolor/64x64/apps/wyrmbit.png beside the program (the build tree), else in
// ../share/icons (an install, any prefix); empty when neither is there.
std::filesystem::path FindWindowIcon();

}  // namespace app
