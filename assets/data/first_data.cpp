// Writes the first contents of the data files below the folder given (the installation
// prefix, e.g. the build folder), leaving every file that already exists as it is.
#include <cstdio>
#include <string>

#include <QDir>

#include "storage/data_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder that holds Brenvola/>\n", argv[0]);
    return 2;
  }
  std::string gameFolder = argv[1];
  if (gameFolder.empty() || gameFolder.back() != '/') gameFolder += '/';
  const QString dati = QString::fromStdString(gameFolder) + QStringLiteral("Brenvola/Dati");
  if (!QDir().mkpath(dati)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(dati));
    return 1;
  }
  if (!brenvola::WriteMissingDataFiles(gameFolder)) {
    std::fprintf(stderr, "could not write every data file in %s\n", qPrintable(dati));
    return 1;
  }
  return 0;
}
