// Real folders for the storage tests: a temporary installation prefix with its Dati
// folder, byte access to its files, and a way to act as an ordinary user even when the
// tests run as root (who writes through any permission bits).
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "storage/data_files.h"

namespace brenvola::testing {

inline QByteArray ReadBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll();
}

inline void WriteBytes(const std::string& path, const QByteArray& bytes) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot prepare " + path);
}

inline bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

// Makes a folder below the prefix, e.g. MakeFolder(dir, "Brenvola/Dati").
inline void MakeFolder(const std::string& prefix, const std::string& relative) {
  if (!QDir().mkpath(QString::fromStdString(prefix + relative)))
    throw std::runtime_error("cannot make " + prefix + relative);
}

// A temporary folder that an unprivileged child can enter. Each prefix below it ends in "/".
class TempRoot {
 public:
  TempRoot() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    chmod(dir_.path().toLocal8Bit().constData(), 0755);
  }
  // A new, empty folder below the root, as an installation prefix "…/name/".
  std::string Prefix(const std::string& name) const {
    const std::string p = dir_.path().toStdString() + "/" + name + "/";
    MakeFolder(p, "");
    return p;
  }

 private:
  QTemporaryDir dir_;
};

// An installation prefix holding Brenvola/Dati, ready for the data files.
struct DataFolder {
  explicit DataFolder(const TempRoot& root, const std::string& name = "gioco")
      : gameFolder(root.Prefix(name)) {
    MakeFolder(gameFolder, "Brenvola/Dati");
  }
  std::string File(std::string_view name) const { return DataFilePath(gameFolder, name); }
  QByteArray Bytes(std::string_view name) const { return ReadBytes(File(name)); }
  void Write(std::string_view name, const QByteArray& bytes) const { WriteBytes(File(name), bytes); }
  std::string gameFolder;
};

inline constexpr uid_t kNobody = 65534;

// Runs body in a child process as an ordinary user (nobody, when the tests run as root) and
// hands back what it returned; nothing when the child did not finish normally.
inline std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    close(fds[0]);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(3);
    const std::string out = body();
    const ssize_t written = write(fds[1], out.data(), out.size());
    _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 4);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// Lets the ordinary user of RunAsOrdinaryUser create files in the folder.
inline void OpenToEveryone(const std::string& folder) { chmod(folder.c_str(), 0777); }
// Takes away every write permission of the folder (for root, only RunAsOrdinaryUser obeys it).
inline void MakeReadOnly(const std::string& folder) { chmod(folder.c_str(), 0555); }
inline void MakeWritable(const std::string& folder) { chmod(folder.c_str(), 0755); }

}  // namespace brenvola::testing
