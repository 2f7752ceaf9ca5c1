// Every exit code of the process, named once: the program returns them, the README's table
// lists them. The game's own (0, the DOS error codes, 100, 101, 106, 203) and the hosts'
// (254, 255) come through pc::ProcessEnd and are passed on as they are; the rest are the
// program's.
#pragma once

#include "host/host.h"
#include "pc/heap.h"
#include "runtime/services.h"

namespace app {

// The game's, and the platform's under it.
inline constexpr int ExitShortRead = runtime::failure::ShortRead;  // 100: a read that got fewer bytes
inline constexpr int ExitDiskFull = runtime::failure::DiskFull;    // 101
inline constexpr int ExitBadNumber = runtime::failure::BadNumber;  // 106: a typed number that is none
inline constexpr int ExitHeapOverflow = pc::HeapOverflowError;  // 203
// The hosts'.
inline constexpr int ExitInputEnded = host::ExitInputEnded;  // 254: headless, the key script or --max-ms ended
inline constexpr int ExitStopped = host::ExitStopped;        // 255: Ctrl-Break, the window closed, a signal
// The program's.
inline constexpr int ExitNoWindow = 1;         // the window cannot be opened, or the build has none
inline constexpr int ExitNoDataDirectory = 2;  // the data directory cannot be made, filled or entered
inline constexpr int ExitUsage = 64;
inline constexpr int ExitDataDiffers = 65;  // a recording that is malformed, or made with other data
inline constexpr int ExitNoRecording = 66;  // a recording that cannot be read
inline constexpr int ExitSoftware = 70;     // an internal error
inline constexpr int ExitCannotCreate = 73;  // a recording or the replay's scratch copy cannot be made
inline constexpr int ExitDumpFailed = 74;   // also: the recording could not be written to its end
inline constexpr int ExitDataInUse = 75;    // another game plays in the data directory

}  // namespace app
