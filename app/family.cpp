// The caller's board and the card printing, wired to the real services.
#include "app/family.h"

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "flow/music.h"
#include "audio/sound_bank.h"
#include "flow/qt_timers.h"
#include "game/caller.h"
#include "game/random.h"
#include "game/state.h"
#include "storage/caller_file.h"
#include "storage/install_folder.h"
#include "storage/whole_file.h"
#include "ui/caller_window.h"
#include "ui/desktop_window.h"
#include "ui/layout.h"
#include "ui/card_sheets_pdf.h"

namespace brenvola {
namespace {

constexpr char kUsage[] =
    "Uso: brenvola [--tabellone | --stampa-cartelle N FILE.pdf | --help]\n"
    "Brenvola, la Tombola di Natale. Senza opzioni si gioca contro Lidia e Massimo.\n"
    "\n"
    "  --tabellone                   il tabellone per giocare in famiglia con le cartelle\n"
    "                                di carta: estrae, dice e mostra i numeri, verifica le\n"
    "                                cartelle dal loro codice\n"
    "  --stampa-cartelle N FILE.pdf  scrive N fogli di cartelle (da 1 a 500; sei cartelle\n"
    "                                per foglio, tutti i numeri da 1 a 90 una volta) nel\n"
    "                                PDF FILE.pdf, formato A4, senza aprire finestre\n"
    "  --help                        mostra questo aiuto\n";

int NewPrintSeed() {
  return static_cast<int>(SeedFromSystemTimer() % static_cast<unsigned long long>(cards::kLargestPrintSeed)) + 1;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  return !path.isEmpty() && WriteWholeFile(QFile::encodeName(path).toStdString(), bytes);
}

// --stampa-cartelle N FILE.pdf
int PrintCardSheets(int& argc, char* argv[], const char* sheetsText, const char* file) {
  bool ok = false;
  const int sheets = QString::fromLocal8Bit(sheetsText).trimmed().toInt(&ok);
  if (!ok || sheets < 1 || sheets > kMostSheets) {
    std::fprintf(stderr, "brenvola: il numero di fogli deve essere un intero da 1 a %d, non \"%s\"\n",
                 kMostSheets, sheetsText);
    return 2;
  }
  if (file[0] == '\0') {
    std::fprintf(stderr, "brenvola: manca il nome del file PDF\n");
    return 2;
  }
  // No window is opened, so no display is needed: Qt draws the PDF off screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int seed = NewPrintSeed();
  const QByteArray pdf = CardSheetsPdf(seed, sheets);
  const QString path = QString::fromLocal8Bit(file);
  if (pdf.isEmpty() || !WriteFile(path, pdf)) {
    std::fprintf(stderr, "brenvola: non riesco a scrivere il file \"%s\"\n", file);
    return 1;
  }
  std::printf("Scritti %d fogli di cartelle in %s (stampa %d: codici da %d-1-1 a %d-%d-6).\n", sheets, file,
              seed, seed, seed, sheets);
  return 0;
}

// The caller plays from the game's folder without taking the game's own lock, so that the
// one-player game may be open at the same time. Only when that folder cannot keep the
// caller's draw is the player's own folder set up, as the game does at its first start.
std::string CallerFolder() {
  const std::vector<std::string> candidates = InstallFolderCandidates();
  const std::string found = ProbeInstallFolder(candidates);
  if (!found.empty() && ::access((found + "/Brenvola/Dati").c_str(), W_OK) == 0) return found;
  const std::string chosen = SetUpGameFolder(candidates, UserDataFolder());
  return chosen.empty() ? found : chosen;
}

// --tabellone
int RunCaller(int& argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brenvola"));
  const ScreenPixels pixels = PrimaryScreenPixels();  // the design's size without a screen
  const QSize screen(pixels.width, pixels.height);
  // Dialogs readable from across the room as well.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(std::max(14, screen.height() / 40));
  QApplication::setFont(font);

  const std::string gameFolder = CallerFolder();
  // The game's icon and desktop entry, so that a taskbar shows and groups the caller as the game.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  QApplication::setWindowIcon(GameIcon(gameFolder));
  const QString dati = QString::fromStdString(gameFolder + "/Brenvola/Dati");
  QDir().mkpath(dati);
  // One caller at a time: a second would write over the first one's draw. (A lock left by a
  // caller that crashed is taken over.)
  QLockFile lock(dati + QStringLiteral("/Tabellone.lock"));
  // (Where no lock can be made at all, the draw cannot be saved either, and the window says so
  // at the first draw; the evening can still be played.)
  if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) {
    QMessageBox::warning(nullptr, QStringLiteral("Brenvola - Tabellone"),
                         QStringLiteral("Il tabellone \u00E8 gi\u00E0 aperto."));
    return 1;
  }

