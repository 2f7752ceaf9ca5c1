// Key scripts as --keys and --keys-file give them.
#include <string_view>

#include "host/script/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::script::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
