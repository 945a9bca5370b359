// Finding the installation folder: the candidate folders, the marker that makes one match,
// and the player's own folder set up when the installation's data cannot be written.
#pragma once

#include <string>
#include <vector>

#include "storage/data_problems.h"
#include "storage/folder_lock.h"

namespace brenvola {

// The folders the game looks in, in order: the install prefix's data folder, the data
// folders beside the executable's own prefix (<prefix>/share/ and, as Debian lays out games,
// <prefix>/share/games/), the folder that holds the executable, and the user's data folder
// ($XDG_DATA_HOME, by default ~/.local/share). Each ends in "/".
std::vector<std::string> InstallFolderCandidates();
// The user's data folder, the last candidate, ending in "/": $XDG_DATA_HOME, or
// ~/.local/share with the home from HOME or else from the password database; "" when
// there is no home at all.
std::string UserDataFolder();

// Whether folder + "Brenvola/Dati/Nome.txt" is listed by its folder with exactly that
// letter case ("nome.txt" does not count). Whatever bears the name counts, even a folder or
// a link: then the game folder is still this one, with a damaged Nome.txt.
bool HoldsInstallMarker(const std::string& folder);

// The probe alone: the last candidate that holds the marker, or "" when none does.
std::string ProbeInstallFolder(const std::vector<std::string>& candidates);

// The folder a run plays from, and the lock that makes it this run's alone.
struct OpenedFolder {
  std::string gameFolder;        // the game folder: pictures, sounds and data below it ("" for none)
  bool alreadyOpen = false;  // another running game holds the data folder: do not play
  bool canSave = true;       // false when there is no folder to keep the data in at all
  std::string dati;          // the data folder of the lock ("…/Brenvola/Dati"), "" when none
  FolderLock lock;           // held for as long as the run keeps this
};

// The probe, the lock, then the player's own folder when needed. When the winner's Dati
// folder cannot be written (a system-wide install), or nothing matched, userFolder is set
// up: Brenvola/Dati, Immagini, Natale, Numeri, Rumori, Commenti and Musiche as links to the
// winner's folders, the four data files copied from the winner (first contents for any the
// winner lacks, or for all when nothing matched), and last the marker Nome.txt, only once
// everything else is in place; a set-up cut short (a full disk, a kill) is finished at the
// next start. From then on userFolder, probed last, wins by itself; links it lacks are made
// again from the other installation.
//
// Before anything is written the data folder's lock is taken. When another game holds it,
// nothing at all is written and alreadyOpen tells so. Holding it, the saves a run cut short
// left unfinished (".Classifica.txt.<pid>.<n>" and the like) are removed: no other game can
// be saving there. What cannot be done is told to problems, when given.
OpenedFolder OpenDataFolder(const std::vector<std::string>& candidates, const std::string& userFolder,
                            DataProblems* problems = nullptr);

// OpenDataFolder's gameFolder, the lock let go again.
std::string SetUpGameFolder(const std::vector<std::string>& candidates,
                                const std::string& userFolder);

// Removes from the data folder dati what saves cut short left there. Only while holding its
// lock. Returns how many were removed.
int RemoveUnfinishedSaves(const std::string& dati);

}  // namespace brenvola
