// The signals that end a session, brought from their handler to the game's thread through a
// pipe of the process's own.
#include "flow/session_end.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <QSocketNotifier>

namespace brenvola {
namespace {

// The two ends of the pipe: the handler writes into [0], the game reads from [1].
int pipeEnds[2] = {-1, -1};

extern "C" void OnSignal(int signal) {
  const int saved = errno;  // the code the signal interrupted may be looking at errno
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(pipeEnds[0], &byte, 1);
  errno = saved;
}

}  // namespace

void SaveEverything(DataFiles& files, const GameState& s) {
  files.SavePrizeTable(s);
  files.SaveGameNumber(s);
  files.SaveStandings(s);
  files.SaveOptions(s);
  files.SaveName(s);
}

SessionEnd::SessionEnd(std::function<void(int)> ending, QObject* parent)
    : QObject(parent), ending_(std::move(ending)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
    pipeEnds[0] = pipeEnds[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
  QObject::connect(notifier_, &QSocketNotifier::activated, this, [this] { Arrived(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

SessionEnd::~SessionEnd() {
  if (!notifier_) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
  delete notifier_;
  notifier_ = nullptr;
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

void SessionEnd::Arrived() {
  unsigned char byte = 0;
  int signal = 0;
  // Every signal waiting is read; the game ends once, at the first.
  while (::read(pipeEnds[1], &byte, 1) == 1) signal = signal ? signal : byte;
  if (signal && ending_) {
    auto ending = std::move(ending_);
    ending_ = nullptr;
    ending(signal);
  }
}

}  // namespace brenvola
