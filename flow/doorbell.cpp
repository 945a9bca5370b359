// The doorbell over a stream socket of the abstract namespace.
#include "flow/doorbell.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <QCryptographicHash>
#include <QDir>
#include <QSocketNotifier>

namespace brenvola {
namespace {

constexpr char kAnswer = 'y';

// The address of the name in the abstract namespace: a zero byte, then the name.
socklen_t Address(const std::string& name, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

// Whether the running game answered on a connected socket within ms.
bool Answered(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do ready = ::poll(&p, 1, ms);
  while (ready < 0 && errno == EINTR);
  char byte = 0;
  return ready == 1 && ::read(fd, &byte, 1) == 1 && byte == kAnswer;
}

}  // namespace

std::string DoorbellName(const std::string& dati) {
  // The folder as the system resolves it, so that a link to it or a doubled slash rings
  // the same bell (cleaned up by hand when it is not there at all).
  char* real = ::realpath(dati.c_str(), nullptr);
  const std::string folder = real ? std::string(real) : QDir::cleanPath(QString::fromStdString(dati)).toStdString();
  std::free(real);
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(folder), QCryptographicHash::Sha1).toHex();
  return "brenvola-" + std::to_string(::getuid()) + "-" + hash.toStdString();
}

Doorbell::Doorbell(const std::string& dati, std::function<void()> answer, QObject* parent)
    : QObject(parent), answer_(std::move(answer)) {
  sockaddr_un address;
  const socklen_t length = Address(DoorbellName(dati), address);
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return;
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { Rung(); });
}

Doorbell::~Doorbell() {
  delete notifier_;
  if (fd_ >= 0) ::close(fd_);
}

void Doorbell::Rung() {
  for (int caller; (caller = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
    if (answer_) answer_();
    [[maybe_unused]] const ssize_t n = ::send(caller, &kAnswer, 1, MSG_NOSIGNAL);
    ::close(caller);
  }
}

bool RingDoorbell(const std::string& dati, int ms) {
  sockaddr_un address;
  const socklen_t length = Address(DoorbellName(dati), address);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      const bool answered = Answered(fd, static_cast<int>(std::max<long long>(left.count(), 1000)));
      ::close(fd);
      return answered;
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace brenvola
