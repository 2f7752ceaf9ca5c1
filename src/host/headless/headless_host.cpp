/*
 * Plays a key script against the game with no display and no real waiting. A sleep or key wait
 * moves pc's clock straight to its end, and script events enter the keyboard as their times are
 * passed. Polls, sleeps and key waits share one cursor, next_, which only moves forward.
 */
#include "host/headless/headless_host.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/process.h"

namespace host::headless {
namespace {

ParsedScript ParseOrThrow(std::string_view script) {
  ParsedScript parsed = ParseKeyScript(script);
  if (!parsed.error.empty()) throw std::invalid_argument("key script: " + parsed.error);
  return parsed;
}

}  // namespace

HeadlessHost::HeadlessHost(ParsedScript script, HeadlessOptions options)
    : events_(std::move(script.events)), end_ms_(script.end_ms), options_(options) {}

HeadlessHost::HeadlessHost(std::string_view script, HeadlessOptions options)
    : HeadlessHost(ParseOrThrow(script), options) {}

void HeadlessHost::CheckStop() const {
  if (host::StopRequested()) pc::Terminate(255, "stopped by a signal");
}

// Needs next_ < events_.size(). False means a key found the buffer full: it stays next in line,
// and a break behind it waits too, so the script's order holds.
bool HeadlessHost::DeliverNext() {
  const ScriptEvent& event = events_[next_];
  if (event.kind == ScriptEvent::Kind::Key && pc::keyboard::Full()) return false;
  // A key that waited for room enters now; the clock never goes back to its script time.
  pc::clock::AdvanceTo(event.at_ms);
  if (event.kind == ScriptEvent::Kind::Break) {
    pc::keyboard::RaiseBreak();
  } else {
    pc::keyboard::Push(event.key);
  }
  ++next_;
  return true;
}

void HeadlessHost::DeliverUpTo(uint64_t clock_ms) {
  while (next_ < events_.size() && events_[next_].at_ms <= clock_ms && DeliverNext()) {
  }
}

void HeadlessHost::EndAtLimit() {
  // What was due by the limit still happens, so a run cut short shows the same state as a
  // longer run at that moment.
  DeliverUpTo(*options_.max_ms);
  pc::clock::AdvanceTo(*options_.max_ms);
  pc::Terminate(254, "the clock passed the --max-ms limit of " + std::to_string(*options_.max_ms) + " ms");
}

void HeadlessHost::Present() { CheckStop(); }

void HeadlessHost::PollInput() {
  CheckStop();
  DeliverUpTo(pc::clock::NowMs());
}

void HeadlessHost::SleepUntil(uint64_t clock_ms) {
  CheckStop();
  // The limit itself is allowed: with 1000, a sleep to 1000 runs through and one to 1001 ends at
  // 1000.
  if (options_.max_ms && clock_ms > *options_.max_ms) EndAtLimit();
  DeliverUpTo(clock_ms);
  pc::clock::AdvanceTo(clock_ms);
}

void HeadlessHost::WaitForInput() {
  CheckStop();
  DeliverUpTo(pc::clock::NowMs());
  if (!pc::keyboard::Empty() || pc::keyboard::BreakPending()) return;
  // The wait jumps to the next event: at 200 ms with a key due at 350, the clock goes to 350 and
  // the key enters. With no events left it lasts until end_ms_.
  const uint64_t next_ms = next_ < events_.size() ? events_[next_].at_ms : end_ms_;
  if (options_.max_ms && next_ms > *options_.max_ms) EndAtLimit();
  if (next_ == events_.size()) {
    pc::clock::AdvanceTo(next_ms);
    pc::Terminate(254, "key script ended");
  }
  pc::clock::AdvanceTo(next_ms);
  DeliverUpTo(next_ms);
}

ScopedHeadlessHost::ScopedHeadlessHost(std::string_view script, HeadlessOptions options)
    : host_(script, options) {
  host::Install(&host_);
}

// Puts the null host back before host_ is destroyed, as Install keeps only the pointer.
ScopedHeadlessHost::~ScopedHeadlessHost() { host::Install(nullptr); }

}  // namespace host::headless
