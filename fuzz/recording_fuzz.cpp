// Recordings as --replay reads them.
#include <string_view>

#include "app/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::recording::ParseRecording(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
