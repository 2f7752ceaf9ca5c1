#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "app/os_program.h"

namespace app::os_program {
namespace {

void (*stopping)() = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD) {
  if (stopping != nullptr) stopping();
  return TRUE;
}

std::string Utf8OfWide(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.resize(size_t(size - 1));
  return utf8;
}

// A standard handle counts when it leads somewhere: a file or pipe it was started with.
bool Redirected(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8OfWide(words[i]));
  LocalFree(words);
  return arguments;
}

void InstallStopHandlers(void (*stop)()) {
  stopping = stop;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void UseParentConsole() {
  // Lines end in LF alone, as on Linux: scripts and tests read the same bytes from both.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const bool out = Redirected(STD_OUTPUT_HANDLE);
  const bool err = Redirected(STD_ERROR_HANDLE);
  if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // What was redirected stays so; the rest goes to the console of the command prompt.
  if (!out) std::freopen("CONOUT$", "wb", stdout);
  if (!err) std::freopen("CONOUT$", "wb", stderr);
  SetConsoleOutputCP(CP_UTF8);
}

bool HasTerminal() { return GetConsoleWindow() != nullptr; }

}  // namespace app::os_program
