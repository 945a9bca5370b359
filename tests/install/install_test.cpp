// The game as a user gets it from `cmake --install`: every file in its place, a desktop entry
// and metainfo that the validators accept, a run from a read-only prefix by a user who cannot
// write there (the game keeps its data in the user's own folder, linked to the installed
// pictures and sounds), and an uninstall through the install manifest that leaves no file.
// The tests run in file order and share one prefix.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "audio/sound_files.h"
#include "game/text.h"
#include "tests/support/installed_game.h"
#include "tests/support/x_screen.h"
#include "ui/layout.h"

namespace brenvola {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDataFiles[] = {"Nome.txt", "Opzioni.txt", "Montepremi.txt", "Classifica.txt",
                                      "Gioco.txt"};

using xscreen::Ran;
using xscreen::Read;
using xscreen::RunTool;

// Every entry below root with what a write would change: kind, size, time, permissions,
// link target.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    if (lstat(e.path().c_str(), &st) != 0) continue;
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                       std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (e.is_symlink()) what += " -> " + fs::read_symlink(e.path()).string();
    entries[fs::relative(e.path(), root).string()] = what;
  }
  return entries;
}
// Regular files and links below root, relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory() || e.is_symlink()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir;
    ASSERT_TRUE(dir_->isValid());
    root_ = dir_->path().toStdString();
    // An ordinary user must be able to reach the prefix below the temporary folder.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    prefix_ = fs::path(root_) / "P";
    const Ran install = RunTool(CMAKE_COMMAND_PATH, {"--install", BUILD_DIR, "--prefix",
                                                 QString::fromStdString(prefix_.string())});
    installed_ = install.code == 0;
    installLog_ = install.output.toStdString();
    // The manifest is kept at once: another install from the same build would replace it.
    std::error_code ec;
    fs::copy_file(fs::path(BUILD_DIR) / "install_manifest.txt", fs::path(root_) / "install_manifest.txt", ec);
    if (ec) installed_ = false;
  }
  static void TearDownTestSuite() {
    // Writable again, so that the temporary folder can go.
    if (fs::exists(prefix_))
      for (const auto& e : fs::recursive_directory_iterator(prefix_))
        if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
    if (fs::exists(prefix_)) fs::permissions(prefix_, fs::perms::owner_write, fs::perm_options::add);
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << installLog_; }

  static fs::path Share() { return prefix_ / "share"; }
  static fs::path Tree() { return Share() / "Brenvola"; }

  static QTemporaryDir* dir_;
  static std::string root_;
  static fs::path prefix_;
  static bool installed_;
  static std::string installLog_;
};
QTemporaryDir* Installed::dir_ = nullptr;
std::string Installed::root_;
fs::path Installed::prefix_;
bool Installed::installed_ = false;
std::string Installed::installLog_;

TEST_F(Installed, ExecutableGameFolderAndFirstDataFiles) {
  const fs::path exe = prefix_ / "bin" / "brenvola";
  ASSERT_TRUE(fs::is_regular_file(exe));
  EXPECT_EQ(access(exe.c_str(), X_OK), 0);

  // Every file the game names: the number pictures, the players' photos, the pictures of the
  // two windows' tables and the 119 sounds.
  std::set<std::string> named;
  for (int n = 1; n <= 90; ++n) named.insert("Natale/" + TwoDigits(n) + ".jpg");
  for (int mood = 1; mood <= 5; ++mood) {
    named.insert("Immagini/Lidia" + std::to_string(mood) + ".jpg");
    named.insert("Immagini/Massimo" + std::to_string(mood) + ".jpg");
  }
  for (const Layout& layout : {MainWindowLayout(), SplashLayout()})
    for (const Element& e : layout.elements)
      if (!e.picture.empty()) named.insert(e.picture.substr(std::string("/Brenvola/").size()));
  for (int n = 0; n < sound::kCount; ++n) named.insert(SoundFile(n).substr(std::string("/Brenvola/").size()));
  for (const char* name : kDataFiles) named.insert(std::string("Dati/") + name);
  for (const std::string& relative : named) {
    EXPECT_TRUE(fs::is_regular_file(Tree() / relative)) << relative << " is not installed";
    if (fs::is_regular_file(Tree() / relative)) {
      EXPECT_GT(fs::file_size(Tree() / relative), 0u) << relative;
    }
  }
  EXPECT_GE(named.size(), 90u + 10 + sound::kCount + 5);

  // The pictures and sounds are the build's, file for file; the data files are the pristine
  // first ones, never a player's standings from the build tree.
  std::set<std::string> built = FilesBelow(BRENVOLA_TREE_DIR), installed = FilesBelow(Tree());
  std::erase_if(built, [](const std::string& f) { return f.starts_with("Dati"); });
  std::erase_if(installed, [](const std::string& f) { return f.starts_with("Dati"); });
  EXPECT_EQ(installed, built);
  EXPECT_EQ(FilesBelow(Tree() / "Dati"), FilesBelow(FIRST_DATA_DIR));
  for (const char* name : kDataFiles)
    EXPECT_EQ(Read(Tree() / "Dati" / name), Read(fs::path(FIRST_DATA_DIR) / name)) << name;
}

