// DOS's file calls over the host's files. A handle is an index into the process's table
// of 20; 0 to 4 are DOS's standard devices, so files get 5 to 19. Each open file keeps
// its own position (reads and writes go through pread and pwrite at it), its access and
// sharing mode, and the regions it has locked, so that sharing and locks are judged
// between our handles as SHARE judges them between a program's handles.
#include "pc/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "pc/cp437.h"

namespace pc::dos {
namespace fs = std::filesystem;
namespace {

constexpr uint16_t FirstFileHandle = 5;
constexpr uint16_t HandleLimit = 20;

constexpr uint16_t AttrReadOnly = 0x01;
constexpr uint16_t AttrVolume = 0x08;
constexpr uint16_t AttrDirectory = 0x10;
constexpr uint16_t AttrArchive = 0x20;

using namespace error;

// Class, suggested action and locus as DOS gives them with each code.
ExtendedError Describe(uint16_t code) {
  switch (code) {
    case FileNotFound:
    case PathNotFound: return {code, 8, 3, 2};        // not found; ask the user; disk
    case TooManyOpenFiles: return {code, 1, 4, 1};    // out of resource; abort
    case AccessDenied: return {code, 3, 3, 2};        // authorisation; ask the user; disk
    case InvalidHandle:
    case InvalidAccessCode:
    case InvalidFunction: return {code, 7, 4, 1};     // the program's error; abort
    case WriteFault:
    case ReadFault: return {code, 11, 4, 2};          // media; abort; disk
    case SharingViolation:
    case LockViolation: return {code, 10, 2, 2};      // locked; retry later; disk
    case FileExists: return {code, 12, 3, 2};         // already exists; ask the user; disk
    default: return {code, 13, 4, 1};                 // unknown
  }
}

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Close() {
    const int result = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_ = -1;
};

struct Region {
  uint32_t offset = 0;
  uint32_t length = 0;
  bool Overlaps(uint32_t other_offset, uint32_t other_length) const {
    const uint64_t end = uint64_t(offset) + length;
    const uint64_t other_end = uint64_t(other_offset) + other_length;
    return offset < other_end && other_offset < end;
  }
};

struct OpenFile {
  UniqueFd fd;
  dev_t device = 0;
  ino_t inode = 0;
  uint8_t access = OpenRead;  // 0 read, 1 write, 2 both
  uint8_t sharing = 0;        // 0 compatibility, 1 deny all, 2 deny write, 3 deny read, 4 deny none
  uint32_t position = 0;
  std::vector<Region> locks;
};

std::array<std::optional<OpenFile>, HandleLimit> handles;
ExtendedError last_error;
fs::path current_directory;
bool current_directory_set = false;
std::optional<std::uintmax_t> space_left;
bool sync_to_disk = true;

struct PendingFault {
  uint16_t code = 0;
  unsigned skip = 0;
};
std::array<std::optional<PendingFault>, size_t(Fault::Count)> faults;

CallWatcher watcher = nullptr;

// True when a fault was injected for this call and its turn has come.
bool Injected(Fault call, uint16_t& code) {
  if (watcher != nullptr) watcher(call);
  auto& pending = faults[size_t(call)];
  if (!pending) return false;
  if (pending->skip > 0) {
    --pending->skip;
    return false;
  }
  code = pending->code;
  pending.reset();
  return true;
}

bool Fail(uint16_t code) {
  last_error = Describe(code);
  return false;
}

uint16_t CodeOfErrno(int host_error, uint16_t otherwise) {
  switch (host_error) {
    case ENOENT: return FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return AccessDenied;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case EEXIST: return FileExists;
    default: return otherwise;
  }
}

OpenFile* Find(uint16_t handle) {
  if (handle < FirstFileHandle || handle >= HandleLimit || !handles[handle]) return nullptr;
  return &*handles[handle];
}

std::optional<uint16_t> FreeHandle() {
  for (uint16_t h = FirstFileHandle; h < HandleLimit; ++h)
    if (!handles[h]) return h;
  return std::nullopt;
}

bool CaseInsensitiveEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A name split into its parts, each in the host's spelling (UTF-8). Empty when the name
// would leave the current directory or is not a name at all.
std::optional<std::vector<std::string>> Parts(std::string_view name) {
  // DOS reads a name up to its terminating zero.
  name = name.substr(0, name.find('\0'));
  if (name.empty() || name.find(':') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = name.find_first_of("\\/", start);
    const std::string_view part = name.substr(start, end == std::string_view::npos ? name.npos : end - start);
    if (part.empty() || part == "..") return std::nullopt;
    for (char c : part)
      if (uint8_t(c) < 0x20) return std::nullopt;
    if (part != ".") parts.push_back(Cp437ToUtf8(part));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

// One entry of a directory as DOS finds it: the exact name, else the first in sorted
// order of the names equal to it ignoring case. A directory that cannot be read is a
// failure, not a missing name: taking it for missing would make a second file beside the
// one that is there.
bool LookUp(const fs::path& directory, const std::string& part, std::optional<fs::path>& found) {
  found.reset();
  std::error_code ec;
  const fs::path exact = directory / part;
  const fs::file_type type = fs::symlink_status(exact, ec).type();
  if (type != fs::file_type::not_found && !ec) {
    found = exact;
    return true;
  }
  if (ec && ec.value() != ENOENT) return Fail(CodeOfErrno(ec.value(), PathNotFound));
  std::optional<std::string> best;
  fs::directory_iterator it(directory, ec);
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (CaseInsensitiveEqual(entry, part) && (!best || entry < *best)) best = entry;
  }
  if (ec) return Fail(CodeOfErrno(ec.value(), PathNotFound));
  if (best) found = directory / *best;
  return true;
}

struct Located {
  fs::path path;    // the entry found, or where a new one would be made
  bool exists = false;
};

// Finds a name: every part but the last must be a directory that exists (else 3); the
// last may be missing, and then path is the name as given in its directory.
bool Locate(std::string_view name, Located& located) {
  const auto parts = Parts(name);
  if (!parts) return Fail(PathNotFound);
  fs::path directory = CurrentDirectory();
  std::optional<fs::path> found;
  for (size_t i = 0; i + 1 < parts->size(); ++i) {
    if (!LookUp(directory, (*parts)[i], found)) return false;
    std::error_code ec;
    if (!found || !fs::is_directory(*found, ec)) return Fail(PathNotFound);
    directory = *found;
  }
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) return Fail(PathNotFound);
  if (!LookUp(directory, parts->back(), found)) return false;
  if (found) {
    located = {*found, true};
  } else {
    located = {directory / parts->back(), false};
  }
  return true;
}

// DOS's sharing rules between an open file and a new open of the same file. The
// compatibility mode is treated as deny none among our own handles.
bool SharingAllows(const OpenFile& open, uint8_t access, uint8_t sharing) {
  auto denies_read = [](uint8_t s) { return s == 1 || s == 3; };
  auto denies_write = [](uint8_t s) { return s == 1 || s == 2; };
  auto reads = [](uint8_t a) { return a == OpenRead || a == OpenReadWrite; };
  auto writes = [](uint8_t a) { return a == OpenWrite || a == OpenReadWrite; };
  if (denies_read(open.sharing) && reads(access)) return false;
  if (denies_write(open.sharing) && writes(access)) return false;
  if (denies_read(sharing) && reads(open.access)) return false;
  if (denies_write(sharing) && writes(open.access)) return false;
  return true;
}

bool SharingAllowsAll(const struct stat& info, uint8_t access, uint8_t sharing) {
  for (const auto& open : handles)
    if (open && open->device == info.st_dev && open->inode == info.st_ino && !SharingAllows(*open, access, sharing))
      return false;
  return true;
}

bool OpenByThisProcess(const struct stat& info) {
  for (const auto& open : handles)
    if (open && open->device == info.st_dev && open->inode == info.st_ino) return true;
  return false;
}

bool Writable(const struct stat& info) { return (info.st_mode & S_IWUSR) != 0; }

// Opens a host file into a free handle. flags are the host's; the checks of access,
// sharing and the handle count come first, so a failure leaves nothing open.
bool OpenInto(const fs::path& path, int flags, mode_t create_mode, uint8_t access, uint8_t sharing,
              uint16_t& handle) {
  const auto free_handle = FreeHandle();
  if (!free_handle) return Fail(TooManyOpenFiles);
  // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
  UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, create_mode));
  if (!fd.valid()) return Fail(CodeOfErrno(errno, AccessDenied));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Fail(CodeOfErrno(errno, AccessDenied));
  if (!S_ISREG(info.st_mode)) return Fail(AccessDenied);
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return Fail(AccessDenied);
  OpenFile file;
  file.fd = std::move(fd);
  file.device = info.st_dev;
  file.inode = info.st_ino;
  file.access = access;
  file.sharing = sharing;
  handles[*free_handle] = std::move(file);
  handle = *free_handle;
  return true;
}

