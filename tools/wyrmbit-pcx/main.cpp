// wyrmbit-pcx: the game's pictures to PNG and back. One command a run, chosen by its first
// argument from the table below.
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "commands.h"

namespace pcx_tool {
namespace {

// One row of the table: PrintUsage prints the three strings, and main matches the name and returns
// what run returns as the exit code.
struct Command {
  const char* name;
  const char* arguments;
  const char* summary;
  int (*run)(std::span<char*> args);
};

// CheckArguments and CheckSummary are constants initialised from literals in check.cpp, so they
// are set before this table copies them, whatever the link order.
const auto Commands = std::to_array<Command>({
    {"topng", "IN.PCX OUT.PNG",
     "the picture as the game shows it, 320 x 200, as an indexed PNG with its palette;\n"
     "      a picture scrambled as the game keeps it at rest is read as well", RunToPng},
    {"frompng", "[--plain | --scrambled] IN.PNG OUT.PCX",
     "a 320 x 200 PNG of at most 256 colours as a picture the game loads, in the form\n"
     "      the game keeps it in: WYRMBIT.DAT, MMENU.DAT and QT.DAT scrambled, others plain",
     RunFromPng},
    {"check", CheckArguments, CheckSummary, RunCheck},
});

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: wyrmbit-pcx COMMAND ARGUMENTS\n\ncommands:\n");
  for (const Command& command : Commands) {
    // Only a summary's first line is indented here; later lines must carry their own six spaces in
    // the table.
    std::fprintf(to, "  %s %s\n      %s\n", command.name, command.arguments, command.summary);
  }
  std::fprintf(to,
               "\nThe game keeps 6 bits of each colour value (0 to 63); frompng stores 8-bit values\n"
               "and the game drops their lowest 2 bits.\n"
               "Exit codes: 0 done, 1 refused (the reason on standard error), 64 a bad command line;\n"
               "topng of a file too short for the game gives the game's failure report and code.\n");
}

}  // namespace

int UsageError(std::string_view reason) {
  // A string_view need not end in a null, so the precision, which must be an int, bounds what is
  // printed.
  std::fprintf(stderr, "wyrmbit-pcx: %.*s\n", int(reason.size()), reason.data());
  PrintUsage(stderr);
  return ExitUsage;
}

int Refuse(std::string_view reason) {
  std::fprintf(stderr, "wyrmbit-pcx: %.*s\n", int(reason.size()), reason.data());
  return ExitRefused;
}

}  // namespace pcx_tool

int main(int argc, char** argv) {
  using namespace pcx_tool;
  // With argc 0 the subtraction would turn into a huge length. For "wyrmbit-pcx check A.PCX", argc
  // is 3 and args holds two entries.
  const std::span<char*> args(argv + 1, std::size_t(argc > 0 ? argc - 1 : 0));
  if (args.empty()) return UsageError("no command given");
  const std::string_view first = args[0];
  if (first == "--help" || first == "-h" || first == "help") {
    PrintUsage(stdout);
    return ExitDone;
  }
  for (const Command& command : Commands) {
    // Names match exactly, case included. A command given alone gets an empty span and must reject
    // that itself.
    if (first == command.name) return command.run(args.subspan(1));
  }
  return UsageError("unknown command \"" + std::string(first) + "\"");
}
