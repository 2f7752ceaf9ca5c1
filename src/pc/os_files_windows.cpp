// The file calls on Windows: wide-character calls throughout, so that every name is the
// player's own spelling whatever the ANSI code page.
#include <windows.h>
#include <shlobj.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "pc/os_files.h"

namespace pc::os_files {
namespace fs = std::filesystem;
namespace {

HANDLE Native(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }
HANDLE Native(const File& file) { return Native(file.native()); }

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY: return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: return EINVAL;
    default: return EIO;
  }
}

int LastErrno() { return ErrnoOf(GetLastError()); }

// A read or write at a position of its own, as pread and pwrite do.
OVERLAPPED At(std::uint64_t position) {
  OVERLAPPED at{};
  at.Offset = DWORD(position & 0xFFFFFFFFu);
  at.OffsetHigh = DWORD(position >> 32);
  return at;
}

std::int64_t UnixSeconds(FILETIME time) {
  const std::uint64_t ticks = (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return std::int64_t(ticks / 10000000ULL) - 11644473600LL;
}

FILETIME FileTimeOf(std::int64_t seconds) {
  const std::uint64_t ticks = std::uint64_t(seconds + 11644473600LL) * 10000000ULL;
  return FILETIME{DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
}

void Fill(const BY_HANDLE_FILE_INFORMATION& st, Info& info) {
  info.device = st.dwVolumeSerialNumber;
  info.inode = (std::uint64_t(st.nFileIndexHigh) << 32) | st.nFileIndexLow;
  info.directory = (st.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.regular = !info.directory && (st.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  info.writable = (st.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  info.size = (std::uint64_t(st.nFileSizeHigh) << 32) | st.nFileSizeLow;
  info.modified_s = UnixSeconds(st.ftLastWriteTime);
}

// Others may read, write and delete (rename over) what the game has open: the game itself
// judges DOS's sharing between its own handles.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

int File::Close() {
  if (native_ == -1) return 0;
  return CloseHandle(Native(std::exchange(native_, -1))) ? 0 : LastErrno();
}

int Open(const fs::path& path, Access access, Creation creation, File& file) {
  const DWORD desired = access == Access::Read    ? GENERIC_READ
                        : access == Access::Write ? GENERIC_WRITE
                                                  : GENERIC_READ | GENERIC_WRITE;
  const DWORD disposition = creation == Creation::New        ? CREATE_NEW
                            : creation == Creation::Truncate ? TRUNCATE_EXISTING
                            : creation == Creation::Anew     ? CREATE_ALWAYS
                                                             : OPEN_EXISTING;
  HANDLE handle = CreateFileW(path.c_str(), desired, ShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  file = File(reinterpret_cast<std::intptr_t>(handle));
  return 0;
}

int Stat(const fs::path& path, Info& info) {
  // Backup semantics opens a directory too; no access asked, so nothing is held up.
  HANDLE handle = CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  const File opened(reinterpret_cast<std::intptr_t>(handle));
  return Stat(opened, info);
}

// The entry itself: a link (a reparse point) is opened as it is and is no regular file.
int LinkStat(const fs::path& path, Info& info) {
  HANDLE handle = CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  const File opened(reinterpret_cast<std::intptr_t>(handle));
  const int error = Stat(opened, info);
  if (error == 0 && (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) info.regular = false;
  return error;
}

int Stat(const File& file, Info& info) {
  BY_HANDLE_FILE_INFORMATION st{};
  if (!GetFileInformationByHandle(Native(file), &st)) return LastErrno();
  Fill(st, info);
  if (info.regular && GetFileType(Native(file)) != FILE_TYPE_DISK) info.regular = false;
  return 0;
}

int ReadAt(const File& file, std::span<std::uint8_t> buffer, std::uint64_t offset, std::size_t& done) {
  done = 0;
  while (done < buffer.size()) {
    OVERLAPPED at = At(offset + done);
    DWORD got = 0;
    if (!ReadFile(Native(file), buffer.data() + done, DWORD(buffer.size() - done), &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return LastErrno();
    }
    if (got == 0) break;
    done += got;
  }
  return 0;
}

int WriteAt(const File& file, std::span<const std::uint8_t> buffer, std::uint64_t offset, std::size_t& done) {
  done = 0;
  while (done < buffer.size()) {
    OVERLAPPED at = At(offset + done);
    DWORD put = 0;
    if (!WriteFile(Native(file), buffer.data() + done, DWORD(buffer.size() - done), &put, &at)) return LastErrno();
    if (put == 0) return ENOSPC;
    done += put;
  }
  return 0;
}

int Truncate(const File& file, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = LONGLONG(size);
  return SetFileInformationByHandle(Native(file), FileEndOfFileInfo, &end, sizeof end) ? 0 : LastErrno();
}

int Flush(const File& file) {
  if (FlushFileBuffers(Native(file))) return 0;
  // A handle without write access has nothing of its own to flush.
  const DWORD error = GetLastError();
  return error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE ? 0 : ErrnoOf(error);
}

int FlushPath(const fs::path& path) {
  File file;
  if (const int error = Open(path, Access::ReadWrite, Creation::Existing, file); error != 0) return error;
  return Flush(file);
}

// Windows flushes a directory's entries with the rename itself (MOVEFILE_WRITE_THROUGH).
int FlushDirectory(const fs::path&) { return 0; }

int SetReadOnly(const fs::path& path, bool read_only) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastErrno();
  const DWORD wanted = read_only ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
  return SetFileAttributesW(path.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted) ? 0 : LastErrno();
}

int SetReadOnly(const File& file) {
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(Native(file), FileBasicInfo, &basic, sizeof basic)) return LastErrno();
  basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
  return SetFileInformationByHandle(Native(file), FileBasicInfo, &basic, sizeof basic) ? 0 : LastErrno();
}

int SetModified(const File& file, std::int64_t seconds) {
  const FILETIME time = FileTimeOf(seconds);
  return SetFileTime(Native(file), nullptr, nullptr, &time) ? 0 : LastErrno();
}

int Rename(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : LastErrno();
}

// Without MOVEFILE_REPLACE_EXISTING the move fails when to exists.
int TakeFreeName(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : LastErrno();
}

int Remove(const fs::path& path) { return DeleteFileW(path.c_str()) ? 0 : LastErrno(); }

int MakeUniqueDirectory(const fs::path& parent, std::string_view prefix, fs::path& made) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        parent / PathOf(std::string(prefix) + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(GetTickCount64() % 100000) + "-" + std::to_string(attempt));
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      made = candidate;
      return 0;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return LastErrno();
  }
  return EEXIST;
}

bool LocalTime(std::time_t seconds, std::tm& local) { return localtime_s(&local, &seconds) == 0; }

unsigned ProcessId() { return unsigned(GetCurrentProcessId()); }

void DirectoryLock::Release() {
  if (native_ != -1) CloseHandle(Native(native_));
  native_ = -1;
}

// The directory opened for adding files while sharing that right with no one: a second
// game's same open fails with a sharing violation, while the game's own files, readers of
// the directory (Explorer) and the system are not held up. The system closes the handle of
// a process that was killed.
void SetLockCallsForTests(LockCall, LockCall) {}

int DirectoryLock::Take(const fs::path& directory, std::string_view) {
  Release();
  HANDLE handle = CreateFileW(directory.c_str(), FILE_LIST_DIRECTORY | FILE_ADD_FILE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION ? EWOULDBLOCK : ErrnoOf(error);
  }
  native_ = reinterpret_cast<std::intptr_t>(handle);
  // Backup semantics opens a file too; only a directory is one to play in.
  BY_HANDLE_FILE_INFORMATION st{};
  if (!GetFileInformationByHandle(handle, &st) || (st.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    Release();
    return ENOTDIR;
  }
  return 0;
}

fs::path StoredName(const fs::path& path) {
  WIN32_FIND_DATAW entry{};
  HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return path;
  FindClose(search);
  return path.parent_path() / entry.cFileName;
}

fs::path ExecutableDirectory() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (size == 0) return {};
    if (size < name.size()) return fs::path(std::wstring(name.data(), size)).parent_path();
    name.resize(name.size() * 2);
  }
}

// %APPDATA%\wyrmbit (where SDL's pref path puts it); or, when portable.txt stands beside
// the program, the folder wyrmbit-data beside it, so that the whole game lives on a stick.
// An absolute APPDATA counts first, as it does for the system's own programs.
std::string PlayerDirectory(fs::path& directory) {
  const fs::path beside = ExecutableDirectory();
  std::error_code error;
  if (!beside.empty() && fs::is_regular_file(beside / "portable.txt", error)) {
    directory = beside / "wyrmbit-data";
    return {};
  }
  if (const wchar_t* appdata = _wgetenv(L"APPDATA"); appdata != nullptr && fs::path(appdata).is_absolute()) {
    directory = fs::path(appdata) / "wyrmbit";
    return {};
  }
  PWSTR roaming = nullptr;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &roaming) != S_OK) {
    CoTaskMemFree(roaming);
    return "the folder for application data (%APPDATA%) cannot be found: give a data directory with --data DIR";
  }
  directory = fs::path(roaming) / "wyrmbit";
  CoTaskMemFree(roaming);
  return {};
}

}  // namespace pc::os_files
