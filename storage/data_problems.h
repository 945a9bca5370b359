// What the player is told when the data folder lets the game down: which data, where and
// why, in plain Italian, each problem once. The game goes on all the same.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace brenvola {

struct DataProblem {
  enum class Kind {
    Save,    // a data file could not be written
    Read,    // a data file is there but may not be read: it is kept as it is
    Folder,  // the data folder itself could not be made or set up
    Links,   // the links to the installation's pictures and sounds could not be made
    NoHome,  // there is no folder of the user's to keep the data in at all
  };
  Kind kind = Kind::Save;
  std::string file;    // "Classifica.txt" and the like; "" for the folder itself
  std::string folder;  // the folder concerned, as the player would look for it
  int error = 0;       // an errno value
};

// The reason behind an errno value, as a player reads it: "permesso negato", "disco pieno" …
std::string ErrorReason(int error);

// The whole sentence, e.g. "Non posso salvare la classifica in /home/anna/.local/share/
// Brenvola/Dati: permesso negato."
std::string Describe(const DataProblem& problem);

// Collects the problems of a run and passes each sentence on once: a second failure of the
// same kind, in the same folder, for the same reason (the standings after the prize table,
// or at every combination) is not told again. A file that may not be read is told once for
// each file.
class DataProblems {
 public:
  using Listener = std::function<void(const std::string& sentence)>;
  explicit DataProblems(Listener listener = {}) : listener_(std::move(listener)) {}
  void SetListener(Listener listener) { listener_ = std::move(listener); }
  void Report(const DataProblem& problem);
  // How many different problems were told.
  int told() const { return static_cast<int>(told_.size()); }

 private:
  Listener listener_;
  std::set<std::tuple<int, std::string, std::string, int>> told_;
};

}  // namespace brenvola
