// What the file tests share: the machine started afresh (support/fresh_machine.h) with a
// scratch directory as the current directory, and the run-time set-up's heap policy in place.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "runtime/setup.h"
#include "support/fresh_machine.h"
#include "support/scratch_dir.h"

namespace files_test {

class FilesTest : public FreshMachine {
 protected:
  void SetUp() override {
    FreshMachine::SetUp();
    runtime::InitRuntimeSetup();
    pc::dos::SetCurrentDirectory(dir.path());
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir dir;
};

}  // namespace files_test
