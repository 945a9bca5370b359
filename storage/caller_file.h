// The caller's evening on disk: Tabellone.txt beside the game's data files, rewritten whole
// after every draw, so that a closed window or a crash loses nothing of the draw so far.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>

#include "game/caller.h"

namespace brenvola {

// gameFolder + "/Brenvola/Dati/Tabellone.txt".
std::string CallerFilePath(const std::string& gameFolder);

// The file's bytes: a line of its own for each part of the record, e.g.
//   Tabellone di Brenvola
//   Estratti: 7 90 1
//   Premi: Ambo
//   Stampe: 48213x12
//   Secondi: 10
//   Musica: No
QByteArray CallerFileBytes(const CallerRecord& record);
// The record those bytes hold; nothing for a file the caller could not have written.
std::optional<CallerRecord> ParseCallerFile(const QByteArray& bytes);

// The evening saved last below gameFolder; nothing when there is none or the file is damaged.
std::optional<CallerRecord> LoadCallerRecord(const std::string& gameFolder);
// Replaces the file whole, or leaves it as it was; false when it could not be written.
bool SaveCallerRecord(const std::string& gameFolder, const CallerRecord& record);

}  // namespace brenvola
