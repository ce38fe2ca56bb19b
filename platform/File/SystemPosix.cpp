#include "platform/File/System.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/CodePage/Utf8.h"

namespace NFile {

bool ToFileName(const ZText& path, ZFileName* name) {
  name->clear();
  return NCodePage::AppendUtf8(path.data(), path.size(), NCodePage::ZUnpaired::kRefuse, name);
}

namespace {

// Symbolic links followed from one name, as many as the kernel follows.
const int kMostLinksFollowed = 40;

// Opens `name` with `flags` and O_NONBLOCK, so that a FIFO never holds the
// open up, then clears O_NONBLOCK: a pipe's peer may be slower than we are.
int OpenWithoutWaiting(const ZFileName& name, int flags) {
  int descriptor;
  do {
    descriptor = open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return -1;
  const int status = fcntl(descriptor, F_GETFL);
  if (status < 0 || fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) < 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

// The directory that holds `name`.
ZFileName DirectoryOf(const ZFileName& name) {
  const size_t start = BaseNameStart(name);
  return start == 0 ? ZFileName(".") : name.substr(0, start);
}

// Replaces `name`, a symbolic link, by the name the link holds, relative to
// the link's directory when it is relative. False when it cannot be read.
bool FollowLink(ZFileName* name) {
  ZFileName target(256, '\0');
  for (;;) {
    const ssize_t length = readlink(name->c_str(), &target[0], target.size());
    if (length <= 0) return false;
    // A link that fills the buffer may have been cut short.
    if (static_cast<size_t>(length) < target.size()) {
      target.resize(static_cast<size_t>(length));
      break;
    }
    target.resize(2 * target.size());
  }
  if (target[0] != '/') target.insert(0, *name, 0, BaseNameStart(*name));
  name->swap(target);
  return true;
}

// True when the process may put another file in place of the regular file
// `name`, whose status is `status`: it may write the file itself (a file that
// cannot be saved in place is not replaced either), and the directory lets it
// rename over the file: in a sticky directory, such as /tmp, only the owner of
// the file or of the directory may.
bool MayReplace(const ZFileName& name, const struct stat& status) {
  if (faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return false;
  struct stat directory;
  if (stat(DirectoryOf(name).c_str(), &directory) != 0) return false;
  const uid_t user = geteuid();
  return (directory.st_mode & S_ISVTX) == 0 || user == 0 || user == status.st_uid || user == directory.st_uid;
}

// Gives the file open at `descriptor` the permissions of the file `name`, and
// its owner and group as far as the process may. False when the permissions
// cannot be given.
bool TakeAccess(int descriptor, const ZFileName& name) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return false;
  if (fchown(descriptor, status.st_uid, status.st_gid) != 0 &&
      fchown(descriptor, static_cast<uid_t>(-1), status.st_gid) != 0) {
    // Only root gives a file away, and others only to a group of their own:
    // the file then stays the process's, as a new file would be.
  }
  // After the owner, whose change clears the set-user-ID and set-group-ID bits.
  return fchmod(descriptor, status.st_mode & 07777) == 0;
}

// Makes the entries of the directory that holds `name` durable, as far as
// the file system can: some cannot sync a directory at all.
void SyncDirectoryOf(const ZFileName& name) {
  const int descriptor = open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

class ZPosixSystem final : public ZSystem {
 public:
  int OpenForReading(const ZFileName& name) override { return OpenWithoutWaiting(name, O_RDONLY); }

  int OpenForWriting(const ZFileName& name) override {
    return OpenWithoutWaiting(name, O_WRONLY | O_CREAT | O_TRUNC);
  }

  ZTarget FindTarget(const ZFileName& name) override {
    ZFileName at = name;
    for (int links = 0; links <= kMostLinksFollowed; ++links) {
      struct stat status;
      if (lstat(at.c_str(), &status) != 0) {
        if (errno == ENOENT) return {ZTarget::kCreate, at};
        break;
      }
      if (!S_ISLNK(status.st_mode)) {
        if (S_ISREG(status.st_mode) && status.st_nlink == 1 && MayReplace(at, status)) {
          return {ZTarget::kReplace, at};
        }
        break;
      }
      if (!FollowLink(&at)) break;
    }
    return {ZTarget::kInPlace, ZFileName()};
  }

  int CreateNew(const ZFileName& name, const ZFileName* accessOf, ZNotCreated* why) override {
    // Until it has the old file's access, the file is the process's alone.
    const mode_t mode = accessOf != nullptr ? S_IRUSR | S_IWUSR : 0666;
    int descriptor;
    do {
      descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
      *why = errno == EEXIST                     ? ZNotCreated::kNameTaken
             : errno == EACCES || errno == EPERM ? ZNotCreated::kRefused
                                                 : ZNotCreated::kFailed;
      return -1;
    }
    if (accessOf == nullptr || TakeAccess(descriptor, *accessOf)) return descriptor;
    close(descriptor);
    unlink(name.c_str());
    *why = ZNotCreated::kFailed;
    return -1;
  }

  bool MoveOver(const ZFileName& from, const ZFileName& to) override {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    // Once renamed, the new file is in place whatever the directory's sync
    // reports; without it, a crash could bring back the old one.
    SyncDirectoryOf(to);
    return true;
  }

  bool Remove(const ZFileName& name) override { return unlink(name.c_str()) == 0; }

  std::ptrdiff_t Read(int descriptor, char* bytes, size_t count) override {
    ssize_t got;
    do {
      got = read(descriptor, bytes, count);
    } while (got < 0 && errno == EINTR);
    return got;
  }

  std::ptrdiff_t Write(int descriptor, const char* bytes, size_t count) override {
    ssize_t put;
    do {
      put = write(descriptor, bytes, count);
    } while (put < 0 && errno == EINTR);
    return put;
  }

  bool Sync(int descriptor) override { return fsync(descriptor) == 0; }

  bool Close(int descriptor) override { return close(descriptor) == 0; }

  ZFileStatus Status(int descriptor) override {
    struct stat status;
    if (fstat(descriptor, &status) != 0) return {ZFileKind::kOther, 0};
    if (S_ISREG(status.st_mode)) return {ZFileKind::kRegular, static_cast<size_t>(status.st_size)};
    if (S_ISDIR(status.st_mode)) return {ZFileKind::kDirectory, 0};
    if (S_ISCHR(status.st_mode)) return {ZFileKind::kCharacterDevice, 0};
    return {ZFileKind::kOther, 0};
  }

  void Pause(unsigned milliseconds) override {
    timespec left = {static_cast<time_t>(milliseconds / 1000),
                     static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
};

}  // namespace

ZSystem& RealSystem() {
  static ZPosixSystem system;
  return system;
}

}  // namespace NFile
