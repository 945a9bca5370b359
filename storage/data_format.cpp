// Windows-1252 lines with quoted values: the encoder makes every value safe to write,
// the decoder accepts any line ending and tells a damaged line from a good one.
#include "storage/data_format.h"

#include <limits>

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include "storage/whole_file.h"

namespace brenvola {
namespace {

constexpr const char* kCodePage = "windows-1252";

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// Whether the code page holds every character of the text. A fresh encoder each time:
// in Qt 6.4 an error stays set even across resetState().
bool Encodable(const QString& text) {
  QStringEncoder encoder(kCodePage);
  const QByteArray bytes = encoder.encode(text);
  return encoder.isValid() && !encoder.hasError() && bytes.size() == text.size();
}

bool NeedsNoReplacement(const QString& in) {
  for (QChar c : in)
    if (c == QLatin1Char('"') || IsControl(c.unicode())) return false;
  return Encodable(in);
}

// The bytes read back as well: a character the code page lacks must not slip through as a
// substitute.
bool ReadsBackUnchanged(const QString& text) {
  QStringEncoder encoder(kCodePage);
  const QByteArray bytes = encoder.encode(text);
  if (!encoder.isValid() || encoder.hasError() || bytes.size() != text.size()) return false;
  QStringDecoder decoder(kCodePage);
  const QString back = decoder.decode(bytes);
  return decoder.isValid() && !decoder.hasError() && back == text;
}

QString StorableQString(const QString& in) {
  if (NeedsNoReplacement(in)) return in;
  QString out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size();) {
    char32_t c = in.at(i).unicode();
    qsizetype len = 1;
    if (in.at(i).isHighSurrogate() && i + 1 < in.size() && in.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(in.at(i), in.at(i + 1));
      len = 2;
    }
    const QString ch = in.mid(i, len);
    i += len;
    if (c == U'"') {
      out += QLatin1Char('\'');
    } else if (IsControl(c)) {
      out += QLatin1Char(' ');
    } else if (Encodable(ch)) {
      out += ch;
    } else {
      // Fall back on the letters the character is made of, without their accents.
      QString plain;
      for (QChar part : ch.normalized(QString::NormalizationForm_KD)) {
        if (part.isMark() || IsControl(part.unicode()) || part == QLatin1Char('"')) continue;
        if (Encodable(QString(part))) plain += part;
      }
      out += plain.isEmpty() ? QStringLiteral("?") : plain;
    }
  }
  return out;
}

QByteArray EncodeWindows1252(const QString& text) {
  QStringEncoder encoder(kCodePage);
  QByteArray bytes = encoder.encode(text);
  if (!encoder.isValid() || encoder.hasError()) return QByteArray(text.size(), '?');
  return bytes;
}

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The value of one decoded line, or nothing when the line cannot be a value.
std::optional<std::string> LineValue(const QString& line) {
  qsizetype from = 0;
  while (from < line.size() && IsBlank(line.at(from))) ++from;
  QString value;
  if (from < line.size() && line.at(from) == QLatin1Char('"')) {
    const qsizetype close = line.indexOf(QLatin1Char('"'), from + 1);
    if (close < 0) return std::nullopt;  // cut off before its closing quote
    for (qsizetype k = close + 1; k < line.size(); ++k)
      if (!IsBlank(line.at(k))) return std::nullopt;  // something after the value
    value = line.mid(from + 1, close - from - 1);
  } else {
    value = line.trimmed();
  }
  for (QChar c : value)
    if (c != QLatin1Char('\t') && IsControl(c.unicode())) return std::nullopt;
  return value.toStdString();
}

}  // namespace

std::string StorableText(std::string_view utf8) {
  return StorableQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
      .toStdString();
}

bool StoredAsItIs(std::string_view utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  for (QChar c : text)
    if (c == QLatin1Char('"') || IsControl(c.unicode())) return false;
  return ReadsBackUnchanged(text);
}

QByteArray EncodeDataFile(const std::vector<DataLine>& lines) {
  QByteArray out;
  for (const DataLine& line : lines) {
    const QString text =
        StorableQString(QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size())));
    if (line.quoted) out += '"';
    out += EncodeWindows1252(text);
    if (line.quoted) out += '"';
    out += "\r\n";
  }
  return out;
}

DataFileContents DecodeDataFile(const QByteArray& bytes) {
  DataFileContents file;
  file.status = DataFileContents::Status::Read;
  file.empty = bytes.isEmpty();
  std::vector<QByteArray> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (bytes.at(i) != '\r' && bytes.at(i) != '\n') continue;
    lines.push_back(bytes.mid(start, i - start));
    if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.mid(start));
  // A value without its line end is a cut; blanks after the last line end are not.
  file.cut = start < bytes.size() && !bytes.mid(start).trimmed().isEmpty();
  while (!lines.empty() && lines.back().trimmed().isEmpty()) lines.pop_back();

  QStringDecoder decoder(kCodePage);
  if (!decoder.isValid()) {
    file.status = DataFileContents::Status::Unreadable;
    return file;
  }
  for (const QByteArray& raw : lines) {
    decoder.resetState();
    const QString line = decoder.decode(raw);
    if (decoder.hasError())
      file.values.push_back(std::nullopt);
    else
      file.values.push_back(LineValue(line));
  }
  return file;
}

DataFileContents ReadDataFile(const std::string& path) {
  const FileBytes raw = ReadRegularFile(path, kLargestDataFile);
  if (raw.status == FileBytes::Status::Missing) return {};
  if (raw.status != FileBytes::Status::Read) {
    DataFileContents file;
    file.status = raw.status == FileBytes::Status::Unreadable ? DataFileContents::Status::Inaccessible
                                                              : DataFileContents::Status::Unreadable;
    file.error = raw.error;
    return file;
  }
  DataFileContents file = DecodeDataFile(raw.bytes);
  file.complete = !raw.longer;
  return file;
}

std::optional<std::int32_t> ParseStoredNumber(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  constexpr std::int64_t kBeyond = std::int64_t{1} << 32;  // past either bound
  std::int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    if (v < kBeyond) v = v * 10 + (c - '0');
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace brenvola
