#include "app/data_dir.h"

namespace app {

DataDirectory PrepareDataDirectory(const std::optional<std::filesystem::path>& requested) {
  if (requested) return {*requested, {}};
  return {{}, "no data directory: give one with --data DIR"};
}

}  // namespace app
