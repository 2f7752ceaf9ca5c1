/*
 * Turns the error number the directory lock returns into an outcome, with a one-line reason for
 * all but success, so that the caller can play, warn or refuse.
 */
#include "app/data_lock.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "pc/dos.h"

namespace app {

DataLock::Outcome DataLock::Fail(const std::string& what, int cause, std::string& error) {
  // Set before the message, which quotes it; Claim later reads it through FailureCode().
  failure_code_ = pc::dos::CodeOfHostError(cause, pc::dos::error::AccessDenied);
  error = what + ": " + std::strerror(cause) + " (DOS error " + std::to_string(failure_code_) + ")";
  return Outcome::Failed;
}

DataLock::Outcome DataLock::Take(const std::filesystem::path& directory, std::string& error) {
  const std::string name = pc::os_files::Utf8Of(directory);
  // Zero leaves error untouched, so the outcome, not the text, tells success.
  switch (const int cause = lock_.Take(directory, LockFileName)) {
    case 0: return Outcome::Taken;
    case EWOULDBLOCK:
      error = name + ": another game plays in this data directory; one at a time keeps every score";
      return Outcome::InUse;
    // Only Fail sets failure_code_, so it stays as it was here.
    case ENOLCK:
      error = name + ": cannot be locked (" + std::strerror(cause) +
              "): the game plays, but a second game started here meanwhile could lose a score";
      return Outcome::Unlocked;
    default: return Fail(name + ": cannot be opened to lock it", cause, error);
  }
}

}  // namespace app