TEST_F(Installed, DesktopEntryMetainfoAndIcons) {
  const fs::path desktop = Share() / "applications" / "it.brenvola.tombola.desktop";
  const fs::path metainfo = Share() / "metainfo" / "it.brenvola.tombola.metainfo.xml";
  ASSERT_TRUE(fs::is_regular_file(desktop));
  ASSERT_TRUE(fs::is_regular_file(metainfo));
  const Ran entry = RunTool(DESKTOP_FILE_VALIDATE, {QString::fromStdString(desktop.string())});
  EXPECT_EQ(entry.code, 0) << entry.output.toStdString();
  EXPECT_TRUE(entry.output.trimmed().isEmpty()) << "warnings: " << entry.output.toStdString();
  const Ran meta = RunTool(APPSTREAMCLI, {"validate", "--pedantic", "--no-net",
                                          QString::fromStdString(metainfo.string())});
  EXPECT_EQ(meta.code, 0) << meta.output.toStdString();
  // Not even a pedantic remark (each finding is a line of its own, "P: ..." and the like).
  EXPECT_FALSE(meta.output.contains(QRegularExpression("^[EWIP]: ",
                                                                          QRegularExpression::MultilineOption)))
      << meta.output.toStdString();
  // The entry starts the installed executable by name and shows the installed icon.
  const QByteArray text = Read(desktop);
  EXPECT_TRUE(text.contains("\nExec=brenvola\n"));
  EXPECT_TRUE(text.contains("\nIcon=brenvola\n"));
  // Its second action opens the caller's board for a family game with paper cards.
  EXPECT_TRUE(text.contains("\nName=Tabellone per giocare in famiglia\nExec=brenvola --tabellone\n"));
  // The class of the game's windows, so that a taskbar groups them with this launcher.
  EXPECT_TRUE(text.contains("\nStartupWMClass=Brenvola\n"));
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string sized = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon = Share() / "icons" / "hicolor" / sized / "apps" / "brenvola.png";
    QImage image;
    EXPECT_TRUE(image.load(QString::fromStdString(icon.string()), "PNG")) << icon;
    EXPECT_EQ(image.size(), QSize(size, size)) << icon;
  }
}

TEST_F(Installed, ReadOnlyPrefixPlaysFromTheUsersOwnFolder) {
  // Read-only for everybody, and the game run by a user who owns none of it.
  ASSERT_EQ(RunTool("chmod", {"-R", "a-w", QString::fromStdString(prefix_.string())}).code, 0);
  const std::map<std::string, std::string> before = Snapshot(prefix_);
  const fs::path home = fs::path(root_) / "home", userData = fs::path(root_) / "data";
  fs::create_directories(home);
  fs::create_directories(userData);
  ASSERT_EQ(chown(home.c_str(), installed::kNobody, installed::kNobody), 0);
  ASSERT_EQ(chown(userData.c_str(), installed::kNobody, installed::kNobody), 0);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString(home.string()));
  env.insert("XDG_DATA_HOME", QString::fromStdString(userData.string()));
  installed::PlayOnceAsNobody(SETPRIV, prefix_ / "bin" / "brenvola", env, "Ettore");
  ASSERT_FALSE(HasFatalFailure());
  // The user's folder holds the five files as the exit saved them, and borrows the installed
  // pictures and sounds through links.
  installed::ExpectPlayersFolder(userData / "Brenvola", Tree(), "Ettore");
  // Nothing in the prefix changed.
  EXPECT_EQ(Snapshot(prefix_), before);
}

// Last: the uninstall as the README gives it, `xargs rm < install_manifest.txt`, with the
// manifest that this install wrote.
TEST_F(Installed, UninstallThroughTheManifestLeavesNoFile) {
  const std::set<std::string> installed = FilesBelow(prefix_);
  ASSERT_FALSE(installed.empty());
  const Ran rm = RunTool("sh", {"-c", "cd \"$1\" && xargs rm < install_manifest.txt", "sh",
                            QString::fromStdString(root_)});
  EXPECT_EQ(rm.code, 0) << rm.output.toStdString();
  const std::set<std::string> left = FilesBelow(prefix_);
  EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << *left.begin();
}

}  // namespace
}  // namespace brenvola
