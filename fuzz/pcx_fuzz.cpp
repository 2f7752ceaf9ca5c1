// The picture loader on any bytes under a picture's name.
#include "fuzz_support.h"
#include "pc/process.h"
#include "video/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartWithFile("CITY.PCX", data, size);
  try {
    video::LoadPcx("CITY.PCX");
  } catch (const pc::ProcessEnd&) {
    // A short or failed read ends the process with its code, as it should.
  }
  return 0;
}
