// wyrmbit-scramble-data DIR FILE...
//
// Scrambles the named files of a freshly written data directory with the game's own
// scrambler and key, so that the build ships them as the game leaves them when it quits,
// and writes FORMS.DAT beside them first, so that even the first start knows their forms.
#include <cstdio>
#include <filesystem>

#include "files/data_forms.h"
#include "files/scrambler.h"
#include "pc/dos.h"
#include "pc/process.h"
#include "pc/reset.h"
#include "runtime/setup.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wyrmbit-scramble-data DIR FILE...\n");
    return 64;
  }
  try {
    pc::ResetMachine();
    runtime::InitRuntimeSetup();
    pc::dos::SetCurrentDirectory(std::filesystem::path(argv[1]));
    for (int i = 2; i < argc; ++i) {
      files::FileReading plain;
      if (files::ReadFileForms(argv[i], files::ScrambleKey(), 0, plain) != 0) {
        std::fprintf(stderr, "wyrmbit-scramble-data: cannot read %s in %s\n", argv[i], argv[1]);
        return 1;
      }
      files::KnowPlainForm(argv[i], plain.asIs);
    }
    if (files::SaveDataForms() != 0) {
      std::fprintf(stderr, "wyrmbit-scramble-data: cannot write FORMS.DAT in %s\n", argv[1]);
      return 1;
    }
    for (int i = 2; i < argc; ++i) {
      if (!files::ScrambleFile(argv[i], files::ScrambleKey())) {
        std::fprintf(stderr, "wyrmbit-scramble-data: cannot scramble %s in %s\n", argv[i], argv[1]);
        return 1;
      }
    }
  } catch (const pc::ProcessEnd& end) {
    std::fprintf(stderr, "wyrmbit-scramble-data: stopped with code %d %s\n", end.code, end.message.c_str());
    return 1;
  }
  return 0;
}
