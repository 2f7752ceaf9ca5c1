// The one door from the stand-in PC to the real world. pc/ calls down through it; a host
// (the window, headless, the browser's) implements it, and the session installs it once,
// as the game starts (app/session.cpp).
//
// Time is pc::clock's. A host never moves the clock backwards and moves it only in
// SleepUntil (to the deadline) and WaitForInput (by the time waited).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "pc/keyboard.h"

namespace host {

// How the game ended, in the words of an end screen.
struct EndScreen {
  std::string words;   // "ended: File error!", "ended with code 106"
  bool brief = false;  // the orderly quit's credits: shown a few seconds, not until a key
};

class Host {
 public:
  virtual ~Host() = default;

  // The display state may have changed: show it. Called at every wait (each frame's delay,
  // each key wait); a host may skip frames it cannot show.
  virtual void Present() = 0;

  // Moves input that has arrived into pc's keyboard buffer (and raises a break for
  // Ctrl-Break). Never blocks. Called when the game polls the keyboard.
  virtual void PollInput() = 0;

  // Called by pc::clock::Delay: returns once the game's time clock_ms has come, then the
  // clock stands at clock_ms. Input arriving meanwhile goes into the buffer.
  virtual void SleepUntil(uint64_t clock_ms) = 0;

  // Called when the game waits for a key and the buffer is empty: blocks until a key is in
  // the buffer or a break is raised, advancing pc's clock by the time waited.
  virtual void WaitForInput() = 0;

  // Called by the program, not by pc/, once the game has ended and the end has been
  // reported on the terminal: a host that shows the game may keep its last screen until the
  // player is done with it. By default it returns at once.
  virtual void ShowEndScreen(const EndScreen& end);
};

// Keys and Ctrl-Break enter the PC only here: hosts (and the script feed) call these as a
// key arrives. TypeKey puts the key in the keyboard buffer, stamped with pc::clock's time;
// false when the buffer is full and the key is lost, as the PC lost it. TypeBreak raises
// the break.
bool TypeKey(pc::keyboard::Key key);
void TypeBreak();

// Whoever listens to what comes in at the door (the recorder): told of each key that
// entered the buffer and each break, with the clock at that moment. One listener at a
// time; an empty one stops listening. pc::ResetMachine forgets it.
struct InputListener {
  std::function<void(pc::keyboard::Key key, uint64_t clock_ms)> key_entered;
  std::function<void(uint64_t clock_ms)> break_raised;
};
void SetInputListener(InputListener listener);

// A request from outside to end the process (SIGINT, SIGTERM): safe to call from a signal
// handler. Hosts look at it in each of their calls and then end the process with 255.
void RequestStop();
bool StopRequested();
// A host whose waits a signal does not end sets a waker: RequestStop calls it, in the signal
// handler, so it must be async-signal-safe. Null: none.
void SetStopWaker(void (*waker)());

// The host in use. Until one is installed, a null host runs: no display, no input, time
// passes at once (so WaitForInput with no input ends the process with code 254).
void Install(Host* host);
Host& Current();

}  // namespace host
