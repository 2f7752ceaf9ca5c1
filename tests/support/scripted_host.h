// The one stand-in host of the tests that run the program, or a part of it, in this
// process: it types the keys a test gives it through the host door (so a recorder hears
// them), moves the clock as the door says, counts what it is asked, and runs the test's own
// steps at key waits and after sleeps.
//
//   ScriptedHost keys;
//   keys.Type("1 x");              // one key at each key wait (the default)
//   host::Install(&keys);
//
// A key wait with nothing left to type ends the process with 254, as a finished key
// script does, unless end_when_out_of_keys is false (a test that types in on_wait).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <variant>

#include "host/host.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/process.h"

class ScriptedHost final : public host::Host {
 public:
  struct Break {};
  using Typed = std::variant<pc::keyboard::Key, Break>;

  enum class Typing {
    AtKeyWaits,  // one key (or break) at each key wait that finds the buffer empty
    WhenRoom,    // at every poll and key wait, as many as the buffer has room for
  };

  Typing typing = Typing::AtKeyWaits;
  bool end_when_out_of_keys = true;
  std::deque<Typed> pending;                       // still to type, in order
  std::function<void()> on_wait;                   // at each key wait, before anything is typed
  std::function<void()> after_sleep;               // after each sleep, the clock at its deadline
  std::function<uint64_t(size_t typed)> think_ms;  // the time a key wait takes before key number typed

  int presents = 0;
  int polls = 0;
  int waits = 0;
  size_t typed = 0;             // keys and breaks typed so far
  std::deque<uint64_t> sleeps;  // the deadline of every sleep

  void Type(std::string_view text) {
    for (char c : text) Type(uint8_t(c));
  }
  void Type(uint8_t character) { pending.push_back(pc::keyboard::Key{character, pc::keyboard::ScanCodeOf(character)}); }
  void Type(pc::keyboard::Key key) { pending.push_back(key); }
  void TypeExtended(uint8_t scan) { pending.push_back(pc::keyboard::Key{0, scan}); }
  void TypeBreak() { pending.push_back(Break{}); }

  void Present() override { ++presents; }
  void PollInput() override {
    ++polls;
    if (typing == Typing::WhenRoom) TypeWhileRoom();
  }
  void SleepUntil(uint64_t clock_ms) override {
    sleeps.push_back(clock_ms);
    pc::clock::AdvanceTo(clock_ms);
    if (after_sleep) after_sleep();
  }
  void WaitForInput() override {
    ++waits;
    if (on_wait) on_wait();
    if (KeyOrBreak()) return;
    if (pending.empty()) {
      if (end_when_out_of_keys) pc::Terminate(254, "no more keys");
      return;
    }
    if (think_ms) pc::clock::AdvanceTo(pc::clock::NowMs() + think_ms(typed));
    if (typing == Typing::WhenRoom) {
      TypeWhileRoom();
    } else {
      TypeNext();
    }
  }

 private:
  static bool KeyOrBreak() { return !pc::keyboard::Empty() || pc::keyboard::BreakPending(); }

  void TypeNext() {
    if (const auto* key = std::get_if<pc::keyboard::Key>(&pending.front())) {
      host::TypeKey(*key);
    } else {
      host::TypeBreak();
    }
    pending.pop_front();
    ++typed;
  }
  void TypeWhileRoom() {
    while (!pending.empty() && !pc::keyboard::Full()) TypeNext();
  }
};
