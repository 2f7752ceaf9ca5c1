// The exit code with which body ended the process, or -1 when it returned.
#pragma once

#include <functional>

#include "pc/process.h"

inline int ExitCode(const std::function<void()>& body) {
  try {
    body();
  } catch (const pc::ProcessEnd& end) {
    return end.code;
  }
  return -1;
}
