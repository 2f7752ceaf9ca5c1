// What the runtime's own services share: the break check of the key waits and the console
// output, the locations that a failure report names, the failure numbers and the DOS code
// of a failed call (which the scrambler reports too).
#pragma once

#include <cstdint>

namespace runtime {

// Ctrl-Break seen by a key wait or a console write: "^C" and a line end, then the end of
// the process with 255 through the exit chain.
void StopOnBreak();

// Every failure report names segment FailureSegment and, as its offset, the code of the
// service that failed, so a report says where it came from and repeats from run to run.
inline constexpr uint16_t FailureSegment = 0x0001;

namespace location {
inline constexpr uint16_t ReadConsoleInteger = 0x0101;

inline constexpr uint16_t OpenTextFile = 0x0201;
inline constexpr uint16_t CreateTextFile = 0x0202;
inline constexpr uint16_t ReadTextLine = 0x0203;
inline constexpr uint16_t WriteTextLine = 0x0204;
inline constexpr uint16_t WriteIntegerLine = 0x0205;
inline constexpr uint16_t CloseTextFile = 0x0206;

inline constexpr uint16_t ByteFileSize = 0x0301;
inline constexpr uint16_t SeekByteFile = 0x0302;
inline constexpr uint16_t ReadBytesUpTo = 0x0303;
inline constexpr uint16_t ReadBytesExactly = 0x0304;
inline constexpr uint16_t ByteFileAtEnd = 0x0305;
inline constexpr uint16_t CloseByteFile = 0x0306;

inline constexpr uint16_t ReplaceFile = 0x0401;
}  // namespace location

// Failure numbers of our own, beside DOS's error codes (the scrambler reports a full disk
// with DiskFull too).
namespace failure {
inline constexpr uint16_t ShortRead = 100;
inline constexpr uint16_t DiskFull = 101;
inline constexpr uint16_t FileNotOpen = 103;
inline constexpr uint16_t NotOpenForInput = 104;
inline constexpr uint16_t NotOpenForOutput = 105;
inline constexpr uint16_t BadNumber = 106;
}  // namespace failure

// DOS's code for the call that just failed. A failed call always leaves one; should it
// leave 0, fallback stands in, so a failure never ends the process as a success.
uint16_t DosFailureCode(uint16_t fallback);

}  // namespace runtime
