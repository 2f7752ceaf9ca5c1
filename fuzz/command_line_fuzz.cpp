// The command line: the input is the arguments, each ended by a zero byte.
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"wyrmbit"};
  std::string arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg.push_back(char(data[i]));
    }
  }
  if (!arg.empty()) args.push_back(arg);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  try {
    app::ParseCommandLine(int(args.size()), argv.data());
  } catch (const app::UsageError&) {
    // A bad command line is refused with a reason, as it should be.
  }
  return 0;
}