bool CreateFile(std::string_view name, uint16_t attributes, bool must_be_new, uint16_t& handle) {
  if (uint16_t code = 0; Injected(Fault::Create, code)) return Fail(code);
  if (attributes & (AttrVolume | AttrDirectory)) return Fail(AccessDenied);
  Located located;
  if (!Locate(name, located)) return false;
  if (located.exists) {
    if (must_be_new) return Fail(FileExists);
    struct stat info {};
    if (::stat(located.path.c_str(), &info) != 0) return Fail(CodeOfErrno(errno, AccessDenied));
    if (!S_ISREG(info.st_mode) || !Writable(info)) return Fail(AccessDenied);
    if (!SharingAllowsAll(info, OpenReadWrite, 0)) return Fail(SharingViolation);
  }
  // O_EXCL on a new name: if something appeared meanwhile, the call fails rather than
  // taking over a file it did not look at.
  const int flags = O_RDWR | O_CREAT | (located.exists ? O_TRUNC : O_EXCL);
  if (!OpenInto(located.path, flags, 0666, OpenReadWrite, 0, handle)) return false;
  // A read-only attribute binds the file, not the handle just made.
  if (attributes & AttrReadOnly) ::fchmod(handles[handle]->fd.get(), 0444);
  return true;
}

}  // namespace

