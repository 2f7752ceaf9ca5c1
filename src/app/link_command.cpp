/*
 * Converts between recordings and links on the command line and checks either of them by replay.
 * Both input forms end up as a link::LinkGame: OpenLink undoes base64url, deflate and the compact
 * form in turn, while OpenRecording parses the text. PrintVerdict passes that game to
 * verdict::Verify unless opening it has already produced a refusal. Results go to standard output,
 * and failures to read a file or prepare the data go to standard error.
 */
#include "app/link_command.h"

#include <cstdio>

#include "app/data_dir.h"
#include "app/exit_codes.h"
#include "app/link.h"
#include "app/recording.h"
#include "app/verdict.h"
#include "pc/dos.h"
#include "pc/os_files.h"
#include "pc/whole_files.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A link's compact bytes stay small; a link that would inflate past this is no wyrmbit link.
constexpr size_t LongestCompact = 16u << 20;

std::optional<std::string> ReadText(const fs::path& file) {
  std::string text;
  if (pc::os_files::ReadWholeFile(file, text) != 0) return std::nullopt;
  return text;
}

// Empty when there is no shipped directory or its SCORES.DAT cannot be read. EncodeCompact then
// matches no non-empty table and writes the recording's own in full.
std::vector<uint8_t> ShippedScores() {
  const fs::path shipped = ShippedDataDirectory();
  if (shipped.empty()) return {};
  const std::optional<std::string> text = ReadText(shipped / "SCORES.DAT");
  if (!text) return {};
  return {text->begin(), text->end()};
}

bool IsRecording(std::string_view text) { return text.starts_with("# wyrmbit recording"); }

int Report(std::string_view message, int code) {
  // Flushing first keeps earlier output ahead of the message when both streams go to the same
  // place.
  std::fflush(stdout);
  pc::os_files::WriteToStream(stderr, "wyrmbit: " + std::string(message) + "\n");
  return code;
}

// The link's game, or the refusal of a link that cannot be read.
struct Opened {
  link::LinkGame game;
  std::optional<verdict::Verdict> refused;
};

Opened OpenLink(std::string_view link_text) {
  Opened opened;
  const auto packed = link::FromBase64Url(link::LinkPayload(link_text));
  // Text that is not base64url and a stream that does not inflate within the limit both end as an
  // empty compact, and so share one refusal.
  const auto compact = packed ? link::Inflate(*packed, LongestCompact) : std::nullopt;
  if (!compact) {
    opened.refused = verdict::Refused(ExitDataDiffers, "the link is cut or damaged");
    return opened;
  }
  link::Decoded decoded = link::DecodeCompact(*compact, ShippedScores());
  if (!decoded.error.empty()) opened.refused = verdict::Refused(ExitDataDiffers, decoded.error);
  opened.game = std::move(decoded.game);
  return opened;
}

Opened OpenRecording(std::string_view text) {
  Opened opened;
  const recording::Recording recording = recording::ParseRecording(text);
  if (!recording.error.empty()) {
    opened.refused = verdict::Refused(ExitDataDiffers, "the recording cannot be replayed: " + recording.error);
  }
  opened.game = link::FromRecording(recording, text);
  return opened;
}

}  // namespace

int PrintLink(const fs::path& file) {
  const std::optional<std::string> text = ReadText(file);
  if (!text) return Report("--link " + file.string() + ": cannot be read", ExitNoRecording);
  const recording::Recording recording = recording::ParseRecording(*text);
  if (!recording.error.empty()) return Report("--link " + file.string() + ": " + recording.error, ExitDataDiffers);
  const std::vector<uint8_t> compact = link::EncodeCompact(link::FromRecording(recording, *text), ShippedScores());
  pc::os_files::WriteToStream(stdout, std::string(WYRMBIT_SITE) + std::string(link::FragmentPrefix) +
                                          link::Base64Url(link::Deflate(compact)) + "\n");
  return 0;
}

int PrintVerdict(std::string_view what, const std::optional<fs::path>& data) {
  Opened opened;
  // An argument holding "#g=" is taken as the link itself; anything else is a path. Link text
  // without that prefix is therefore accepted from inside a file, but not directly as the
  // argument.
  if (what.find(link::FragmentPrefix) != std::string_view::npos) {
    opened = OpenLink(what);
  } else {
    const std::optional<std::string> text = ReadText(pc::os_files::PathOf(what));
    if (!text) return Report("--verify " + std::string(what) + ": cannot be read", ExitNoRecording);
    opened = IsRecording(*text) ? OpenRecording(*text) : OpenLink(*text);
  }
  verdict::Verdict verdict;
  if (opened.refused) {
    // A refusal is still a verdict: it is printed on standard output with its own code, and no
    // data directory is prepared for it.
    verdict = *opened.refused;
  } else {
    const DataDirectory directory = PrepareDataDirectory(data);
    if (!directory.error.empty()) return Report(directory.error, directory.failure_code);
    verdict = verdict::Verify(opened.game, {fs::absolute(directory.path), ShippedDataDirectory(), WYRMBIT_VERSION});
  }
  pc::os_files::WriteToStream(stdout, verdict::Line(verdict) + "\n");
  return verdict.code;
}

}  // namespace app
