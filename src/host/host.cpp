#include "host/host.h"

#include <atomic>
#include <utility>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/process.h"

namespace host {
namespace {

std::atomic<bool> stop_requested{false};
std::atomic<void (*)()> stop_waker{nullptr};

// With no host there is nothing to show and no one to type: time passes at once, and a
// wait for a key can never end.
class NullHost final : public Host {
 public:
  void Present() override {}
  void PollInput() override {}
  void SleepUntil(uint64_t clock_ms) override { pc::clock::AdvanceTo(clock_ms); }
  void WaitForInput() override { pc::Terminate(ExitInputEnded, "no input: no host is installed"); }
};

NullHost null_host;
Host* current = &null_host;
InputListener listener;

}  // namespace

bool TypeKey(pc::keyboard::Key key) {
  if (!pc::keyboard::Push(key)) return false;
  if (listener.key_entered) listener.key_entered(key, pc::clock::NowMs());
  return true;
}

void TypeBreak() {
  pc::keyboard::RaiseBreak();
  if (listener.break_raised) listener.break_raised(pc::clock::NowMs());
}

void SetInputListener(InputListener new_listener) { listener = std::move(new_listener); }

void Host::ShowEndScreen(const EndScreen&) {}

void RequestStop() {
  stop_requested.store(true, std::memory_order_relaxed);
  if (void (*waker)() = stop_waker.load()) waker();
}

void SetStopWaker(void (*waker)()) { stop_waker.store(waker); }
bool StopRequested() { return stop_requested.load(std::memory_order_relaxed); }

void Install(Host* host) { current = host ? host : &null_host; }
Host& Current() { return *current; }

}  // namespace host
