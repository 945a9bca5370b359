// The installed game played once by an ordinary user, and the folder that run leaves them.
#include "tests/support/installed_game.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QThread>

#include "tests/support/x_screen.h"

namespace brenvola::installed {

namespace fs = std::filesystem;

void PlayOnceAsNobody(const QString& setpriv, const fs::path& exe, QProcessEnvironment env, const QString& name) {
  QProcess game;
  env.insert("SDL_AUDIODRIVER", "dummy");
  env.remove("XDG_RUNTIME_DIR");
  env.remove("QT_QPA_PLATFORM");
  game.setProcessEnvironment(env);
  game.setProcessChannelMode(QProcess::ForwardedChannels);
  const QString uid = QString::number(kNobody);
  game.start(setpriv, {"--reuid=" + uid, "--regid=" + uid, "--clear-groups", "--", QString::fromStdString(exe.string())});
  ASSERT_TRUE(game.waitForStarted(10000));
  struct Stop {
    QProcess& p;
    ~Stop() {
      if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
      }
    }
  } stop{game};

  // The splash: a name typed over the offered one, Enter, the main window.
  const std::string entered = xscreen::EnterName(name);
  ASSERT_TRUE(entered.empty()) << entered;

  // The splash hands the name over to the standings a quarter of a second after Enter; a
  // person takes longer than that to reach "Esci".
  QThread::msleep(1000);

  // The idle picture came through the user's linked picture folder: many colours, not an
  // empty box.
  const xscreen::Places places;
  const QRect idle = places.Box("opponentsPicture");
  QSet<QRgb> colours;
  const QImage shot = xscreen::Shot();
  for (int y = idle.top() + 4; y < idle.bottom() - 4; y += 3)
    for (int x = idle.left() + 4; x < idle.right() - 4; x += 3) colours.insert(xscreen::Pixel(shot, {x, y}));
  EXPECT_GT(colours.size(), 50) << "the idle picture was not shown";

  // "Esci", "Sì", then the dedication's "Ok!" saves everything and ends the program.
  const std::string exited = xscreen::ExitThroughTheMenu(places, game);
  ASSERT_TRUE(exited.empty()) << exited;
  EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(game.exitCode(), 0);
}

void ExpectPlayersFolder(const fs::path& brenvola, const fs::path& installedTree, const QString& name) {
  // The five files as the exit saved them...
  const fs::path dati = brenvola / "Dati";
  EXPECT_EQ(xscreen::Read(dati / "Nome.txt"), "\"" + name.toLatin1() + "\"\r\n");
  EXPECT_EQ(xscreen::Values(dati / "Opzioni.txt").size(), 4);
  EXPECT_EQ(xscreen::Values(dati / "Montepremi.txt").size(), 6);
  EXPECT_EQ(xscreen::Values(dati / "Gioco.txt").size(), 1);
  const QList<QByteArray> standings = xscreen::Values(dati / "Classifica.txt");
  ASSERT_EQ(standings.size(), 30);
  EXPECT_EQ(standings[16], name.toLatin1());  // the human's by-player name
  // ...beside the installed pictures and sounds, borrowed through links.
  for (const char* folder : {"Immagini", "Natale", "Numeri", "Rumori", "Commenti", "Musiche"}) {
    const fs::path link = brenvola / folder;
    EXPECT_TRUE(fs::is_symlink(link)) << folder;
    std::error_code ec;
    EXPECT_EQ(fs::canonical(link, ec), fs::canonical(installedTree / folder)) << folder;
  }
}

}  // namespace brenvola::installed
