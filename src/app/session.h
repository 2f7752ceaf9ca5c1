// One session of the game, as the desktop's program (app/main.cpp) and the page's
// (app/web/main.cpp) both run it: the player's directory, a replay's scratch copy, the data
// directory entered, the seed, the recorder, the game played to its end. What differs
// between the programs is their SessionPolicy; a step that refuses ends the session with its
// exit code before the game starts.
//
// A new step of every session (a link's verdict, a check of the data) is one more function
// called from Prepare, with what it needs to know in the policy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/data_dir.h"
#include "app/recording.h"
#include "host/comforts/comforts.h"
#include "host/host.h"

namespace app {

// Why a session ends before its game starts: the exit code and one line that says why.
struct Refusal {
  int exit_code = 0;
  std::string message;
};

// What a session gathers before the game starts. The members are destroyed in reverse:
// the host first, then the recorder, and the replay's scratch copy last, once nothing
// plays in it.
struct Session {
  std::optional<recording::Recording> replay;
  std::filesystem::path player_data;  // the player's data directory, or the one asked for
  std::filesystem::path play_data;    // where the game runs: player_data, or the replay's copy
  std::optional<recording::ReplayDirectory> scratch;
  uint32_t seed = 0;
  std::unique_ptr<recording::Recorder> recorder;
  host::comforts::Settings settings;  // the player's comforts and house rules
  std::unique_ptr<host::Host> host;
};

// The policy's functions never wait for the page: the browser build leaves the standard
// library (std::function's call with it) out of Asyncify, so no wait can unwind through them.
struct SessionPolicy {
  // The player's directory, found, made and filled from the shipped data; or why not.
  std::function<DataDirectory()> player_directory;
  // A recording to replay (its text), and how messages name it ("--replay FILE").
  std::optional<std::string> replay;
  std::string replay_name = "the recording";
  // Or a replay given already read (a link's game), which the text above then is not.
  std::optional<recording::Recording> recording;
  // The directory a replay's scratch copy is made of, when not the player's (a link of the
  // shipped scenes plays in them, also for a player who has added scenes).
  std::optional<std::filesystem::path> replay_data;
  // The time of day at the start, in ms after midnight, when no recording gives it.
  std::function<uint32_t()> seed;
  // Where the session is recorded, if anywhere. A recording the player asked for refuses the
  // session when it cannot be started; one kept for every session only warns.
  std::optional<std::filesystem::path> record;
  bool record_asked = true;
  // A game of the day (days since 1970-01-01), which the recording names.
  std::optional<int32_t> day;
  // Said when something is amiss and the session goes on (an older recording, say).
  std::function<void(const std::string&)> warn;
  // The player's comforts and house rules for this session, from the player's directory
  // (given); none, the original way to play, without it.
  std::function<host::comforts::Settings(const std::filesystem::path&)> comforts;
  // The host, given the session so far (its replay's keys are taken by the host that types
  // them); null, with a refusal, when it cannot be opened.
  std::function<std::unique_ptr<host::Host>(Session&, Refusal&)> open_host;
};

// Every step up to the game's start, in order; the first refusal ends the session.
std::optional<Refusal> Prepare(Session& session, const SessionPolicy& policy);

// How a game ended: its exit code, the message to print (the game's or a host's, or the
// internal error's), the words an end screen says, and how long it ran.
struct Ending {
  int exit_code = 0;
  std::string message;
  host::EndScreen words;
  int64_t real_ms = 0;
};

// Plays the game on the session's host to its end; the recording ends with it. The host
// stays installed, so that the program can still show or dump the last screen.
Ending Play(Session& session);

}  // namespace app
