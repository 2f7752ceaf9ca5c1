// The kill test's helper (scripts/kill-test runs it).
//
//   kill_runner play DIR KEYS N   plays the game headless in DIR and SIGKILLs itself just before
//                                 its Nth file call (0: never); prints the number of calls and
//                                 the call numbers at which a file was put in place
//   kill_runner check DIR BEFORE AFTER
//                                 checks every data file of DIR: each scrambled-at-rest file
//                                 whole in BEFORE's form, plain or scrambled; SCORES.DAT the
//                                 table of BEFORE or of AFTER, plain or scrambled; FORMS.DAT
//                                 naming the form each of those is in; the other files as in
//                                 BEFORE. Prints each damaged file; exit 1 if any.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/data_file_names.h"
#include "files/data_forms.h"
#include "files/scrambler.h"
#include "game/main_menu.h"
#include "game/spine.h"
#include "hosts/headless/headless_host.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/process.h"
#include "pc/reset.h"

namespace {

namespace fs = std::filesystem;

unsigned long long calls = 0;
unsigned long long killAt = 0;
std::string replaces;

void Count(pc::dos::Fault call) {
  ++calls;
  if (calls == killAt) ::raise(SIGKILL);
  if (call == pc::dos::Fault::Replace) replaces.append(" ").append(std::to_string(calls));
}

// Read whole by size: istreambuf_iterator trips -Wnull-dereference inside the standard
// library at -O2.
std::string Read(const fs::path& path) {
  std::error_code error;
  std::string bytes(fs::file_size(path, error), '\0');
  if (error) return {};
  std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
  return bytes;
}

std::string Toggled(std::string bytes) {
  files::ToggleBytes(bytes, files::ScrambleKey());
  return bytes;
}

bool KeptScrambled(const std::string& name) {
  for (std::string_view file : game::ScrambledFiles)
    if (file == name) return true;
  return false;
}

int Play(const fs::path& dir, const std::string& keys, unsigned long long n) {
  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  pc::dos::SetCurrentDirectory(dir);
  if (::chdir(dir.c_str()) != 0) return 2;
  host::headless::HeadlessHost host(keys, {});
  host::Install(&host);
  killAt = n;
  pc::dos::WatchCalls(Count);
  int exit = -1;
  try {
    game::RunProgram();
  } catch (const pc::ProcessEnd& end) {
    exit = end.code;
  }
  host::Install(nullptr);
  std::printf("calls %llu exit %d replaces%s\n", calls, exit, replaces.c_str());
  return 0;
}

// The form FORMS.DAT names for the file, as the next start would find it.
files::Form KnownForm(const fs::path& dir, const std::string& name) {
  pc::ResetMachine();
  pc::dos::SetCurrentDirectory(dir);
  files::ResetDataForms();
  files::FileReading reading;
  if (files::LoadDataForms() != 0 || files::ReadFileForms(name, files::ScrambleKey(), 0, reading) != 0) {
    return files::Form::Unknown;
  }
  return files::KnownForm(name, reading);
}

int Check(const fs::path& dir, const fs::path& before, const fs::path& after) {
  int damaged = 0;
  const auto damage = [&](const std::string& name, const char* why) {
    std::printf("damaged: %s: %s\n", name.c_str(), why);
    ++damaged;
  };
  for (const auto& entry : fs::directory_iterator(before)) {
    const std::string name = entry.path().filename().string();
    if (name == files::FormsFileName) continue;  // it changes with the table: see below
    const std::string was = Read(entry.path());
    if (!fs::exists(dir / name)) {
      damage(name, "missing");
      continue;
    }
    const std::string is = Read(dir / name);
    const bool asBefore = is == was || (KeptScrambled(name) && is == Toggled(was));
    if (KeptScrambled(name)) {
      // BEFORE and AFTER hold every file scrambled, as a quit leaves them.
      const std::string table = Read(after / name);
      const bool scrambled = is == was || is == table;
      const bool plain = is == Toggled(was) || is == Toggled(table);
      const files::Form known = KnownForm(dir, name);
      if ((scrambled && known != files::Form::Scrambled) || (plain && known != files::Form::Plain)) {
        damage(name, "FORMS.DAT does not name the form it is in");
      }
    }
    if (name == files::ScoreFileName) {
      const std::string table = Read(after / name);
      if (!asBefore && is != table && is != Toggled(table)) damage(name, "neither the old table nor the new one");
    } else if (!asBefore) {
      damage(name, KeptScrambled(name) ? "neither whole plain nor whole scrambled" : "changed");
    }
  }
  return damaged == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (args.size() == 5 && args[1] == "play") return Play(args[2], args[3], std::stoull(args[4]));
  if (args.size() == 5 && args[1] == "check") return Check(args[2], args[3], args[4]);
  std::fprintf(stderr, "usage: kill_runner play DIR KEYS N | check DIR BEFORE AFTER\n");
  return 64;
}
