// The one fixture of the tests that run the program, or any part of it, in this process:
// each test starts with the PC just switched on, every module of the game afresh, the null
// host, and the console's mirror on standard output off (a test that looks at the mirror
// turns it on); and it leaves them so for the next. A fixture adds what each of its cases
// needs in Prepare; a test of many cases starts each with StartCaseAfresh.
#pragma once

#include <gtest/gtest.h>

#include "game/spine.h"
#include "host/host.h"
#include "pc/console.h"
#include "pc/reset.h"

class FreshMachine : public ::testing::Test {
 public:
  // Also for a test that starts the program a second time, as a new process would.
  static void StartAfresh() {
    host::Install(nullptr);
    pc::ResetMachine();
    game::ResetGame();
    pc::console::SetEchoToStdout(false);
  }

 protected:
  // What the fixture sets up on the fresh machine: a host installed, a directory entered.
  virtual void Prepare() {}
  void StartCaseAfresh() {
    StartAfresh();
    Prepare();
  }

  void SetUp() override { StartCaseAfresh(); }
  void TearDown() override { StartAfresh(); }
};