ExtendedError GetExtendedError() { return last_error; }

bool Create(std::string_view name, uint16_t attributes, uint16_t& handle) {
  return CreateFile(name, attributes, false, handle);
}

bool CreateNew(std::string_view name, uint16_t attributes, uint16_t& handle) {
  return CreateFile(name, attributes, true, handle);
}

bool Open(std::string_view name, uint8_t mode, uint16_t& handle) {
  if (uint16_t code = 0; Injected(Fault::Open, code)) return Fail(code);
  const uint8_t access = mode & 0x07;
  const uint8_t sharing = (mode >> 4) & 0x07;
  if (access > OpenReadWrite || sharing > 4) return Fail(InvalidAccessCode);
  Located located;
  if (!Locate(name, located)) return false;
  if (!located.exists) return Fail(FileNotFound);
  struct stat info {};
  if (::stat(located.path.c_str(), &info) != 0) return Fail(CodeOfErrno(errno, FileNotFound));
  if (!S_ISREG(info.st_mode)) return Fail(AccessDenied);
  // The read-only attribute is the owner's write permission; it binds even where the
  // host would let the process write anyway (as root).
  if (access != OpenRead && !Writable(info)) return Fail(AccessDenied);
  if (!SharingAllowsAll(info, access, sharing)) return Fail(SharingViolation);
  const int flags = access == OpenRead ? O_RDONLY : access == OpenWrite ? O_WRONLY : O_RDWR;
  return OpenInto(located.path, flags, 0, access, sharing, handle);
}

