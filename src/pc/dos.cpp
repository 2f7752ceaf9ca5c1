// DOS's file calls over the host's files. A handle is an index into the process's table
// of 20; 0 to 4 are DOS's standard devices, so files get 5 to 19. Each open file keeps
// its own position (reads and writes go to the host file at it), its access and
// sharing mode, and the regions it has locked, so that sharing and locks are judged
// between our handles as SHARE judges them between a program's handles.
#include "pc/dos.h"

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
#include "pc/os_files.h"

namespace pc::dos {
namespace fs = std::filesystem;
namespace os = pc::os_files;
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
  os::File fd;
  uint64_t device = 0;
  uint64_t inode = 0;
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
// Host errors (errno values) that a host call of the kind meets, to try the mapping below.
std::array<std::optional<PendingFault>, size_t(Fault::Count)> host_faults;

CallWatcher watcher = nullptr;

// True when the pending fault's turn has come; it is then used up and code is its code.
bool Due(std::optional<PendingFault>& pending, uint16_t& code) {
  if (!pending) return false;
  if (pending->skip > 0) {
    --pending->skip;
    return false;
  }
  code = pending->code;
  pending.reset();
  return true;
}

// True when a fault was injected for this call and its turn has come.
bool Injected(Fault call, uint16_t& code) {
  if (watcher != nullptr) watcher(call);
  return Due(faults[size_t(call)], code);
}

// True when a host error was injected for this call and its turn has come; errno is set.
bool HostFails(Fault call) {
  uint16_t host_error = 0;
  if (!Due(host_faults[size_t(call)], host_error)) return false;
  errno = host_error;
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
  const fs::path exact = directory / os::PathOf(part);
  const fs::file_type type = fs::symlink_status(exact, ec).type();
  if (HostFails(Fault::Stat)) ec = std::error_code(errno, std::generic_category());
  if (type != fs::file_type::not_found && !ec) {
    found = os::StoredName(exact);
    return true;
  }
  // A stat that fails for any other reason than a missing name is a fault of the disk.
  if (ec && ec.value() != ENOENT) return Fail(CodeOfErrno(ec.value(), ReadFault));
  std::optional<std::string> best;
  fs::directory_iterator it(directory, ec);
  if (!ec && HostFails(Fault::List)) ec = std::error_code(errno, std::generic_category());
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::string entry = os::Utf8Of(it->path().filename());
    if (CaseInsensitiveEqual(entry, part) && (!best || entry < *best)) best = entry;
  }
  // An unreadable directory is denied access (EACCES) or a read fault, never "path not found".
  if (ec) return Fail(CodeOfErrno(ec.value(), ReadFault));
  if (best) found = directory / os::PathOf(*best);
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
  bool is_directory = fs::is_directory(directory, ec);
  if (HostFails(Fault::Stat)) {
    ec = std::error_code(errno, std::generic_category());
    is_directory = false;
  }
  if (ec && ec.value() != ENOENT && ec.value() != ENOTDIR) return Fail(CodeOfErrno(ec.value(), ReadFault));
  if (!is_directory) return Fail(PathNotFound);
  if (!LookUp(directory, parts->back(), found)) return false;
  if (found) {
    located = {*found, true};
  } else {
    located = {directory / os::PathOf(parts->back()), false};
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

bool SharingAllowsAll(const os::Info& info, uint8_t access, uint8_t sharing) {
  for (const auto& open : handles)
    if (open && open->device == info.device && open->inode == info.inode && !SharingAllows(*open, access, sharing))
      return false;
  return true;
}

bool OpenByThisProcess(const os::Info& info) {
  for (const auto& open : handles)
    if (open && open->device == info.device && open->inode == info.inode) return true;
  return false;
}

bool Writable(const os::Info& info) { return info.writable; }

// Opens a host file into a free handle. The checks of access, sharing and the handle
// count come first, so a failure leaves nothing open.
bool OpenInto(const fs::path& path, os::Access host_access, os::Creation creation, uint8_t access,
              uint8_t sharing, uint16_t& handle) {
  const auto free_handle = FreeHandle();
  if (!free_handle) return Fail(TooManyOpenFiles);
  os::File fd;
  // Causes the host does not name (EIO, ESTALE, ...) are faults of the disk: a read fault
  // for an open, a write fault for a create.
  const uint16_t fault = creation == os::Creation::Existing ? ReadFault : WriteFault;
  if (const int error = HostFails(Fault::Open) ? errno : os::Open(path, host_access, creation, fd); error != 0) {
    return Fail(CodeOfErrno(error, fault));
  }
  os::Info info;
  if (const int error = os::Stat(fd, info); error != 0) return Fail(CodeOfErrno(error, ReadFault));
  if (!info.regular) return Fail(AccessDenied);
  OpenFile file;
  file.fd = std::move(fd);
  file.device = info.device;
  file.inode = info.inode;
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
    // The entry itself, not what it may link to: a created file is written where its name
    // is, and a link placed under a work file's name must not make a save write elsewhere.
    os::Info info;
    if (const int error = HostFails(Fault::Stat) ? errno : os::LinkStat(located.path, info); error != 0) {
      return Fail(CodeOfErrno(error, ReadFault));
    }
    if (!info.regular || !Writable(info)) return Fail(AccessDenied);
    if (!SharingAllowsAll(info, OpenReadWrite, 0)) return Fail(SharingViolation);
  }
  // Only a new file on a new name: if something appeared meanwhile, the call fails rather
  // than taking over a file it did not look at; a link that appeared is never followed.
  const os::Creation creation = located.exists ? os::Creation::Truncate : os::Creation::New;
  if (!OpenInto(located.path, os::Access::ReadWrite, creation, OpenReadWrite, 0, handle)) return false;
  // A read-only attribute binds the file, not the handle just made.
  if (attributes & AttrReadOnly) os::SetReadOnly(handles[handle]->fd);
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
  os::Info info;
  if (const int error = HostFails(Fault::Stat) ? errno : os::Stat(located.path, info); error != 0) {
    return Fail(CodeOfErrno(error, ReadFault));
  }
  if (!info.regular) return Fail(AccessDenied);
  // The read-only attribute is the owner's write permission; it binds even where the
  // host would let the process write anyway (as root).
  if (access != OpenRead && !Writable(info)) return Fail(AccessDenied);
  if (!SharingAllowsAll(info, access, sharing)) return Fail(SharingViolation);
  const os::Access host_access = access == OpenRead    ? os::Access::Read
                                : access == OpenWrite ? os::Access::Write
                                                      : os::Access::ReadWrite;
  return OpenInto(located.path, host_access, os::Creation::Existing, access, sharing, handle);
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
  const int error = os::ReadAt(file->fd, buffer.first(wanted), file->position, done);
  if (error != 0 && done == 0) return Fail(ReadFault);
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
  os::Info info;
  if (os::Stat(file->fd, info) != 0) return Fail(WriteFault);
  const uint64_t size = info.size;
  const uint64_t position = file->position;
  if (buffer.empty()) {
    if (const int error = os::Truncate(file->fd, position); error != 0) return Fail(CodeOfErrno(error, WriteFault));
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
  const int error = os::WriteAt(file->fd, buffer.first(wanted), position, done);
  // A full disk: fewer bytes.
  if (error != 0 && error != ENOSPC && error != EFBIG && done == 0) return Fail(WriteFault);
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
      os::Info info;
      if (os::Stat(file->fd, info) != 0) return Fail(ReadFault);
      base = uint32_t(info.size);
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
  if (sync_to_disk && os::Flush(file->fd) != 0) return Fail(WriteFault);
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
  os::Info info;
  if (const int error = os::Stat(located.path, info); error != 0) return Fail(CodeOfErrno(error, ReadFault));
  if (info.directory) {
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
  os::Info info;
  if (const int error = os::Stat(located.path, info); error != 0) return Fail(CodeOfErrno(error, ReadFault));
  if (info.directory || (attributes & (AttrVolume | AttrDirectory))) return Fail(AccessDenied);
  // Only the read-only bit has a counterpart here; hidden, system and archive are
  // accepted and not kept.
  if (const int error = os::SetReadOnly(located.path, (attributes & AttrReadOnly) != 0); error != 0)
    return Fail(CodeOfErrno(error, AccessDenied));
  return true;
}

bool GetTimeStamp(uint16_t handle, uint16_t& time, uint16_t& date) {
  OpenFile* file = Find(handle);
  if (!file) return Fail(InvalidHandle);
  os::Info info;
  if (os::Stat(file->fd, info) != 0) return Fail(ReadFault);
  std::tm local{};
  if (!os::LocalTime(std::time_t(info.modified_s), local)) return Fail(ReadFault);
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
  if (const int error = os::SetModified(file->fd, seconds); error != 0) return Fail(CodeOfErrno(error, AccessDenied));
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
    target.path = target.path.parent_path() / os::PathOf(parts->back());
  }
  if (const int error = os::Rename(source.path, target.path); error != 0) return Fail(CodeOfErrno(error, WriteFault));
  return true;
}

// Flushes a file's bytes to the disk, by its path: the file's handles are closed by now.
bool SyncPath(const fs::path& path, bool directory) {
  if (uint16_t ignored = 0; Injected(Fault::Sync, ignored)) return false;
  if (!sync_to_disk) return true;
  return (directory ? os::FlushDirectory(path) : os::FlushPath(path)) == 0;
}

bool Replace(std::string_view from, std::string_view to) {
  if (uint16_t code = 0; Injected(Fault::Replace, code)) return Fail(code);
  Located source;
  if (!Locate(from, source)) return false;
  if (!source.exists) return Fail(FileNotFound);
  Located target;
  if (!Locate(to, target)) return false;
  if (target.exists) {
    os::Info info;
    if (const int error = os::Stat(target.path, info); error != 0) return Fail(CodeOfErrno(error, ReadFault));
    // The entry found ignoring case is the one replaced, so no second spelling appears.
    if (info.directory || !Writable(info) || OpenByThisProcess(info)) return Fail(AccessDenied);
  }
  if (!SyncPath(source.path, false)) return Fail(WriteFault);
  if (const int error = HostFails(Fault::Replace) ? errno : os::Rename(source.path, target.path); error != 0) {
    return Fail(CodeOfErrno(error, WriteFault));
  }
  if (!SyncPath(target.path.parent_path(), true)) return Fail(WriteFault);
  return true;
}

bool Delete(std::string_view name) {
  if (uint16_t code = 0; Injected(Fault::Delete, code)) return Fail(code);
  Located located;
  if (!Locate(name, located)) return false;
  if (!located.exists) return Fail(FileNotFound);
  os::Info info;
  if (const int error = os::Stat(located.path, info); error != 0) return Fail(CodeOfErrno(error, ReadFault));
  if (info.directory || !Writable(info)) return Fail(AccessDenied);
  // SHARE refuses to delete a file that a handle still has open.
  if (OpenByThisProcess(info)) return Fail(AccessDenied);
  if (const int error = os::Remove(located.path); error != 0) return Fail(CodeOfErrno(error, AccessDenied));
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

void InjectHostError(Fault call, int host_error, unsigned skip) {
  host_faults[size_t(call)] = PendingFault{uint16_t(host_error), skip};
}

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
  host_faults = {};
}

}  // namespace pc::dos
