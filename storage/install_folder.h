// Finding the installation folder: the candidate folders, the marker that makes one match,
// and the player's own folder set up when the installation's data cannot be written.
#pragma once

#include <string>
#include <vector>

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

// The probe, then the player's own folder when needed. When the winner's Dati folder
// cannot be written (a system-wide install), or nothing matched, userFolder is set up
// once: Brenvola/Dati with the five files copied from the winner (first contents for any
// the winner lacks, or for all when nothing matched), and Immagini, Natale, Numeri, Rumori,
// Commenti and Musiche as links to the winner's folders. From then on userFolder, probed
// last, wins by itself; links it lacks are made again from the other installation.
// Returns the chosen gameFolder: userFolder once set up, else the winner (or "").
std::string SetUpGameFolder(const std::vector<std::string>& candidates, const std::string& userFolder);

// The same with the real candidates and user folder: what the program runs once at start.
std::string SetUpGameFolder();

}  // namespace brenvola