bool Close(uint16_t handle) {
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  const int result = file->fd.Close();
  handles[handle].reset();
  if (uint16_t code = 0; Injected(Fault::Close, code)) return Fail(code);
  // The handle is gone either way; a close that failed lost data on the way.
  if (result != 0) return Fail(WriteFault);
  return true;
}

bool Read(uint16_t handle, std::span<uint8_t> buffer, uint16_t& count) {
  count = 0;
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  if (file->access == OpenWrite) return Fail(AccessDenied);
  if (uint16_t code = 0; Injected(Fault::Read, code)) return Fail(code);
  const size_t wanted = std::min<size_t>(buffer.size(), 0xFFFF);
  size_t done = 0;
  while (done < wanted) {
    const ssize_t n = ::pread(file->fd.get(), buffer.data() + done, wanted - done, off_t(file->position) + off_t(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done == 0) return Fail(ReadFault);
      break;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  file->position += uint32_t(done);
  count = uint16_t(done);
  return true;
}

bool Write(uint16_t handle, std::span<const uint8_t> buffer, uint16_t& count) {
  count = 0;
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  if (file->access == OpenRead) return Fail(AccessDenied);
  if (uint16_t code = 0; Injected(Fault::Write, code)) return Fail(code);
  struct stat info {};
  if (::fstat(file->fd.get(), &info) != 0) return Fail(WriteFault);
  const uint64_t size = uint64_t(info.st_size);
  const uint64_t position = file->position;
  if (buffer.empty()) {
    if (::ftruncate(file->fd.get(), off_t(position)) != 0) return Fail(CodeOfErrno(errno, WriteFault));
    if (position > size && space_left) *space_left -= std::min<std::uintmax_t>(*space_left, position - size);
    return true;
  }
  size_t wanted = std::min<size_t>(buffer.size(), 0xFFFF);
  if (space_left) {
    // The bytes this write would add to the file, the gap before a position past the
    // end included; what does not fit is not written, as on a full disk.
    const uint64_t end = position + wanted;
    const uint64_t growth = end > size ? end - size : 0;
    if (growth > *space_left) wanted -= size_t(std::min<uint64_t>(wanted, growth - *space_left));
  }
  size_t done = 0;
  while (done < wanted) {
    const ssize_t n = ::pwrite(file->fd.get(), buffer.data() + done, wanted - done, off_t(position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == ENOSPC || errno == EFBIG || done > 0) break;  // a full disk: fewer bytes
      return Fail(WriteFault);
    }
    if (n == 0) break;
    done += size_t(n);
  }
  if (space_left && position + done > size) {
    *space_left -= std::min<std::uintmax_t>(*space_left, position + done - size);
  }
  file->position += uint32_t(done);
  count = uint16_t(done);
  return true;
}

bool Seek(uint16_t handle, SeekFrom from, int32_t offset, uint32_t& position) {
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  if (uint16_t code = 0; Injected(Fault::Seek, code)) return Fail(code);
  uint32_t base = 0;
  switch (from) {
    case SeekFrom::Start: base = 0; break;
    case SeekFrom::Current: base = file->position; break;
    case SeekFrom::End: {
      struct stat info {};
      if (::fstat(file->fd.get(), &info) != 0) return Fail(ReadFault);
      base = uint32_t(info.st_size);
      break;
    }
    default: return Fail(InvalidFunction);
  }
  // DOS keeps the position as 32 unsigned bits: a seek before the start wraps, and reads
  // from there find nothing.
  file->position = base + uint32_t(offset);
  position = file->position;
  return true;
}

bool Commit(uint16_t handle) {
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  if (uint16_t code = 0; Injected(Fault::Commit, code)) return Fail(code);
  if (sync_to_disk && ::fsync(file->fd.get()) != 0 && errno != EINVAL) return Fail(WriteFault);
  return true;
}

bool Lock(uint16_t handle, uint32_t offset, uint32_t length) {
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  // A region may not overlap one already locked, through this handle or another.
  for (const auto& open : handles) {
    if (!open || open->device != file->device || open->inode != file->inode) continue;
    for (const Region& region : open->locks)
      if (region.Overlaps(offset, length)) return Fail(LockViolation);
  }
  file->locks.push_back(Region{offset, length});
  return true;
}

bool Unlock(uint16_t handle, uint32_t offset, uint32_t length) {
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  // Only a region exactly as it was locked can be unlocked.
  const auto it = std::find_if(file->locks.begin(), file->locks.end(), [&](const Region& region) {
    return region.offset == offset && region.length == length;
  });
  if (it == file->locks.end()) return Fail(LockViolation);
  file->locks.erase(it);
  return true;
}

bool GetAttributes(std::string_view name, uint16_t& attributes) {
  Located located;
  if (!Locate(name, located)) return false;
  if (!located.exists) return Fail(FileNotFound);
  struct stat info {};
  if (::stat(located.path.c_str(), &info) != 0) return Fail(CodeOfErrno(errno, FileNotFound));
  if (S_ISDIR(info.st_mode)) {
    attributes = AttrDirectory;
  } else {
    attributes = uint16_t(AttrArchive | (Writable(info) ? 0 : AttrReadOnly));
  }
  return true;
}

bool SetAttributes(std::string_view name, uint16_t attributes) {
  Located located;
  if (!Locate(name, located)) return false;
  if (!located.exists) return Fail(FileNotFound);
  struct stat info {};
  if (::stat(located.path.c_str(), &info) != 0) return Fail(CodeOfErrno(errno, FileNotFound));
  if (S_ISDIR(info.st_mode) || (attributes & (AttrVolume | AttrDirectory))) return Fail(AccessDenied);
  // Only the read-only bit has a counterpart here; hidden, system and archive are
  // accepted and not kept.
  mode_t mode = info.st_mode & 07777;
  mode = (attributes & AttrReadOnly) ? mode_t(mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : mode_t(mode | S_IWUSR);
  if (::chmod(located.path.c_str(), mode) != 0) return Fail(CodeOfErrno(errno, AccessDenied));
  return true;
}

bool GetTimeStamp(uint16_t handle, uint16_t& time, uint16_t& date) {
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  struct stat info {};
  if (::fstat(file->fd.get(), &info) != 0) return Fail(ReadFault);
  std::tm local{};
  const std::time_t seconds = info.st_mtime;
  if (!::localtime_r(&seconds, &local)) return Fail(ReadFault);
  // DOS counts years from 1980 in 7 bits.
  if (local.tm_year < 80) {
    local = std::tm{};
    local.tm_year = 80, local.tm_mon = 0, local.tm_mday = 1;
  } else if (local.tm_year > 80 + 127) {
    local.tm_year = 80 + 127, local.tm_mon = 11, local.tm_mday = 31;
    local.tm_hour = 23, local.tm_min = 59, local.tm_sec = 58;
  }
  time = uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = uint16_t(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  return true;
}

bool SetTimeStamp(uint16_t handle, uint16_t time, uint16_t date) {
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  std::tm local{};
  local.tm_year = 80 + (date >> 9);
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == std::time_t(-1)) return Fail(AccessDenied);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  if (::futimens(file->fd.get(), times) != 0) return Fail(CodeOfErrno(errno, AccessDenied));
  return true;
}

bool Rename(std::string_view from, std::string_view to) {
  Located source;
  if (!Locate(from, source)) return false;
  if (!source.exists) return Fail(FileNotFound);
  Located target;
  if (!Locate(to, target)) return false;
  std::error_code ec;
  // A name that differs only in case finds the source itself; that is a rename in place.
  if (target.exists && !fs::equivalent(source.path, target.path, ec)) return Fail(AccessDenied);
  if (target.exists) {
    const auto parts = Parts(to);
    target.path = target.path.parent_path() / parts->back();
  }
  fs::rename(source.path, target.path, ec);
  if (ec) return Fail(CodeOfErrno(ec.value(), AccessDenied));
  return true;
}

// Flushes a file's bytes to the disk, by its path: the file's handles are closed by now.
bool SyncPath(const fs::path& path, int flags) {
  if (uint16_t ignored = 0; Injected(Fault::Sync, ignored)) return false;
  if (!sync_to_disk) return true;
  UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return false;
  // A file system that cannot sync (EINVAL) keeps nothing back to lose.
  return ::fsync(fd.get()) == 0 || errno == EINVAL;
}

bool Replace(std::string_view from, std::string_view to) {
  if (uint16_t code = 0; Injected(Fault::Replace, code)) return Fail(code);
  Located source;
  if (!Locate(from, source)) return false;
  if (!source.exists) return Fail(FileNotFound);
  Located target;
  if (!Locate(to, target)) return false;
  if (target.exists) {
    struct stat info {};
    if (::stat(target.path.c_str(), &info) != 0) return Fail(CodeOfErrno(errno, FileNotFound));
    // The entry found ignoring case is the one replaced, so no second spelling appears.
    if (S_ISDIR(info.st_mode) || !Writable(info) || OpenByThisProcess(info)) return Fail(AccessDenied);
  }
  if (!SyncPath(source.path, O_RDONLY)) return Fail(WriteFault);
  std::error_code ec;
  fs::rename(source.path, target.path, ec);
  if (ec) return Fail(CodeOfErrno(ec.value(), AccessDenied));
  if (!SyncPath(target.path.parent_path(), O_RDONLY | O_DIRECTORY)) return Fail(WriteFault);
  return true;
}

bool Delete(std::string_view name) {
  if (uint16_t code = 0; Injected(Fault::Delete, code)) return Fail(code);
  Located located;
  if (!Locate(name, located)) return false;
  if (!located.exists) return Fail(FileNotFound);
  struct stat info {};
  if (::stat(located.path.c_str(), &info) != 0) return Fail(CodeOfErrno(errno, FileNotFound));
  if (S_ISDIR(info.st_mode) || !Writable(info)) return Fail(AccessDenied);
  // SHARE refuses to delete a file that a handle still has open.
  if (OpenByThisProcess(info)) return Fail(AccessDenied);
  if (::unlink(located.path.c_str()) != 0) return Fail(CodeOfErrno(errno, AccessDenied));
  return true;
}

fs::path Resolve(std::string_view name) {
  const ExtendedError kept = last_error;
  Located located;
  const bool found = Locate(name, located) && located.exists;
  last_error = kept;
  return found ? located.path : fs::path{};
}

void SetCurrentDirectory(const fs::path& directory) {
  current_directory = directory;
  current_directory_set = true;
}

const fs::path& CurrentDirectory() {
  if (!current_directory_set) {
    std::error_code ec;
    current_directory = fs::current_path(ec);
    current_directory_set = true;
  }
  return current_directory;
}

void SetDiskSpaceLimit(std::uintmax_t bytes) { space_left = bytes; }

void WatchCalls(CallWatcher watching) { watcher = watching; }

void InjectFault(Fault call, uint16_t code, unsigned skip) { faults[size_t(call)] = PendingFault{code, skip}; }

uint16_t CodeOfHostError(int host_error, uint16_t otherwise) { return CodeOfErrno(host_error, otherwise); }

void CloseAll() {
  for (auto& open : handles) open.reset();
}

void SetSyncToDisk(bool on) { sync_to_disk = on; }

void ResetDos() {
  CloseAll();
  sync_to_disk = true;
  last_error = ExtendedError{};
  current_directory_set = false;
  current_directory.clear();
  space_left.reset();
  faults = {};
}

}  // namespace pc::dos
