// Writes the manual page from its template: @SYNOPSIS@ and @OPTIONS@ become the sections made
// from the command line's table of options, @VERSION@ the version. The build runs it, so the
// page and --help cannot drift apart.
//   wyrmbit-manual TEMPLATE OUT VERSION
#include <cstdio>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "pc/whole_files.h"

namespace {

void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& with) {
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + with.size())) {
    text.replace(at, placeholder.size(), with);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: wyrmbit-manual TEMPLATE OUT VERSION\n");
    return 64;
  }
  std::string page;
  if (pc::os_files::ReadWholeFile(argv[1], page) != 0) {
    std::fprintf(stderr, "wyrmbit-manual: %s: cannot be read\n", argv[1]);
    return 1;
  }
  // Each placeholder stands on a line of its own; the sections end with their own line end.
  ReplaceAll(page, "@SYNOPSIS@\n", app::ManualSynopsis());
  ReplaceAll(page, "@OPTIONS@\n", app::ManualOptions());
  ReplaceAll(page, "@VERSION@", argv[3]);
  if (pc::os_files::WriteWholeFile(argv[2], page) != 0) {
    std::fprintf(stderr, "wyrmbit-manual: %s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
