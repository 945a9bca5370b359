// Card sheets printed by the real executable without a window, read back with poppler's
// pdftotext: every card's digits, caption and code where the page puts them, equal to the
// generator's cards; and the command line's help and refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "game/cards.h"
#include "ui/card_sheets_pdf.h"

namespace brenvola {
namespace {

using namespace cards;

// Code stays -1 both when the run timed out and when the process did not exit normally, so a crash
// can never pass for success or for a refusal.
struct Ran {
  int code = -1;
  QString out, err;
};

// Runs the executable with HOME and XDG_DATA_HOME pointed into the given folder, so nothing it
// writes lands in the real home; it waits up to two minutes.
Ran Brenvola(const QStringList& args, const QString& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // No screen at all: the printing must not need one.
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  // main() below sets QT_QPA_PLATFORM to offscreen in this process, and systemEnvironment() would
  // hand that on to the child unless it is removed here.
  env.remove("QT_QPA_PLATFORM");
  env.insert("HOME", home);
  env.insert("XDG_DATA_HOME", home + "/data");
  p.setProcessEnvironment(env);
  p.start(BRENVOLA_EXE, args);
  Ran r;
  // On a timeout the process is killed and reaped, and the caller gets the default Ran with code
  // -1 and empty output.
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  // A crash maps to -1 like a timeout, so the refusal test's check that the code is above zero
  // fails on a crash instead of mistaking it for a refusal.
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

struct Word {
  QRectF box;
  QString text;
};
// The words of every page with their boxes in points, as pdftotext -bbox gives them.
std::vector<std::vector<Word>> WordsOf(const QString& pdf) {
  // With "-" as the output file, pdftotext writes its HTML-like word list to standard output,
  // which this reads back as text.
  QProcess p;
  p.start("pdftotext", {"-bbox", pdf, "-"});
  p.waitForFinished(120000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<std::vector<Word>> pages;
  static const QRegularExpression tag(
      R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  // Each match is either a page tag, which opens a new page, or a word with its four coordinates
  // and text; words seen before any page tag are dropped.
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith("<page")) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QPointF b(m.captured(3).toDouble(), m.captured(4).toDouble());
    QString text = m.captured(5);
    text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
    pages.back().push_back({QRectF(a, b), text});
  }
  return pages;
}

// The card as read off the page: each number put in the cell its centre lies in.
Cartella CardRead(const std::vector<Word>& words, const QRectF& grid, QStringList& strays) {
  Cartella card;
  for (const Word& w : words) {
    // Only words centred inside the grid count, so the caption above it and the code below it are
    // never taken for numbers.
    if (!grid.contains(w.box.center())) continue;
    bool ok = false;
    const int n = w.text.toInt(&ok);
    // The column is the centre's distance from the grid's left edge divided by the column width
    // and truncated: a centre 75 points in, with columns 30 points wide, gives 75 / 30 = 2.5, so
    // column 2.
    const int col = static_cast<int>((w.box.center().x() - grid.left()) / (grid.width() / kColumns));
    const int row = static_cast<int>((w.box.center().y() - grid.top()) / (grid.height() / kRows));
    // A word that is not an integer, or a second number centred in a cell already filled, goes to
    // strays, and the caller fails on any stray.
    if (!ok || card.cells[row][col] != 0) {
      strays << w.text;
      continue;
    }
    card.cells[row][col] = n;
  }
  return card;
}

// Words are joined with single spaces in the order pdftotext gives them, so a caption split into
// several words compares as one string.
QString TextIn(const std::vector<Word>& words, const QRectF& area) {
  QStringList in;
  for (const Word& w : words)
    if (area.contains(w.box.center())) in << w.text;
  return in.join(' ');
}

TEST(CardSheets, PrintedWithoutAWindowAndReadBackCardByCard) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("cartelle.pdf");
  const Ran r = Brenvola({"--stampa-cartelle", "4", pdf}, dir.path());
  ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
  // The program's output names the seed after "stampa", and that seed rebuilds through SerieOf the
  // cards the pages must hold.
  const auto said = QRegularExpression(R"(stampa (\d+))").match(r.out);
  ASSERT_TRUE(said.hasMatch()) << r.out.toStdString();
  const int seed = said.captured(1).toInt();
  EXPECT_TRUE(r.out.contains(pdf)) << r.out.toStdString();

  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");

  const auto pages = WordsOf(pdf);
  // Four sheets asked for give four pages, one serie each; SerieOf takes 1-based serie numbers,
  // hence page + 1.
  ASSERT_EQ(pages.size(), 4u);
  const auto places = CardPlacesOnPage();
  for (int page = 0; page < 4; ++page) {
    const Serie expected = SerieOf(seed, page + 1);
    std::vector<int> all;
    for (int c = 0; c < kCardsPerSerie; ++c) {
      const CardCode code{seed, page + 1, c + 1};
      QStringList strays;
      const Cartella read = CardRead(pages[page], places[c].grid, strays);
      EXPECT_TRUE(strays.isEmpty()) << "page " << page + 1 << " card " << c + 1 << ": "
                                    << strays.join(',').toStdString();
      EXPECT_EQ(read, expected[c]) << "page " << page + 1 << " card " << c + 1;
      for (int n : read.Numbers()) all.push_back(n);
      // The band above runs from the card's top edge down to the grid's top, across the card's
      // full width; the band below runs from the grid's bottom to the card's bottom.
      const QRectF above(places[c].card.left(), places[c].card.top(), places[c].card.width(),
                         places[c].grid.top() - places[c].card.top());
      const QRectF below(places[c].card.left(), places[c].grid.bottom(), places[c].card.width(),
                         places[c].card.bottom() - places[c].grid.bottom());
      EXPECT_EQ(TextIn(pages[page], above).toStdString(),
                "Serie " + std::to_string(page + 1) + " \xC2\xB7 Cartella " + std::to_string(c + 1));
      EXPECT_EQ(TextIn(pages[page], below).toStdString(), "Codice " + CodeText(code));
      // The code read off the paper rebuilds the card on it.
      const auto typed = ParseCardCode(TextIn(pages[page], below).toStdString());
      ASSERT_TRUE(typed.has_value());
      EXPECT_EQ(CardOf(*typed), read);
    }
    std::sort(all.begin(), all.end());
    // The size is checked before indexing, so all[n - 1] stays in range; sorted, the six cards
    // together must hold 1 to 90, each exactly once.
    ASSERT_EQ(all.size(), 90u) << "page " << page + 1;
    for (int n = 1; n <= 90; ++n) EXPECT_EQ(all[n - 1], n) << "page " << page + 1;
  }
}

TEST(CardSheets, ThePageIsA4WithSixCardsInsideItsMargins) {
  // A4 in points is 210 × 297 mm at 72 points to the inch, and every card must stay at least 20
  // points in from each edge.
  const QRectF a4(0, 0, 595.276, 841.89);
  const auto places = CardPlacesOnPage();
  for (int c = 0; c < kCardsPerSerie; ++c) {
    EXPECT_TRUE(a4.adjusted(20, 20, -20, -20).contains(places[c].card)) << c;
    EXPECT_TRUE(places[c].card.contains(places[c].grid)) << c;
    // Cells of about a centimetre across: digits large enough to read at arm's length.
    EXPECT_GT(places[c].grid.width() / kColumns, 25.0) << c;
    for (int d = c + 1; d < kCardsPerSerie; ++d) EXPECT_FALSE(places[c].card.intersects(places[d].card));
  }
  // Two across, three down.
  EXPECT_DOUBLE_EQ(places[0].card.top(), places[1].card.top());
  EXPECT_LT(places[0].card.right(), places[1].card.left());
  EXPECT_LT(places[1].card.bottom(), places[2].card.top());
}

TEST(CardSheets, HelpListsBothWays) {
  QTemporaryDir dir;
  const Ran r = Brenvola({"--help"}, dir.path());
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.contains("--tabellone")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("--stampa-cartelle N FILE.pdf")) << r.out.toStdString();
}

TEST(CardSheets, ABadCountOrAnUnwritableFileIsRefusedWithAMessage) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("cartelle.pdf");
  // Removing the file first means that a file found after any case was written by that case.
  QFile::remove(pdf);
  struct Case {
    const char* name;
    QStringList args;
    const char* message;
  };
  const Case cases[] = {
      {"no count", {"--stampa-cartelle"}, "--stampa-cartelle vuole"},
      {"no file", {"--stampa-cartelle", "3"}, "--stampa-cartelle vuole"},
      {"zero", {"--stampa-cartelle", "0", pdf}, "da 1 a 500"},
      {"negative", {"--stampa-cartelle", "-2", pdf}, "da 1 a 500"},
      {"too many", {"--stampa-cartelle", "501", pdf}, "da 1 a 500"},
      {"a word", {"--stampa-cartelle", "dieci", pdf}, "da 1 a 500"},
      {"empty name", {"--stampa-cartelle", "3", ""}, "manca il nome"},
      {"a folder that does not exist", {"--stampa-cartelle", "3", dir.filePath("nessuna/cartelle.pdf")},
       "non riesco a scrivere"},
      {"a folder in its place", {"--stampa-cartelle", "3", dir.path()}, "non riesco a scrivere"},
      {"a place nobody writes", {"--stampa-cartelle", "3", "/proc/cartelle.pdf"}, "non riesco a scrivere"},
  };
  for (const Case& c : cases) {
    const Ran r = Brenvola(c.args, dir.path());
    // Requiring a code above zero rules out both success (0) and a crash or timeout (-1).
    EXPECT_GT(r.code, 0) << c.name;
    EXPECT_TRUE(r.err.contains(c.message)) << c.name << ": " << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(pdf)) << c.name;
  }
}

TEST(CardSheets, NoPdfForNoSheetsOrTooMany) {
  // A count of 0, a count one past kMostSheets, and a first argument of 0 each give an empty
  // result rather than a PDF.
  EXPECT_TRUE(CardSheetsPdf(7, 0).isEmpty());
  EXPECT_TRUE(CardSheetsPdf(7, kMostSheets + 1).isEmpty());
  EXPECT_TRUE(CardSheetsPdf(0, 1).isEmpty());
  const QByteArray one = CardSheetsPdf(7, 1);
  EXPECT_TRUE(one.startsWith("%PDF-"));
  // Three sheets must give more bytes than one, so the count really adds pages.
  EXPECT_GT(CardSheetsPdf(7, 3).size(), one.size());
}

}  // namespace
}  // namespace brenvola

int main(int argc, char** argv) {
  // Listing the tests also makes the application: offscreen, as the tests themselves run.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
