/*
 * Plays a parsed key script against the virtual clock. Every call the game makes on the host first
 * checks for a stop request, which ends the process. A sleep types the keys due by its end before
 * it moves the clock, while a key wait moves the clock to the next event and types afterwards.
 * Both check the optional time limit before they move the clock.
 */
#include "hosts/headless/headless_host.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/process.h"

namespace host::headless {
namespace {

// Runs as an argument of the delegating constructor, so a bad script throws before any member is
// built.
script::ParsedScript ParseOrThrow(std::string_view script) {
  script::ParsedScript parsed = script::ParseKeyScript(script);
  if (!parsed.error.empty()) throw std::invalid_argument("key script: " + parsed.error);
  return parsed;
}

}  // namespace

HeadlessHost::HeadlessHost(script::ParsedScript script, HeadlessOptions options)
    : feed_(std::move(script)), options_(options) {}

HeadlessHost::HeadlessHost(std::string_view script, HeadlessOptions options)
    : HeadlessHost(ParseOrThrow(script), options) {}

void HeadlessHost::CheckStop() const {
  if (host::StopRequested()) pc::Terminate(host::ExitStopped, "stopped by a signal");
}

void HeadlessHost::EndAtLimit() {
  // What was due by the limit still happens, so a run cut short shows the same state as a
  // longer run at that moment.
  feed_.DeliverUpTo(*options_.max_ms);
  pc::clock::AdvanceTo(*options_.max_ms);
  pc::Terminate(host::ExitInputEnded, "the clock passed the --max-ms limit of " + std::to_string(*options_.max_ms) + " ms");
}

void HeadlessHost::Present() { CheckStop(); }

void HeadlessHost::PollInput() {
  CheckStop();
  feed_.DeliverUpTo(pc::clock::NowMs());
}

void HeadlessHost::SleepUntil(uint64_t clock_ms) {
  CheckStop();
  // The limit itself is still allowed: with max_ms 1000 a sleep to 1000 goes through and one to
  // 1001 ends the run here. EndAtLimit does not return.
  if (options_.max_ms && clock_ms > *options_.max_ms) EndAtLimit();
  feed_.DeliverUpTo(clock_ms);
  pc::clock::AdvanceTo(clock_ms);
}

void HeadlessHost::WaitForInput() {
  CheckStop();
  feed_.DeliverUpTo(pc::clock::NowMs());
  // A waiting key or break already satisfies the wait, so the clock stays where it is.
  if (!pc::keyboard::Empty() || pc::keyboard::BreakPending()) return;
  const uint64_t next_ms = feed_.NextAt().value_or(feed_.EndMs());
  if (options_.max_ms && next_ms > *options_.max_ms) EndAtLimit();
  pc::clock::AdvanceTo(next_ms);
  if (feed_.Done()) pc::Terminate(host::ExitInputEnded, "key script ended");
  feed_.TypeAtKeyWait(next_ms);
}

ScopedHeadlessHost::ScopedHeadlessHost(std::string_view script, HeadlessOptions options)
    : host_(script, options) {
  // Reached only once host_ is built, so a script that throws leaves the installed host as it was.
  host::Install(&host_);
}

ScopedHeadlessHost::~ScopedHeadlessHost() { host::Install(nullptr); }

}  // namespace host::headless
