/*
 * Runs the game and turns a plain return, a ProcessEnd or a standard exception into a GameEnd, so
 * that the caller can finish the run.
 */
#include "app/play_program.h"

#include <exception>

#include "app/exit_codes.h"
#include "game/spine.h"
#include "pc/dos.h"
#include "pc/process.h"

namespace app {

GameEnd PlayProgram() {
  try {
    game::RunProgram();
  } catch (const pc::ProcessEnd& end) {
    return {end.code, end.message, false};
  } catch (const std::exception& failure) {
    pc::dos::CloseAll();
    return {ExitSoftware, std::string("internal error: ") + failure.what(), true};
  }
  return {};
}

}  // namespace app
