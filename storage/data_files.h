// The five data files below the installation folder: the player's name, the options, the
// prize table, the standings and the game counter, read and written byte for byte.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include <QByteArray>

#include "game/services.h"
#include "storage/data_format.h"
#include "storage/data_problems.h"

namespace brenvola {

inline constexpr std::array<std::string_view, 5> kDataFileNames = {
    "Nome.txt", "Opzioni.txt", "Montepremi.txt", "Classifica.txt", "Gioco.txt"};

// gameFolder + "/Brenvola/Dati/" + file.
std::string DataFilePath(const std::string& gameFolder, std::string_view file);

// The data files of the installation folder s.gameFolder.
//
// Loading never fails: a missing file, a missing line or a value that does not fit its
// place gives the first contents for just that value; so does the last value of a file cut
// short. The standings are in the file twice (ranked rows and by-player cells): a value
// lost in one copy comes from the other, and the ranked rows always show the three
// players once each, ranked again from the by-player cells when the two disagree.
//
// Saving writes the whole file or nothing (through a new file beside it that replaces the
// old one only once written, flushed and closed without an error). A failed save leaves the
// old file as it was and is told to the problems given (once; the game goes on). A file that
// exists but could not be read whole (an empty one, one cut short, a link, a folder) is
// first renamed to "<name>.bad" (".bad2", ".bad3"; the three latest are kept) so that
// nothing the player had is ever written over; if it cannot be moved aside, it is not
// written over. A file the game may not read at all (no permission) is not damaged: it is
// neither moved aside nor written for the rest of the run, and that is told too. Only
// regular files are read; a link is never followed.
class DiskDataFiles final : public DataFiles {
 public:
  explicit DiskDataFiles(DataProblems* problems = nullptr) : problems_(problems) {}

  void LoadStandings(GameState& s) override;
  void SaveStandings(const GameState& s) override;
  void LoadPrizeTable(GameState& s) override;
  void SavePrizeTable(const GameState& s) override;
  void LoadGameNumber(GameState& s) override;
  void SaveGameNumber(const GameState& s) override;
  // Also reads the window colour's stored number into s.windowColourNumber.
  void LoadOptions(GameState& s) override;
  void SaveOptions(const GameState& s) override;
  // Writes the human's by-player name, standings(Player::Human).name.
  void SaveName(const GameState& s) override;
  // The name in Nome.txt below gameFolder, or "" when there is none to read.
  std::string LoadName(const std::string& gameFolder) override;
  bool CanStoreName(const std::string& name) const override;

  // Saves each data file whose contents in the record differ from the file's as last read
  // or written in this run (or that was never read whole): called after every event once
  // the main window has loaded the files, it keeps the files as the record stands, so that
  // however the run ends, nothing of it is lost.
  void SaveChanged(const GameState& s);
  // No save is tried any more in this run: there is no folder to keep the data in.
  void StopSaving() { saving_ = false; }

 private:
  // Replaces the file at path with the given lines, whole or not at all.
  void Save(const std::string& path, const std::vector<DataLine>& lines,
            bool (*readsWhole)(const DataFileContents&));
  // A file read for loading: what it holds is known, or it may not be read and stays as it is.
  void Loaded(const std::string& path, const DataFileContents& f, bool whole, const std::vector<DataLine>& lines);
  void Report(DataProblem::Kind kind, const std::string& path, int error);

  DataProblems* problems_;
  bool saving_ = true;
  std::map<std::string, QByteArray> known_;  // path → the bytes the file holds
  std::set<std::string> kept_;               // files the game may not read: never written
};

// The first contents of a data file (of kDataFileNames), as the game writes them.
QByteArray FirstContents(std::string_view file);

// Writes, below gameFolder, the first contents of each data file that does not exist yet:
// name "Giocatore", options "No", "Sì", "1" with the design colour, prizes 2, 6, 12, 30,
// 60, 120, standings without points, game 0. Existing files are never touched. The Dati
// folder must exist. Nome.txt, which marks a folder as the game's, is written last and only
// once the other four are there. Failures are told to problems, when given. Returns whether
// all five files exist afterwards.
bool WriteMissingDataFiles(const std::string& gameFolder, DataProblems* problems = nullptr);

}  // namespace brenvola
