// A data file on disk as the game reads and replaces it: only ever a regular file of its own
// (never through a link), and replaced whole or not at all, even on a full disk.
#pragma once

#include <string>
#include <string_view>

#include <QByteArray>

namespace brenvola {

struct FileBytes {
  enum class Status {
    Missing,     // nothing of that name
    NotRegular,  // a link, a folder, a device …: nothing the game ever wrote there
    Unreadable,  // a regular file that could not be opened or read
    Read,
  };
  Status status = Status::Missing;
  QByteArray bytes;     // at most the limit asked for
  bool longer = false;  // the file holds more than that
  int error = 0;        // why it was Unreadable (an errno value)
};

// Reads at most limit bytes of the regular file at path. A symbolic link is not followed,
// and a pipe or device is never waited on.
FileBytes ReadRegularFile(const std::string& path, qint64 limit);

// Replaces the file at path with bytes, or leaves it exactly as it was. The bytes go to a
// new file beside it, which is written out, flushed to the disk and closed, every step
// checked, before it takes the old one's name in one rename. A link at path is replaced
// by the file, never written through. The old file's permissions carry over. On failure
// error, when given, says why (an errno value).
bool WriteWholeFile(const std::string& path, const QByteArray& bytes, int* error = nullptr);

// Whether entry (a name in a folder) is one of the new files WriteWholeFile writes beside
// the file named file before it takes its place: ".Classifica.txt.<pid>.<n>" for
// "Classifica.txt". Such a file still there when no save is under way is what a save cut
// short (a crash, a kill, a power cut) left behind.
bool IsUnfinishedSave(std::string_view entry, std::string_view file);

}  // namespace brenvola
