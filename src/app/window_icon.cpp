/*
 * Builds one path beside the running program and one under its parent's share directory, and gives
 * the first that is a regular file; a failed look sets the error code rather than throwing.
 */
#include "app/window_icon.h"

#include <array>
#include <system_error>

#include "pc/os_files.h"

namespace app {

std::filesystem::path FindWindowIcon() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path dir = pc::os_files::ExecutableDirectory();
  if (dir.empty()) return {};
  const fs::path icon = fs::path("hicolor") / "64x64" / "apps" / "wyrmbit.png";
  const std::array<fs::path, 2> candidates{dir / "icons" / icon, (dir / ".." / "share" / "icons" / icon).lexically_normal()};
  for (const fs::path& candidate : candidates) {
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

}  // namespace app
