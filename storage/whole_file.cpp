// Reading and replacing a data file with the system calls themselves, so that every error,
// down to the last flush, is seen and nothing is followed outside the data folder.
#include "storage/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace brenvola {
namespace {

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and tells whether the close itself went well (it may report a late error).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // nothing written and no error: the disk took no more
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A name in the same folder that nothing has yet: ".Classifica.txt.<pid>.<n>".
int CreateBeside(const std::string& path, std::string& temp) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(++counter);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

FileBytes ReadRegularFile(const std::string& path, qint64 limit) {
  FileBytes file;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    file.status = errno == ENOENT || errno == ENOTDIR ? FileBytes::Status::Missing : FileBytes::Status::Unreadable;
    file.error = errno;
    return file;
  }
  if (!S_ISREG(st.st_mode)) {
    file.status = FileBytes::Status::NotRegular;
    return file;
  }
  // O_NOFOLLOW and the second look through the open descriptor: whatever took the name
  // between the two looks is not read either.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    file.status = errno == ELOOP ? FileBytes::Status::NotRegular : FileBytes::Status::Unreadable;
    file.error = errno;
    return file;
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    file.status = FileBytes::Status::NotRegular;
    return file;
  }
  file.bytes.resize(limit + 1);
  qint64 got = 0;
  while (got < limit + 1) {
    const ssize_t n = ::read(fd.get(), file.bytes.data() + got, static_cast<std::size_t>(limit + 1 - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.status = FileBytes::Status::Unreadable;
      file.error = errno;
      file.bytes.clear();
      return file;
    }
    if (n == 0) break;
    got += n;
  }
  file.longer = got > limit;
  file.bytes.resize(got > limit ? limit : got);
  file.status = FileBytes::Status::Read;
  return file;
}

bool WriteWholeFile(const std::string& path, const QByteArray& bytes, int* error) {
  std::string temp;
  Descriptor fd(CreateBeside(path, temp));
  if (fd.get() < 0) {
    if (error) *error = errno;
    return false;
  }
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd.get(), old.st_mode & 07777);
  // On a full disk the error may come from write, from fsync or only from close: any of
  // them leaves the old file in place and takes the new one away.
  const bool written = WriteAll(fd.get(), bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
                       ::fsync(fd.get()) == 0 && fd.Close() && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!written) {
    const int why = errno;
    ::unlink(temp.c_str());
    if (error) *error = why;
    return false;
  }
  // The new name itself on the disk, so that a power cut does not bring the old file back.
  Descriptor folder(::open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
  return true;
}

bool IsUnfinishedSave(std::string_view entry, std::string_view file) {
  // "." file "." digits "." digits
  if (entry.size() < file.size() + 5 || entry[0] != '.' || entry.substr(1, file.size()) != file) return false;
  std::string_view rest = entry.substr(1 + file.size());
  for (int part = 0; part < 2; ++part) {
    if (rest.empty() || rest[0] != '.') return false;
    rest.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0) return false;
    rest.remove_prefix(digits);
  }
  return rest.empty();
}

}  // namespace brenvola
