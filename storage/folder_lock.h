// One game per data folder: the lock a running game holds on its Dati folder, so that a
// second copy started on the same folder (a double click on the launcher, the menu entry
// clicked twice) does not play on and save its standings over the first one's.
#pragma once

#include <string>

namespace brenvola {

// The lock is the system's own lock (flock) on the file ".brenvola.lock" in the Dati folder.
// The system lets go of it however the game ends, a crash or a kill included, so a lock
// left behind by a game that is gone is simply taken: there is never a stale one to guess
// about. The file itself stays, empty, from one run to the next.
class FolderLock {
 public:
  enum class Outcome {
    Locked,         // this game holds the folder now
    HeldByAnother,  // another running game holds it
    Failed,         // no lock could be made (the folder refuses it): the game plays unlocked
  };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the lock of the folder dati without waiting; the lock file is made when it is not
  // there. When another game holds it, nothing in the folder is changed.
  Outcome Take(const std::string& dati);
  // Lets go of the lock (the game's end does the same).
  void Release();
  bool held() const { return fd_ >= 0; }
  // Why the last Take failed (an errno value).
  int error() const { return error_; }

  static constexpr const char* kFileName = ".brenvola.lock";

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace brenvola
