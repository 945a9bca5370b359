// Checks the pictures the build drew: every file the game shows is there, decodes, fits the
// proportions of its box and is a real picture; the ninety number cards differ from one
// another; the parts that lie under the game's white texts stay dark or calm enough; and the
// generator gives the same bytes again and refuses a broken smorfia table.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

const QString kTree = QStringLiteral(BRENVOLA_TREE_DIR);
const QString kIcons = QStringLiteral(BRENVOLA_ICONS_DIR);

struct Expected {
    QString path; // below the game folder, or below icons/ for the theme icons
    int boxW, boxH; // the box the window shows it in, at 1024 × 768
    bool exact;     // icons: exactly this size
};

// Lets gtest name a picture in its messages instead of dumping its bytes.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.path.toStdString(); }

QString cardName(int n) { return QStringLiteral("Natale/%1.jpg").arg(n, 2, 10, QLatin1Char('0')); }

std::vector<Expected> expectedPictures()
{
    std::vector<Expected> all;
    for (int n = 1; n <= 90; ++n)
        all.push_back({kTree + "/" + cardName(n), 337, 253, false});
    for (const char* who : {"Lidia", "Massimo"})
        for (int mood = 1; mood <= 5; ++mood)
            all.push_back({kTree + QStringLiteral("/Immagini/%1%2.jpg").arg(QLatin1String(who)).arg(mood), 274, 183, false});
    all.push_back({kTree + "/Immagini/LidiaeMassimo.jpg", 337, 253, false});
    all.push_back({kTree + "/Immagini/Titolo.jpg", 631, 36, false});
    all.push_back({kTree + "/Immagini/TitoloSplash.jpg", 673, 92, false});
    all.push_back({kTree + "/Immagini/Splash.jpg", 1024, 768, false});
    // The splash's larger copies, for screens larger than 1024 × 768: the title at four times
    // its box, the background at the 3840 × 2160 window it fills there.
    all.push_back({kTree + "/Immagini/TitoloSplash@4x.jpg", 673 * 4, 92 * 4, false});
    all.push_back({kTree + "/Immagini/Splash@4x.jpg", 3840, 2160, false});
    all.push_back({kTree + "/Immagini/Esci.jpg", 281, 239, false});
    all.push_back({kTree + "/Immagini/Dedica1.jpg", 274, 372, false});
    all.push_back({kTree + "/Immagini/Dedica2.jpg", 297, 297, false});
    all.push_back({kTree + "/Immagini/Icona.png", 256, 256, true});
    for (int n : {16, 32, 48, 64, 128, 256})
        all.push_back({kIcons + QStringLiteral("/hicolor/%1x%1/apps/brenvola.png").arg(n), n, n, true});
    return all;
}

