/*
 * Turns failures into ends of the process, through pc::RunError for a console or file step and
 * pc::Terminate for the rest. DosFailureCode reads the error DOS recorded last, so it has to be
 * called before another DOS call can replace that error. DataFileFailure only builds its line,
 * which lets a caller gather several for StopWithReport.
 */
#include "runtime/stop.h"

#include <string>
#include <utility>

#include "pc/dos.h"
#include "pc/process.h"
#include "runtime/services.h"

namespace runtime {
namespace {

std::string Reason(uint16_t code) {
  using namespace pc::dos::error;
  switch (code) {
    case failure::DiskFull: return "no room left on the disk";
    case AccessDenied: return "access denied (a read-only file or directory, or not a regular file)";
    case FileNotFound: return "file not found";
    case PathNotFound: return "path not found";
    case TooManyOpenFiles: return "too many open files";
    case WriteFault: return "write fault";
    case ReadFault: return "read fault";
    case SharingViolation:
    case LockViolation: return "the file is in use";
    // The number is not lost for other codes, since DataFileFailure appends it to the reason.
    default: return "failed";
  }
}

}  // namespace

void StopProgram(uint8_t code) { pc::Terminate(code); }

void StopWithFailure(uint16_t code, uint16_t location, std::string message) {
  pc::RunError(code, FailureSegment, location, std::move(message));
}

std::string DataFileFailure(uint16_t code, std::string_view fileName, std::string_view step) {
  // An absolute fileName replaces the current directory in this join instead of being added to it.
  const std::string path = (pc::dos::CurrentDirectory() / std::string(fileName)).string();
  // The program's one form of message, "wyrmbit: WHAT: WHY", printed as it stands.
  return "wyrmbit: " + path + ": " + std::string(step) + ": " + Reason(code) + " (DOS error " + std::to_string(code) + ")";
}

void StopForDataFile(uint16_t code, std::string_view fileName, std::string_view step) {
  pc::Terminate(code, DataFileFailure(code, fileName, step));
}

void StopWithReport(uint16_t code, std::string report) { pc::Terminate(code, std::move(report)); }

uint16_t DosFailureCode(uint16_t fallback) {
  const uint16_t code = pc::dos::GetExtendedError().code;
  return code != 0 ? code : fallback;
}

}  // namespace runtime
