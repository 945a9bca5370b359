// The byte format shared by the five data files: one value per line in Windows-1252,
// text values in double quotes, CR LF after every line. Reading and writing live here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>

namespace brenvola {

// No data file of the game comes anywhere near this size; more is damage, not data.
inline constexpr qint64 kLargestDataFile = 64 * 1024;

// One line of a data file: a text value, written between double quotes, or a whole
// number written bare (only the window colour in Opzioni.txt).
struct DataLine {
  std::string text;  // UTF-8
  bool quoted = true;
};

// The text exactly as a data file can hold it. A double quote would end the value early,
// so it becomes an apostrophe; line breaks and other control characters become spaces;
// a character Windows-1252 lacks becomes its plain letters when it has any ("ă" → "a"),
// otherwise "?". Text that needs none of this comes back unchanged.
std::string StorableText(std::string_view utf8);
// Whether a text (UTF-8) goes into the data files exactly as it is: no double quote, no
// control character, and every character in the code page, read back unchanged.
bool StoredAsItIs(std::string_view utf8);

// The bytes of a whole data file. Every value goes through StorableText first, so no
// caller can put a stray quote, line break or unmappable character into a file.
QByteArray EncodeDataFile(const std::vector<DataLine>& lines);

// A data file as read from disk.
struct DataFileContents {
  // Unreadable: something the game could not have written (a link, a folder, a device).
  // Inaccessible: a file is there but the game may not read it (no permission) or the disk
  // did not give it back: that is not damage, and the file stays exactly as it is.
  enum class Status { Missing, Unreadable, Inaccessible, Read };
  Status status = Status::Missing;
  int error = 0;  // why it was Inaccessible (an errno value)
  // One entry per line: the value, or nothing when the line holds bytes no value can
  // hold (control characters, bytes Windows-1252 leaves undefined).
  std::vector<std::optional<std::string>> values;
  // False when the file had more than a data file ever holds (an oversized file).
  bool complete = true;
  // True when the file holds no byte at all.
  bool empty = false;
  // True when the last value's line has no line end: the file was cut short there, and
  // that value may be a stump of a longer one ("1362" of "13626110").
  bool cut = false;
};

// Splits and decodes the bytes of a data file. Lines may end in CR LF, LF or CR. A quoted
// line gives the text between its quotes, an unquoted line its text without surrounding
// blanks. Trailing blank lines are dropped.
DataFileContents DecodeDataFile(const QByteArray& bytes);

// Reads a data file from disk; a missing file and one that cannot be opened are told apart.
// Only a regular file of its own is read: a link, a folder or a device is Unreadable, as
// a damaged file; a file the game may not open or read is Inaccessible.
DataFileContents ReadDataFile(const std::string& path);

// A whole number as the files write it, loosely read (" 12 ", "+3", "007" are numbers):
// values beyond the signed 32-bit range stop at the bound. Nothing for a non-number.
std::optional<std::int32_t> ParseStoredNumber(std::string_view text);

}  // namespace brenvola