double luminance(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

struct Stats {
    double mean = 0, stddev = 0;
    double r = 0, g = 0, b = 0;
    int colours = 0; // distinct colours at 4 bits a channel
};

// Statistics over a grid of samples inside `area` (fractions of the picture).
Stats statsOf(const QImage& image, QRectF area = QRectF(0, 0, 1, 1))
{
    Stats s;
    QSet<int> colours;
    int count = 0;
    double sum = 0, sum2 = 0;
    const int steps = 80;
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < steps; ++i) {
            const int x = int((area.left() + area.width() * (i + 0.5) / steps) * image.width());
            const int y = int((area.top() + area.height() * (j + 0.5) / steps) * image.height());
            const QRgb c = image.pixel(x, y);
            const double l = luminance(c);
            sum += l;
            sum2 += l * l;
            s.r += qRed(c);
            s.g += qGreen(c);
            s.b += qBlue(c);
            colours.insert((qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | (qBlue(c) >> 4));
            ++count;
        }
    s.mean = sum / count;
    s.stddev = std::sqrt(std::max(0.0, sum2 / count - s.mean * s.mean));
    s.r /= count;
    s.g /= count;
    s.b /= count;
    s.colours = int(colours.size());
    return s;
}

QImage load(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// ------------------------------------------------------------------ every picture

class EveryPicture : public ::testing::TestWithParam<Expected> {};

TEST_P(EveryPicture, ExistsDecodesFitsItsBoxAndIsNotFlat)
{
    const Expected e = GetParam();
    ASSERT_TRUE(QFile::exists(e.path)) << e.path.toStdString();
    QImageReader reader(e.path);
    const QByteArray format = e.path.endsWith(".png") ? QByteArray("png") : QByteArray("jpeg");
    EXPECT_EQ(reader.format(), format) << e.path.toStdString();
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << e.path.toStdString() << ": " << reader.errorString().toStdString();
    if (e.exact) {
        EXPECT_EQ(image.size(), QSize(e.boxW, e.boxH)) << e.path.toStdString();
    } else {
        // stretched into its box: same proportions, and at least as many pixels as the box
        EXPECT_GE(image.width(), e.boxW) << e.path.toStdString();
        EXPECT_GE(image.height(), e.boxH) << e.path.toStdString();
        const double aspect = double(image.width()) / image.height();
        const double boxAspect = double(e.boxW) / e.boxH;
        EXPECT_NEAR(aspect / boxAspect, 1.0, 0.02) << e.path.toStdString();
    }
    const Stats s = statsOf(image.convertToFormat(QImage::Format_ARGB32));
    EXPECT_GT(s.stddev, 12.0) << e.path.toStdString() << " is nearly one flat colour";
    EXPECT_GE(s.colours, 12) << e.path.toStdString() << " has too few colours";
}

std::string pictureName(const ::testing::TestParamInfo<Expected>& info)
{
    std::string name = QFileInfo(info.param.path).completeBaseName().replace('@', '_').toStdString();
    if (info.param.path.startsWith(kIcons))
        name = "icon" + std::to_string(info.param.boxW);
    else if (info.param.path.contains("/Natale/"))
        name = "Natale" + name;
    return name;
}

INSTANTIATE_TEST_SUITE_P(BuiltTree, EveryPicture, ::testing::ValuesIn(expectedPictures()), pictureName);

// On a 3840 × 2160 screen a box grows 3.75 times across and 2.8125 times down: every picture,
// or the larger copy beside it, is at least that large, so none is enlarged there.
TEST(EveryPictureOn4K, CoversItsBoxWithoutEnlargement)
{
    int pictures = 0;
    for (const Expected& e : expectedPictures()) {
        if (e.exact || e.path.contains('@'))
            continue;
        ++pictures;
        QString largest = e.path;
        const QString copy = QString(e.path).insert(e.path.lastIndexOf('.'), QStringLiteral("@4x"));
        if (QFile::exists(copy))
            largest = copy;
        const QSize size = QImageReader(largest).size();
        EXPECT_GE(size.width(), std::ceil(e.boxW * 3840.0 / 1024)) << largest.toStdString();
        EXPECT_GE(size.height(), std::ceil(e.boxH * 2160.0 / 768)) << largest.toStdString();
    }
    EXPECT_EQ(pictures, 90 + 10 + 7);
}

// ------------------------------------------------------------------ number cards

TEST(NumberCards, AreAllDifferentAndVaryTheirDecoration)
{
    QSet<QByteArray> hashes;
    std::vector<QImage> decor; // the card with its number and caption painted out
    for (int n = 1; n <= 90; ++n) {
        const QImage card = load(kTree + "/" + cardName(n));
        ASSERT_FALSE(card.isNull()) << n;
        hashes.insert(QCryptographicHash::hash(QByteArrayView(card.constBits(), card.sizeInBytes()), QCryptographicHash::Sha1));
        QImage d = card.scaled(64, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if ((x >= 17 && x < 47 && y < 36) || y >= 36)
                    d.setPixel(x, y, qRgb(0, 0, 0));
        decor.push_back(d);
    }
    EXPECT_EQ(hashes.size(), 90) << "some number cards are identical";

    // No two cards share the same decoration at the sides: they would look like copies.
    auto difference = [](const QImage& a, const QImage& b) {
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            }
        return sum / (a.width() * a.height() * 3);
    };
    for (int i = 0; i < 90; ++i)
        for (int j = i + 1; j < 90; ++j)
            EXPECT_GT(difference(decor[i], decor[j]), 3.0) << "cards " << i + 1 << " and " << j + 1 << " share their decoration";
    // Neighbours in particular look clearly different.
    for (int i = 0; i + 1 < 90; ++i)
        EXPECT_GT(difference(decor[i], decor[i + 1]), 10.0) << "cards " << i + 1 << " and " << i + 2;
}

// ------------------------------------------------------------------ where the game writes over pictures

TEST(TextOverPictures, StaysReadable)
{
    // "Ciao Ciao!" and the answers lie white over the lower fifth of the goodbye picture.
    const Stats exitBottom = statsOf(load(kTree + "/Immagini/Esci.jpg"), QRectF(0, 0.8, 1, 0.2));
    EXPECT_LT(exitBottom.mean, 100.0);
    // The white caption of the idle picture runs along its lower edge.
    const Stats idleBottom = statsOf(load(kTree + "/Immagini/LidiaeMassimo.jpg"), QRectF(0, 0.88, 1, 0.12));
    EXPECT_LT(idleBottom.mean, 110.0);
    // The splash's title, credit line, name box and prompt lie in its calm blue middle band.
    const QImage splash = load(kTree + "/Immagini/Splash.jpg");
    const Stats band = statsOf(splash, QRectF(175.0 / 1024, 300.0 / 768, 673.0 / 1024, 410.0 / 768));
    EXPECT_LT(band.stddev, 15.0);
    EXPECT_NEAR(band.r, 0x4E, 30);
    EXPECT_NEAR(band.g, 0x9C, 30);
    EXPECT_NEAR(band.b, 0xCB, 30);
}

TEST(Icons, AreRoundBallsOnTransparency)
{
    for (int n : {16, 32, 48, 64, 128, 256}) {
        const QImage icon = load(kIcons + QStringLiteral("/hicolor/%1x%1/apps/brenvola.png").arg(n));
        ASSERT_FALSE(icon.isNull()) << n;
        EXPECT_TRUE(icon.hasAlphaChannel()) << n;
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << n;
        EXPECT_EQ(qAlpha(icon.pixel(n - 1, n - 1)), 0) << n;
        EXPECT_EQ(qAlpha(icon.pixel(n / 2, n / 2)), 255) << n;
    }
    QFile big(kTree + "/Immagini/Icona.png"), theme(kIcons + "/hicolor/256x256/apps/brenvola.png");
    ASSERT_TRUE(big.open(QIODevice::ReadOnly) && theme.open(QIODevice::ReadOnly));
    EXPECT_EQ(big.readAll(), theme.readAll());
}

// ------------------------------------------------------------------ the smorfia table

TEST(Smorfia, HoldsNinetyMeaningsInOrder)
{
    QFile file(QStringLiteral(SMORFIA_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    QStringList italian;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split('\t');
        ASSERT_GE(fields.size(), 2);
        EXPECT_EQ(fields[0].toInt(), italian.size() + 1);
        EXPECT_FALSE(fields[1].trimmed().isEmpty()) << italian.size() + 1;
        italian << fields[1];
    }
    ASSERT_EQ(italian.size(), 90);
    const std::pair<int, const char*> known[] = {{1, "L'Italia"}, {3, "La gatta"}, {25, "Natale"}, {33, "Gli anni di Cristo"},
                                                  {77, "I diavoli"}, {90, "La paura"}};
    for (const auto& [n, caption] : known)
        EXPECT_EQ(italian[n - 1], QString::fromUtf8(caption)) << n;
}

// ------------------------------------------------------------------ the generator

int runGenerator(const QString& tree, const QString& icons, const QString& smorfia, const QStringList& only)
{
    QStringList args{"--tree", tree, "--icons", icons, "--smorfia", smorfia};
    for (const QString& name : only)
        args << "--only" << name;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PICTURE_GENERATOR), args);
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Generator, DrawsTheSameBytesAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList names{"Natale/07.jpg", "Natale/25.jpg", "Immagini/Lidia3.jpg", "Immagini/Splash.jpg",
                            "Immagini/Splash@4x.jpg"};
    ASSERT_EQ(runGenerator(dir.filePath("tree"), dir.filePath("icons"), QStringLiteral(SMORFIA_FILE),
                           names + QStringList{"hicolor/32x32/apps/brenvola.png"}),
              0);
    for (const QString& name : names) {
        const QByteArray again = bytesOf(dir.filePath("tree/" + name));
        EXPECT_FALSE(again.isEmpty()) << name.toStdString();
        EXPECT_EQ(again, bytesOf(kTree + "/" + name)) << name.toStdString();
    }
    EXPECT_EQ(bytesOf(dir.filePath("icons/hicolor/32x32/apps/brenvola.png")), bytesOf(kIcons + "/hicolor/32x32/apps/brenvola.png"));
    // only the pictures asked for were drawn
    EXPECT_FALSE(QFile::exists(dir.filePath("tree/Natale/01.jpg")));
}

TEST(Generator, RefusesABrokenSmorfiaTable)
{
    QFile good(QStringLiteral(SMORFIA_FILE));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = good.readAll().split('\n');
    QList<QByteArray> missing = lines;
    missing.removeAt(40); // number 41 left out
    QList<QByteArray> swapped = lines;
    swapped.swapItemsAt(4, 5);
    QList<QByteArray> blank = lines;
    blank[2] = "3\t\t'A jatta";
    const std::pair<const char*, QList<QByteArray>> cases[] = {{"missing", missing}, {"swapped", swapped}, {"blank", blank}};
    for (const auto& [what, content] : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile table(dir.filePath("smorfia.tsv"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(content.join('\n'));
        table.close();
        EXPECT_NE(runGenerator(dir.filePath("tree"), dir.filePath("icons"), table.fileName(), {"Natale/01.jpg"}), 0) << what;
        EXPECT_FALSE(QFile::exists(dir.filePath("tree/Natale/01.jpg"))) << what;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
