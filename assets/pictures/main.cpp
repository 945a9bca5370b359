// brenvola-pictures: draws every picture of the game into the game's folder at build time.
//
//   brenvola-pictures --tree <Brenvola folder> --icons <icon theme folder> --smorfia <smorfia.tsv>
//                     [--only <relative path>]...
//
// Writes Natale/01.jpg … 90.jpg and the Immagini/ pictures below --tree, and
// hicolor/<N>x<N>/apps/brenvola.png below --icons. The output depends only on the sources,
// so the same build gives the same bytes; --only limits the run to the named files.
#include "cards.h"
#include "paintkit.h"
#include "people.h"
#include "scenes.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

using namespace pictures;

namespace {

// Sizes drawn: four times the boxes of the 1024 × 768 window, in the boxes' proportions, so
// that every picture covers its box without enlargement on a 3840 × 2160 screen (where a box
// grows 3.75 times across and 2.8 times down) and on a HiDPI screen at scale 2. On smaller
// screens the game's reader shrinks them while decoding: at 1024 × 768 by exactly a quarter.
constexpr int kScale = 4;
constexpr int kCardW = 337 * kScale, kCardH = 253 * kScale;    // Natale/NN.jpg and the idle picture
constexpr int kPhotoW = 274 * kScale, kPhotoH = 183 * kScale;  // player photos
constexpr int kTitleW = 631 * kScale, kTitleH = 36 * kScale;   // title bar picture
constexpr int kExitW = 281 * kScale, kExitH = 239 * kScale;    // goodbye picture
constexpr int kDedicaSceneW = 274 * kScale, kDedicaSceneH = 372 * kScale;
constexpr int kEmblem = 297 * kScale;
// The splash's two pictures come twice. The splash's first paint waits for them, and a
// picture four times as large takes several times as long to decode even when shrunk while
// decoding (the whole file is read): so Splash.jpg and TitoloSplash.jpg keep the sizes the
// 1024 × 768 splash shows well, and Splash@4x.jpg and TitoloSplash@4x.jpg are the copies for
// larger screens. The game reads the smaller copy that covers the box.
constexpr int kSplashW = 1024, kSplashH = 768;            // splash background, the whole window
constexpr int kSplashTitleW = 1346, kSplashTitleH = 184;  // splash title, box 673 × 92
// The background's large copy is drawn at the 3840 × 2160 screen it fills there, stretched
// as the window stretches it: decoded there pixel for pixel, with no scaling after it (a
// 4096 × 3072 copy took some 80 ms more to decode and shrink to that screen).
constexpr int kSplashLargeW = 3840, kSplashLargeH = 2160;
const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

struct Job {
    QString root;     // "tree" or "icons"
    QString relative; // path below that root
    std::function<QImage()> draw;
};

void usage()
{
    std::fprintf(stderr, "usage: brenvola-pictures --tree DIR --icons DIR --smorfia FILE [--only RELATIVE_PATH]...\n");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QString tree, icons, smorfia;
    QStringList only;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--tree") && hasValue)
            tree = args[++i];
        else if (a == QLatin1String("--icons") && hasValue)
            icons = args[++i];
        else if (a == QLatin1String("--smorfia") && hasValue)
            smorfia = args[++i];
        else if (a == QLatin1String("--only") && hasValue)
            only << args[++i];
        else {
            usage();
            return 2;
        }
    }
    if (tree.isEmpty() || icons.isEmpty() || smorfia.isEmpty()) {
        usage();
        return 2;
    }
    const QVector<Meaning> meanings = loadSmorfia(smorfia);
    if (meanings.isEmpty())
        return 1;
    Fonts::load();

    std::vector<Job> jobs;
    for (const Meaning& m : meanings)
        jobs.push_back({"tree", QStringLiteral("Natale/%1.jpg").arg(m.number, 2, 10, QLatin1Char('0')),
                        [m] { return numberCard(m, kCardW, kCardH); }});
    for (int mood = 1; mood <= 5; ++mood) {
        jobs.push_back({"tree", QStringLiteral("Immagini/Lidia%1.jpg").arg(mood),
                        [mood] { return portrait(Who::Lidia, Mood(mood), kPhotoW, kPhotoH); }});
        jobs.push_back({"tree", QStringLiteral("Immagini/Massimo%1.jpg").arg(mood),
                        [mood] { return portrait(Who::Massimo, Mood(mood), kPhotoW, kPhotoH); }});
    }
    jobs.push_back({"tree", "Immagini/LidiaeMassimo.jpg", [] { return idlePicture(kCardW, kCardH); }});
    jobs.push_back({"tree", "Immagini/Titolo.jpg", [] { return titleBand(kTitleW, kTitleH); }});
    jobs.push_back({"tree", "Immagini/TitoloSplash.jpg", [] { return splashTitle(kSplashTitleW, kSplashTitleH); }});
    jobs.push_back({"tree", "Immagini/TitoloSplash@4x.jpg", [] { return splashTitle(673 * kScale, 92 * kScale); }});
    jobs.push_back({"tree", "Immagini/Splash.jpg", [] { return splashBackground(kSplashW, kSplashH); }});
    jobs.push_back({"tree", "Immagini/Splash@4x.jpg", [] { return splashBackground(kSplashLargeW, kSplashLargeH); }});
    jobs.push_back({"tree", "Immagini/Esci.jpg", [] { return exitPicture(kExitW, kExitH); }});
    jobs.push_back({"tree", "Immagini/Dedica1.jpg", [] { return dedicationScene(kDedicaSceneW, kDedicaSceneH); }});
    jobs.push_back({"tree", "Immagini/Dedica2.jpg", [] { return thanksEmblem(kEmblem, kEmblem); }});
    jobs.push_back({"tree", "Immagini/Icona.png", [] { return icon(256); }});
    for (int n : kIconSizes)
        jobs.push_back({"icons", QStringLiteral("hicolor/%1x%1/apps/brenvola.png").arg(n), [n] { return icon(n); }});

    int written = 0;
    for (const Job& job : jobs) {
        if (!only.isEmpty() && !only.contains(job.relative))
            continue;
        const QString path = QDir(job.root == QLatin1String("tree") ? tree : icons).filePath(job.relative);
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            std::fprintf(stderr, "pictures: cannot create the folder of %s\n", qPrintable(path));
            return 1;
        }
        const QImage image = job.draw();
        const bool ok = path.endsWith(QLatin1String(".png")) ? savePng(image, path) : saveJpeg(image, path, 85);
        if (!ok)
            return 1;
        ++written;
    }
    for (const QString& name : only) {
        bool known = false;
        for (const Job& job : jobs)
            known = known || job.relative == name;
        if (!known) {
            std::fprintf(stderr, "pictures: no picture is called %s\n", qPrintable(name));
            return 1;
        }
    }
    std::printf("pictures: %d files written\n", written);
    return 0;
}