  CallerRecord record = LoadCallerRecord(gameFolder).value_or(CallerRecord{});
  SeededGenerator rng(SeedFromSystemTimer());
  SystemClock clock;
  SoundBank bank;
  bank.Bind(gameFolder);
  // The music as the game plays it: its own order of the seven pieces, counted by its timer.
  GameState musicState;
  musicState.gameFolder = gameFolder;
  QtTimers timers;
  Music music(musicState, rng, clock, bank, timers);
  timers.SetTickHandler([&](TimerId id) {
    if (id == TimerId::MusicSecond) music.OnMusicSecond();
  });
  music.DrawMusicOrder();

  std::unique_ptr<CallerWindow> window;
  CallerServices services;
  services.gameFolder = gameFolder;
  services.SayNumber = [&](int n) { bank.PlaySound(n); };
  services.SwitchMusic = [&](bool on) {
    if (on)
      music.StartNextPiece();
    else
      music.SwitchOff();
  };
  services.Save = [&](const CallerRecord& r) { return SaveCallerRecord(gameFolder, r); };
  services.Ask = [&](const QString& title, const QString& question, const QString& yes, const QString& no) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, window.get());
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(yesButton);
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
  };
  services.ChoosePrint = [&]() -> std::optional<std::pair<int, QString>> {
    bool ok = false;
    const int sheets = QInputDialog::getInt(window.get(), QStringLiteral("Stampa cartelle"),
                                            QStringLiteral("Quanti fogli? Ogni foglio \u00E8 una serie di sei "
                                                           "cartelle con tutti i numeri da 1 a 90."),
                                            10, 1, kMostSheets, 1, &ok);
    if (!ok) return std::nullopt;
    const QString path = QFileDialog::getSaveFileName(
        window.get(), QStringLiteral("Salva le cartelle"),
        QDir::home().filePath(QStringLiteral("Cartelle della Tombola.pdf")), QStringLiteral("PDF (*.pdf)"),
        nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return std::nullopt;
    return std::pair{sheets, path};
  };
  services.WriteFile = WriteFile;
  services.NewPrintSeed = NewPrintSeed;

  window = std::make_unique<CallerWindow>(record, rng, clock, services);
  window->resize(screen * 9 / 10);
  window->show();
  window->raise();
  window->activateWindow();
  if (record.music) music.StartNextPiece();
  QTimer::singleShot(0, window.get(), [&] { window->OfferToContinue(); });

  const int code = QApplication::exec();
  music.SwitchOff();
  window.reset();
  return code;
}

}  // namespace

std::optional<int> RunFamilyWays(int& argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(a, "--stampa-cartelle") == 0) {
      if (argc - i < 3) {
        std::fprintf(stderr, "brenvola: --stampa-cartelle vuole il numero di fogli e il nome del PDF, "
                             "es. --stampa-cartelle 10 cartelle.pdf\n\n%s", kUsage);
        return 2;
      }
      return PrintCardSheets(argc, argv, argv[i + 1], argv[i + 2]);
    }
    if (std::strcmp(a, "--tabellone") == 0) return RunCaller(argc, argv);
  }
  return std::nullopt;
}

}  // namespace brenvola
