/*
 * Turns picture paths and numbers into spoken words. A table parsed once from kSmorfiaTable backs
 * SmorfiaOf and DescribeNumber. DescribePicture checks the path by hand, in this order: a "Natale"
 * card named by two digits from 1 to 90, then an "Immagini" portrait named Lidia or Massimo plus a
 * digit from 1 to 5, then a fixed table of scenes. Anything else gives an empty string.
 */
#include "ui/picture_names.h"

#include <QHash>
#include <QStringList>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace brenvola {

extern const char kSmorfiaTable[];

namespace {

const QHash<int, Smorfia>& SmorfiaByNumber() {
  // Built on the first call. Each line splits on tabs into number, Italian and Neapolitan. Lines
  // whose first field is not a number, or that have fewer than three fields, are skipped. A
  // repeated number keeps the later line, since insert replaces.
  static const QHash<int, Smorfia> table = [] {
    QHash<int, Smorfia> t;
    for (const QString& line : QString::fromUtf8(kSmorfiaTable).split('\n', Qt::SkipEmptyParts)) {
      const QStringList f = line.split('\t');
      bool ok = false;
      const int n = f.value(0).toInt(&ok);
      if (ok && f.size() >= 3) t.insert(n, Smorfia{f[1].trimmed(), f[2].trimmed()});
    }
    return t;
  }();
  return table;
}

// The five moods of the portraits, Lidia1…5 and Massimo1…5, in that order.
constexpr std::array<const char*, 5> kLidiaMoods = {"tranquilla", "sorridente", "contenta",
                                                   "esultante", "trionfante"};
constexpr std::array<const char*, 5> kMassimoMoods = {"tranquillo", "sorridente", "contento",
                                                     "esultante", "trionfante"};

// The name of the JPEG at `path` without its ".jpg" when it lies straight in a folder called
// `folder`; nothing otherwise. (Read by hand: the first picture of a run is the splash's,
// and compiling patterns for it would cost more than the whole look-up.)
std::optional<std::string_view> NameInFolder(std::string_view path, std::string_view folder) {
  constexpr std::string_view kJpg = ".jpg";
  // The extension test is case-sensitive, so "07.JPG" gives nothing.
  if (path.size() < kJpg.size() || path.substr(path.size() - kJpg.size()) != kJpg) return std::nullopt;
  path.remove_suffix(kJpg.size());
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view name = path.substr(slash + 1);
  const std::string_view before = path.substr(0, slash);
  // The folder must be preceded by a slash. So "x/Natale/07.jpg" matches, but "Natale/07.jpg" and
  // "xNatale/07.jpg" do not.
  if (before.size() < folder.size() + 1 || before.substr(before.size() - folder.size()) != folder ||
      before[before.size() - folder.size() - 1] != '/')
    return std::nullopt;
  return name;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const Smorfia* SmorfiaOf(int n) {
  const auto it = SmorfiaByNumber().constFind(n);
  // The pointer is into the static table, which is never changed after it is built, so it stays
  // valid for the rest of the run.
  return it == SmorfiaByNumber().constEnd() ? nullptr : &*it;
}

QString DescribeNumber(int n) {
  const Smorfia* meaning = SmorfiaOf(n);
  if (!meaning) return QString::number(n);
  // With no saying of its own, only the Italian words follow the number.
  if (meaning->neapolitan.isEmpty()) return QStringLiteral("%1, %2").arg(n).arg(meaning->italian);
  return QStringLiteral("%1, %2 (\u00AB%3\u00BB)").arg(n).arg(meaning->italian, meaning->neapolitan);
}

QString DescribePicture(const std::string& path) {
  if (const auto card = NameInFolder(path, "Natale"); card && card->size() == 2 && IsDigit((*card)[0]) &&
                                                      IsDigit((*card)[1])) {
    // "07" gives 0*10+7 = 7; "00" gives 0, which the range check turns into an empty string.
    const int n = ((*card)[0] - '0') * 10 + ((*card)[1] - '0');
    if (n < 1 || n > 90) return {};
    return DescribeNumber(n);
  }
  const auto name = NameInFolder(path, "Immagini");
  if (!name || name->empty()) return {};
  for (const auto& [who, moods] : {std::pair{std::string_view("Lidia"), &kLidiaMoods},
                                   std::pair{std::string_view("Massimo"), &kMassimoMoods}}) {
    // "Lidia3" has length 5+1 and ends in '3', so it picks index 2, "contenta". "Lidia" or
    // "Lidia6" fall through to the scenes, which do not list them.
    if (name->size() == who.size() + 1 && name->substr(0, who.size()) == who && name->back() >= '1' &&
        name->back() <= '5')
      return QStringLiteral("%1, %2").arg(QString::fromUtf8(who),
                                          QString::fromUtf8((*moods)[name->back() - '1']));
  }
  static const QHash<QString, QString> scenes = {
      {QStringLiteral("Titolo"), QStringLiteral("Brenvola - Tombola di Natale")},
      {QStringLiteral("TitoloSplash"), QStringLiteral("Brenvola, Tombola di Natale")},
      {QStringLiteral("LidiaeMassimo"), QStringLiteral("Lidia e Massimo accanto all'albero")},
      {QStringLiteral("Esci"), QStringLiteral("Lidia e Massimo salutano")},
      {QStringLiteral("Dedica1"), QStringLiteral("Buon Natale!")},
      {QStringLiteral("Dedica2"), QStringLiteral("Grazie! di aver giocato con noi")},
  };
  // The splash background, and anything else, is decoration only.
  return scenes.value(QString::fromUtf8(*name));
}

}  // namespace brenvola
