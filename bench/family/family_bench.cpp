// How fast the cards come: whole series (six cards, 1–90 once) generated per second on one
// core, and the time from asking for a 50-sheet print to its PDF written whole on the disk.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "game/cards.h"
#include "game/random.h"
#include "storage/whole_file.h"
#include "ui/card_sheets_pdf.h"

namespace brenvola {
namespace {

void SeriesGenerated(benchmark::State& state) {
  SeededGenerator rng(1);
  int sum = 0;
  for (auto _ : state) {
    const cards::Serie s = cards::GenerateSerie(rng);
    sum += s[0].at(0, 0);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["series/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SeriesGenerated)->Unit(benchmark::kMicrosecond);

// As `brenvola --stampa-cartelle 50 FILE.pdf` does it: every serie rebuilt from the print's
// seed, drawn into the PDF, and the file replaced whole.
void FiftySheetPdfWritten(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("cartelle.pdf").toStdString();
  int seed = 0;
  qint64 bytes = 0;
  for (auto _ : state) {
    const QByteArray pdf = CardSheetsPdf(++seed, 50);
    if (pdf.isEmpty() || !WriteWholeFile(path, pdf)) {
      state.SkipWithError("the PDF was not written");
      return;
    }
    bytes = pdf.size();
  }
  state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(FiftySheetPdfWritten)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace brenvola

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
