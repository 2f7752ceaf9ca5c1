// The commands of wyrmbit-pcx. Each takes the arguments after its name and returns the
// exit code: 0 done, 1 refused (the reason is on standard error), 64 a bad command line;
// a picture that stops the game with an input/output failure gives that failure's code.
#pragma once

#include <span>
#include <string_view>

namespace pcx_tool {

inline constexpr int ExitDone = 0;
inline constexpr int ExitRefused = 1;
inline constexpr int ExitUsage = 64;

int RunToPng(std::span<char*> args);
int RunFromPng(std::span<char*> args);
// check.cpp defines these three: the command, and its line of the usage.
int RunCheck(std::span<char*> args);
extern const char* const CheckArguments;  // e.g. "FILE.PCX..."
extern const char* const CheckSummary;

// Writes "wyrmbit-pcx: " and the reason to standard error, and then the usage.
int UsageError(std::string_view reason);
// Writes "wyrmbit-pcx: " and the reason to standard error.
int Refuse(std::string_view reason);

}  // namespace pcx_tool
