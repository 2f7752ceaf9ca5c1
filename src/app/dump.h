// The dump of the machine's state at the end of a run: video.bin, dac.bin, text.txt,
// screen.png, state.json and the SCORES.DAT the run left. main writes it with --dump, once
// the game has ended, however it ended.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// Empty on success, else a one-line reason.
std::string WriteDump(const std::filesystem::path& dir, int exit_code);

}  // namespace app
