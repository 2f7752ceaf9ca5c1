// The DOS file calls, on handles, mapped onto the host's files in one directory (the
// "current directory" of the game, the data directory).
//
// A name is looked up as DOS would: an exact match first, else the one entry whose name
// matches ignoring case (two such entries: the first in sorted order). A created file gets
// the name as given. Names stay inside the current directory: a name with a drive, a
// leading separator or a ".." part is "path not found" (3); "\" and "/" both separate.
//
// Every call returns whether it succeeded. On failure the extended error information
// (function 59h) holds DOS's code (the names in `error` below), class, suggested action and
// locus. Only regular files are opened: a device, a FIFO or a socket under a data file's
// name would block a read or never end one, so it is refused as access denied.
//
// Called by the file layer (files/), the run-time's byte and text files (runtime/), and
// the program around the game for its checks of the data directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace pc::dos {

// DOS's error codes, the only copy of them.
namespace error {
inline constexpr uint16_t InvalidFunction = 1;
inline constexpr uint16_t FileNotFound = 2;
inline constexpr uint16_t PathNotFound = 3;
inline constexpr uint16_t TooManyOpenFiles = 4;
inline constexpr uint16_t AccessDenied = 5;
inline constexpr uint16_t InvalidHandle = 6;
inline constexpr uint16_t InvalidAccessCode = 12;
inline constexpr uint16_t SeekError = 25;
inline constexpr uint16_t WriteFault = 29;  // a full disk is a short write instead: see Write
inline constexpr uint16_t ReadFault = 30;
inline constexpr uint16_t SharingViolation = 32;
inline constexpr uint16_t LockViolation = 33;
inline constexpr uint16_t FileExists = 80;
}  // namespace error

// The DOS code that stands for a host errno value, otherwise when there is none.
uint16_t CodeOfHostError(int host_error, uint16_t otherwise);

struct ExtendedError {
  uint16_t code = 0;
  uint8_t errorClass = 0;
  uint8_t action = 0;
  uint8_t locus = 0;
};
// What function 59h answers: the information of the last failed call.
ExtendedError GetExtendedError();

// Access in the low three bits of the open mode: 0 read, 1 write, 2 read and write.
// Sharing bits (0x10 deny all, ...) are accepted and honoured between our own handles.
inline constexpr uint8_t OpenRead = 0x00;
inline constexpr uint8_t OpenWrite = 0x01;
inline constexpr uint8_t OpenReadWrite = 0x02;
inline constexpr uint8_t DenyAll = 0x10;
inline constexpr uint8_t ReadWriteDenyAll = OpenReadWrite | DenyAll;

enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };

bool Create(std::string_view name, uint16_t attributes, uint16_t& handle);     // 3Ch
bool CreateNew(std::string_view name, uint16_t attributes, uint16_t& handle);  // 5Bh
bool Open(std::string_view name, uint8_t mode, uint16_t& handle);              // 3Dh
bool Close(uint16_t handle);                                                   // 3Eh
bool Read(uint16_t handle, std::span<uint8_t> buffer, uint16_t& count);        // 3Fh
// 40h. A count of 0 makes the file end at the current position. Writing fewer bytes than
// asked (a full disk) is success with the smaller count, as DOS reports it.
bool Write(uint16_t handle, std::span<const uint8_t> buffer, uint16_t& count);
bool Seek(uint16_t handle, SeekFrom from, int32_t offset, uint32_t& position);  // 42h
bool Commit(uint16_t handle);                                                   // 68h
bool Lock(uint16_t handle, uint32_t offset, uint32_t length);                   // 5Ch 00h
bool Unlock(uint16_t handle, uint32_t offset, uint32_t length);                 // 5Ch 01h
bool GetAttributes(std::string_view name, uint16_t& attributes);                // 43h 00h
bool SetAttributes(std::string_view name, uint16_t attributes);                 // 43h 01h
bool GetTimeStamp(uint16_t handle, uint16_t& time, uint16_t& date);             // 57h 00h
bool SetTimeStamp(uint16_t handle, uint16_t time, uint16_t date);               // 57h 01h
// Beyond DOS 2's calls, for replacing a file whole: 56h rename, 41h delete.
bool Rename(std::string_view from, std::string_view to);
bool Delete(std::string_view name);
// Puts from in the place of to in one step (the host's atomic rename), so that to is never
// missing: it is the old file until the new one is wholly there. to need not exist. from's
// bytes reach the disk before the rename and the directory's new entry after it, so that a
// power loss leaves the old file or the new one, never an empty one.
bool Replace(std::string_view from, std::string_view to);

// The host path of a bare name as lookup finds it (empty when not found).
std::filesystem::path Resolve(std::string_view name);

// The directory the calls work in; tests point it at a scratch directory.
void SetCurrentDirectory(const std::filesystem::path& directory);
const std::filesystem::path& CurrentDirectory();

// Limits the bytes that writes may add in all, to act out a full disk (tests only).
void SetDiskSpaceLimit(std::uintmax_t bytes);

// Tests only: the calls a faulty disk or system can fail. InjectFault makes the call of
// that kind after `skip` more of them fail with code, once (Sync: Replace's flush of a file
// or its directory, which fails as a write fault); ResetDos forgets it.
enum class Fault : uint8_t { Open, Create, Read, Write, Close, Seek, Commit, Replace, Sync, Delete, Stat, List, Count };
void InjectFault(Fault call, uint16_t code, unsigned skip = 0);
// Tests only: the host's own call of that kind after `skip` more of them fails once with the
// errno value host_error, so that the code it maps to is the one under test. The kinds with
// a host call: Open (open), Stat (the stat of a name or of its directory), List (reading a
// directory), Replace (rename).
void InjectHostError(Fault call, int host_error, unsigned skip = 0);
// Tests only: called before each of those calls with its kind (the kill test counts them to
// end the process at a chosen one). ResetDos keeps it.
using CallWatcher = void (*)(Fault call);
void WatchCalls(CallWatcher watcher);

// Whether a commit or a replace waits for the bytes to reach the disk (on by default, and
// after ResetDos). A replay that judges a link plays in a scratch copy that is thrown
// away: what it writes need not outlive a power loss.
void SetSyncToDisk(bool on);

// Closes every open handle (the end of the process does this).
void CloseAll();

void ResetDos();

}  // namespace pc::dos
