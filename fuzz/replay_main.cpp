// Replays a folder of fuzz inputs through the fuzz target, for the regular test run.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Returns 2 for a missing argument and 1 for an unreadable file or an empty folder, so a run
  // that replays nothing fails.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const QDir corpus(QString::fromLocal8Bit(argv[1]));
  int n = 0;
  // Files go in name order, so every run replays the same sequence.
  for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
    QFile f(corpus.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = f.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
    ++n;
  }
  std::printf("replayed %d inputs\n", n);
  return n > 0 ? 0 : 1;
}
