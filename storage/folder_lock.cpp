// The data folder's lock through flock on a file of its own.
#include "storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace brenvola {

FolderLock::~FolderLock() { Release(); }

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
  }
  return *this;
}

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor lets go of the lock
  fd_ = -1;
}

FolderLock::Outcome FolderLock::Take(const std::string& dati) {
  Release();
  error_ = 0;
  const std::string path = dati + "/" + kFileName;
  // Read-only is enough for flock, and lets a game lock a file another user made in a
  // folder they share. O_NOFOLLOW: a link put there leads nowhere.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    error_ = errno;
    return Outcome::Failed;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    error_ = errno;
    ::close(fd);
    return error_ == EWOULDBLOCK ? Outcome::HeldByAnother : Outcome::Failed;
  }
  fd_ = fd;
  return Outcome::Locked;
}

}  // namespace brenvola
