#include "ui/picture_names.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace brenvola {

extern const char kSmorfiaTable[];

namespace {

struct Smorfia {
  QString italian, neapolitan;
};

const QHash<int, Smorfia>& SmorfiaByNumber() {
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

}  // namespace

QString DescribePicture(const std::string& path) {
  static const QRegularExpression card(QStringLiteral("/Natale/(\\d\\d)\\.jpg$"));
  static const QRegularExpression portrait(QStringLiteral("/Immagini/(Lidia|Massimo)([1-5])\\.jpg$"));
  static const QRegularExpression scene(QStringLiteral("/Immagini/(\\w+)\\.jpg$"));
  const QString p = QString::fromStdString(path);

  if (const auto m = card.match(p); m.hasMatch()) {
    const int n = m.captured(1).toInt();
    if (n < 1 || n > 90) return {};
    const auto it = SmorfiaByNumber().constFind(n);
    if (it == SmorfiaByNumber().constEnd()) return QString::number(n);
    return QStringLiteral("%1, %2 (\u00AB%3\u00BB)").arg(n).arg(it->italian, it->neapolitan);
  }
  if (const auto m = portrait.match(p); m.hasMatch()) {
    const bool lidia = m.captured(1) == QLatin1String("Lidia");
    const int mood = m.captured(2).toInt() - 1;
    return QStringLiteral("%1, %2").arg(m.captured(1),
                                        QString::fromUtf8(lidia ? kLidiaMoods[mood] : kMassimoMoods[mood]));
  }
  if (const auto m = scene.match(p); m.hasMatch()) {
    static const QHash<QString, QString> scenes = {
        {QStringLiteral("Titolo"), QStringLiteral("Brenvola - Tombola di Natale")},
        {QStringLiteral("TitoloSplash"), QStringLiteral("Brenvola, Tombola di Natale")},
        {QStringLiteral("LidiaeMassimo"), QStringLiteral("Lidia e Massimo accanto all'albero")},
        {QStringLiteral("Esci"), QStringLiteral("Lidia e Massimo salutano")},
        {QStringLiteral("Dedica1"), QStringLiteral("Buon Natale!")},
        {QStringLiteral("Dedica2"), QStringLiteral("Grazie! di aver giocato con noi")},
    };
    return scenes.value(m.captured(1));  // the splash background is decoration only
  }
  return {};
}

}  // namespace brenvola
