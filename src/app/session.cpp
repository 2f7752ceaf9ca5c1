/*
 * Builds a game session step by step, then plays it. The steps pass their results on through the
 * Session alone: each returns nothing to let the next one run, or a Refusal that Prepare hands
 * straight back. Their order matters, because later steps read what earlier ones stored, or work
 * in the directory that was entered midway. Play then needs the host that a successful Prepare
 * leaves behind.
 */
#include "app/session.h"

#include <chrono>
#include <utility>

#include "app/comforts.h"
#include "app/end_screen.h"
#include "app/exit_codes.h"
#include "app/play_program.h"
#include "pc/clock.h"
#include "pc/dos.h"
#include "pc/os_files.h"
#include "pc/reset.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using Step = std::optional<Refusal>;

// With neither a recording nor a text in the policy, session.replay stays empty, and the later
// steps take that to mean an ordinary session. If both are given, the text wins.
Step ReadReplay(Session& session, const SessionPolicy& policy) {
  if (policy.recording) session.replay = policy.recording;
  if (!policy.replay) return std::nullopt;
  session.replay = recording::ParseRecording(*policy.replay);
  if (!session.replay->error.empty()) return Refusal{ExitDataDiffers, policy.replay_name + ": " + session.replay->error};
  return std::nullopt;
}

Step FillPlayerDirectory(Session& session, const SessionPolicy& policy) {
  const DataDirectory data = policy.player_directory();
  // An error without a code of its own, failure_code 0, still ends with a nonzero exit code.
  if (!data.error.empty()) return Refusal{data.failure_code != 0 ? data.failure_code : ExitNoDataDirectory, data.error};
  // The game runs inside the data directory: the path must keep its meaning there.
  session.player_data = fs::absolute(data.path);
  // Holds for an ordinary session; MakeReplayCopy points play_data at the copy for a replay.
  session.play_data = session.player_data;
  for (const std::string& warning : data.warnings) policy.warn(warning);
  return std::nullopt;
}

Step ChooseComforts(Session& session, const SessionPolicy& policy) {
  if (policy.comforts) session.settings = policy.comforts(session.player_data);
  return std::nullopt;
}

// A replay plays in a copy, so the player's own scores are never touched.
Step MakeReplayCopy(Session& session, const SessionPolicy& policy) {
  if (!session.replay) return std::nullopt;
  std::string error;
  session.scratch.emplace(policy.replay_data.value_or(session.player_data), session.replay->header, error);
  // The refused scratch object stays in the session and goes when the session does.
  if (!error.empty()) return Refusal{ExitCannotCreate, policy.replay_name + ": " + error};
  session.play_data = session.scratch->Path();
  return std::nullopt;
}

// Sets both pc::dos's directory and the process's own, so a relative path opened after this step
// resolves inside play_data.
Step EnterDataDirectory(const Session& session) {
  pc::ResetMachine();
  pc::dos::SetCurrentDirectory(session.play_data);
  if (std::error_code error; fs::current_path(session.play_data, error), error) {
    return Refusal{ExitNoDataDirectory, pc::os_files::Utf8Of(session.play_data) + ": cannot enter the data directory"};
  }
  return std::nullopt;
}

// A replay plays only with the data it was recorded with, from its own seed.
Step ChooseSeed(Session& session, const SessionPolicy& policy) {
  if (session.replay) {
    const recording::Header& header = session.replay->header;
    // CheckDataFiles reads pc::dos's current directory, so this must follow EnterDataDirectory.
    const std::string difference = recording::CompareFiles(header.files, recording::CheckDataFiles());
    if (!difference.empty()) return Refusal{ExitDataDiffers, policy.replay_name + ": " + difference + "; not replayed"};
    const std::string warning = recording::VersionWarning(header, WYRMBIT_VERSION);
    if (!warning.empty()) policy.warn(policy.replay_name + ": " + warning);
    session.seed = header.seed;
  } else {
    // Brings any value into one day: 86,400,005 becomes 5. A recorded seed is used as it stands.
    session.seed = policy.seed() % pc::clock::MsPerDay;
  }
  pc::clock::SetStartTimeOfDayMs(session.seed);
  return std::nullopt;
}

// A replay plays under the house rules it was recorded with, whatever the player's are now;
// the recorder names them.
Step ApplyHouseRules(Session& session, const SessionPolicy&) {
  // Must precede StartRecorder, whose DescribeStart reads scores::Rules for the header.
  scores::Rules = session.replay ? session.replay->header.house_rules : HouseRulesOf(session.settings);
  return std::nullopt;
}

Step StartRecorder(Session& session, const SessionPolicy& policy) {
  if (!policy.record) return std::nullopt;
  std::string error;
  // Taken before the game runs, while SCORES.DAT is still as the session found it.
  recording::Header header = recording::DescribeStart(WYRMBIT_VERSION, session.seed);
  header.day = policy.day;
  session.recorder = recording::Recorder::Start(*policy.record, header, error);
  if (session.recorder) return std::nullopt;
  if (policy.record_asked) return Refusal{ExitCannotCreate, "--record " + error};
  policy.warn("this session is not recorded: " + error);
  return std::nullopt;
}

Step OpenHost(Session& session, const SessionPolicy& policy) {
  // Stands when open_host returns null without filling in a refusal.
  Refusal refusal{ExitSoftware, "no host"};
  session.host = policy.open_host(session, refusal);
  if (!session.host) return refusal;
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> Prepare(Session& session, const SessionPolicy& policy) {
  for (const auto& step : {ReadReplay, FillPlayerDirectory, ChooseComforts, MakeReplayCopy}) {
    if (Step refused = step(session, policy)) return refused;
  }
  // Called apart from the loops because it takes no policy, so its type does not fit their lists.
  if (Step refused = EnterDataDirectory(session)) return refused;
  for (const auto& step : {ChooseSeed, ApplyHouseRules, StartRecorder, OpenHost}) {
    if (Step refused = step(session, policy)) return refused;
  }
  return std::nullopt;
}

Ending Play(Session& session) {
  host::Install(session.host.get());
  OfferGameView();
  // Watching starts here since the ResetMachine in Prepare would have dropped the listener, and
  // before PlayProgram so that the first key is caught.
  if (session.recorder) session.recorder->Watch();
  const auto started = std::chrono::steady_clock::now();
  const GameEnd end = PlayProgram();
  Ending ending{end.exit_code, end.internal_error ? "wyrmbit: " + end.message : end.message, DescribeEnd(end.exit_code),
                0};
  // Only an end with code 0 and no message of its own gets the picture report.
  if (ending.exit_code == 0 && ending.message.empty()) ending.message = UnloadedPictureReport();
  // Real time from the steady clock, cut to whole milliseconds, not the game's clock.
  ending.real_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  if (session.recorder) session.recorder->Finish(ending.exit_code);
  return ending;
}

}  // namespace app
