// The Italian sentences for what went wrong with the data folder, and telling each once.
#include "storage/data_problems.h"

#include <cerrno>

namespace brenvola {
namespace {

// What each data file holds, as the sentence names it.
std::string WhatFileHolds(std::string_view file) {
  if (file == "Nome.txt") return "il nome";
  if (file == "Opzioni.txt") return "le opzioni";
  if (file == "Montepremi.txt") return "il montepremi";
  if (file == "Classifica.txt") return "la classifica";
  if (file == "Gioco.txt") return "il numero del gioco";
  return "il file " + std::string(file);
}

// The folder as the player would type it: without a doubled or a trailing slash.
std::string Shown(std::string folder) {
  for (std::size_t at; (at = folder.find("//")) != std::string::npos;) folder.erase(at, 1);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string ErrorReason(int error) {
  switch (error) {
    case EACCES: return "permesso negato";
    case EPERM: return "operazione non permessa";
    case ENOSPC:
    case EDQUOT: return "disco pieno";
    case EROFS: return "disco in sola lettura";
    case ENOENT: return "la cartella non esiste";
    case ENOTDIR: return "nel percorso c'\xC3\xA8 un file dove serve una cartella";
    case EISDIR: return "al posto del file c'\xC3\xA8 una cartella";
    case ENAMETOOLONG: return "percorso troppo lungo";
    case ELOOP: return "troppi collegamenti nel percorso";
    case EIO: return "errore del disco";
    case EMFILE:
    case ENFILE: return "troppi file aperti";
    case ENOMEM: return "memoria esaurita";
    default: return "errore di sistema " + std::to_string(error);
  }
}

std::string Describe(const DataProblem& p) {
  const std::string where = Shown(p.folder);
  const std::string why = ErrorReason(p.error);
  switch (p.kind) {
    case DataProblem::Kind::Save:
      return "Non posso salvare " + WhatFileHolds(p.file) + " in " + where + ": " + why + ".";
    case DataProblem::Kind::Read:
      return "Non posso leggere " + WhatFileHolds(p.file) + " in " + where + ": " + why +
             ". Il file resta com'\xC3\xA8 e non verr\xC3\xA0 sovrascritto.";
    case DataProblem::Kind::Folder:
      return "Non posso preparare la cartella dei dati " + where + ": " + why +
             ". Si gioca senza salvare.";
    case DataProblem::Kind::Links:
      return "Non posso collegare le immagini e i suoni in " + where + ": " + why + ".";
    case DataProblem::Kind::NoHome:
      return "Non trovo la cartella dell'utente dove salvare i dati. Si gioca senza salvare.";
  }
  return {};
}

void DataProblems::Report(const DataProblem& p) {
  // The file counts only for a file that may not be read: a folder that refuses one save
  // refuses them all.
  const std::string file = p.kind == DataProblem::Kind::Read ? p.file : std::string();
  if (!told_.emplace(static_cast<int>(p.kind), Shown(p.folder), file, p.error).second) return;
  if (listener_) listener_(Describe(p));
}

}  // namespace brenvola
