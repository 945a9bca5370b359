// The ninety number cards: each number large on a Christmas card of its own, with its
// smorfia caption on a ribbon. Palette, number style, frame, background pattern and the
// ornaments at the sides change from card to card, chosen by a generator seeded with the number.
#include "cards.h"

#include "paintkit.h"

#include <QFile>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace pictures {

// Reads the caption table as UTF-8 text, one tab-separated line per number: the number, its
// Italian meaning, then its Neapolitan form. Blank lines are skipped. Any failure (unreadable
// file, bad line, wrong count) prints a message and returns an empty table, never a partial one.
QVector<Meaning> loadSmorfia(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "pictures: cannot read %s\n", qPrintable(path));
        return {};
    }
    QVector<Meaning> table;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        // A missing field comes back from value() as an empty string. A missing number then fails
        // toInt, and a missing Neapolitan form is accepted as empty.
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = false;
        Meaning m;
        m.number = fields.value(0).toInt(&ok);
        m.italian = fields.value(1).trimmed();
        m.neapolitan = fields.value(2).trimmed();
        if (!ok || m.number != table.size() + 1 || m.italian.isEmpty()) {
            std::fprintf(stderr, "pictures: %s: bad line %lld: %s\n", qPrintable(path), static_cast<long long>(table.size() + 1),
                         qPrintable(line));
            return {};
        }
        table.append(m);
    }
    // Exactly ninety entries are required, so a table that stops at 89 is rejected as a whole.
    if (table.size() != 90) {
        std::fprintf(stderr, "pictures: %s holds %lld numbers, not 90\n", qPrintable(path), static_cast<long long>(table.size()));
        return {};
    }
    return table;
}

namespace {

// Design space of a card; the painter scales it to the requested size.
constexpr double W = 674;
// Every drawing function below works in this 674 × 506 space; numberCard scales the painter once,
// so none of them needs the output size.
constexpr double H = 506;

// One card's colour scheme. The light flag changes how ornaments, shadows and the golden digits
// are coloured, so that pale cards keep enough contrast.
struct Palette {
    QColor inner, outer;   // background, centre and edge
    QColor frame;          // frame lines and stars
    QColor ring;           // ring of the number medallion
    QColor ribbon;         // caption ribbon
    QColor soft;           // the small Neapolitan line
    bool light;            // a pale card: ornaments in colour rather than white
};

// Eight palettes, picked by Design::palette. The order matters: designs() assigns them by index,
// so reordering entries recolours every card.
const Palette kPalettes[] = {
    {QColor(0xCE, 0x26, 0x30), QColor(0x7A, 0x0C, 0x14), QColor(0xF6, 0xC8, 0x45), QColor(0xF6, 0xC8, 0x45), QColor(0x1E, 0x6B, 0x3A),
     QColor(0xFF, 0xE9, 0xB0), false}, // festive red
    {QColor(0x2F, 0x8E, 0x50), QColor(0x0E, 0x40, 0x22), QColor(0xF6, 0xC8, 0x45), QColor(0xD7, 0x1A, 0x21), QColor(0xC2, 0x1B, 0x26),
     QColor(0xFF, 0xF1, 0xC4), false}, // pine green
    {QColor(0x2F, 0x5A, 0x9C), QColor(0x0B, 0x19, 0x38), QColor(0xE4, 0xEE, 0xFA), QColor(0xD7, 0x1A, 0x21), QColor(0xC2, 0x1B, 0x26),
     QColor(0xDC, 0xEB, 0xFF), false}, // winter night
    {QColor(0xFF, 0xFF, 0xFF), QColor(0xDB, 0xE8, 0xF2), QColor(0xC8, 0x20, 0x2B), QColor(0xC8, 0x20, 0x2B), QColor(0x1E, 0x7A, 0x3C),
     QColor(0x2A, 0x4E, 0x6E), true}, // snow white
    {QColor(0x9A, 0x2A, 0x4C), QColor(0x42, 0x08, 0x1C), QColor(0xF6, 0xC8, 0x45), QColor(0xF6, 0xC8, 0x45), QColor(0x1E, 0x6B, 0x3A),
     QColor(0xFF, 0xE2, 0xB8), false}, // burgundy
    {QColor(0x36, 0xA2, 0xB0), QColor(0x0E, 0x4E, 0x5C), QColor(0xFF, 0xFF, 0xFF), QColor(0xD7, 0x1A, 0x21), QColor(0xC2, 0x1B, 0x26),
     QColor(0xE6, 0xFB, 0xFF), false}, // frosty teal
    {QColor(0xFF, 0xF4, 0xD6), QColor(0xE9, 0xC2, 0x72), QColor(0xA6, 0x19, 0x2E), QColor(0xA6, 0x19, 0x2E), QColor(0xA6, 0x19, 0x2E),
     QColor(0x6B, 0x3A, 0x10), true}, // gold and cream
    {QColor(0x71, 0x42, 0x9A), QColor(0x2A, 0x10, 0x45), QColor(0xF6, 0xC8, 0x45), QColor(0xF6, 0xC8, 0x45), QColor(0x1E, 0x7A, 0x3C),
     QColor(0xF3, 0xE3, 0xFF), false}, // plum
};
// Derived from the array, so adding a palette widens the modulus used in designs() with no other
// change.
constexpr int kPaletteCount = int(sizeof(kPalettes) / sizeof(kPalettes[0]));

const QColor kRed(0xD7, 0x1A, 0x21);
const QColor kCream(0xFF, 0xFE, 0xE3);

// Each enum ends with Count so that rng.below(int(X::Count)) picks any real member and never Count
// itself.
enum class Ornament { Holly, Baubles, Stars, Snowflakes, CandyCanes, Gifts, Bells, Tree, Candles, Count };
enum class NumberStyle { Medallion, Bauble, Golden, Count };
enum class Pattern { Plain, Dots, Snow, Stripes, Sparkles, Count };
enum class Frame { Double, Stitched, CandyStripe, Corners, Count };

// On a light palette a pale blue stands in for white, which would vanish into the background.
QColor ornamentWhite(const Palette& pal) { return pal.light ? QColor(0x8F, 0xBC, 0xDF) : QColor(255, 255, 255, 235); }

// Draws from six colours until one is far enough from the palette's inner background. The distance
// is the sum of the absolute red, green and blue differences (0 to 3). For example, kRed against
// the festive red inner gives about 0.035 + 0.047 + 0.059 ≈ 0.14, so it is drawn again. Each
// rejection uses up another draw, which shifts every later random detail of the card.
QColor baubleColour(const Palette& pal, Rng& rng)
{
    const QColor choices[] = {kRed, QColor(0xF2, 0xB8, 0x2C), QColor(0x2E, 0x9E, 0x58), QColor(0x3B, 0x82, 0xD6), QColor(0xC9, 0x4C, 0xB4),
                              QColor(0xE8, 0xE8, 0xF0)};
    for (;;) {
        const QColor c = choices[rng.below(6)];
        // keep a bauble from vanishing into a background of its own colour
        const QColor bg = pal.inner;
        const double d = std::abs(c.redF() - bg.redF()) + std::abs(c.greenF() - bg.greenF()) + std::abs(c.blueF() - bg.blueF());
        if (d > 0.55)
            return c;
    }
}

// The radial gradient is centred a little above the middle, so the lighter centre sits behind the
// number. Plain and unknown patterns add nothing and take no random draws; Snow and Sparkles do
// take draws, which moves the ornaments drawn after them.
void drawBackground(QPainter& p, const Palette& pal, Pattern pattern, Rng& rng)
{
    QRadialGradient bg(QPointF(W / 2, H * 0.42), W * 0.72);
    bg.setColorAt(0.0, pal.inner);
    bg.setColorAt(1.0, pal.outer);
    p.fillRect(QRectF(0, 0, W, H), bg);
    const QColor faint = pal.light ? withAlpha(darker(pal.outer, 0.2), 40) : QColor(255, 255, 255, 26);
    switch (pattern) {
    case Pattern::Dots:
        p.setPen(Qt::NoPen);
        p.setBrush(faint);
        // Rows of dots 26 apart, with odd rows shifted by 13 to stagger them. The loops run to 20
        // and 26, one row and column past the edge, so the grid also covers the bottom and right
        // borders.
        for (int y = 0; y < H / 26 + 1; ++y)
            for (int x = 0; x < W / 26 + 1; ++x)
                p.drawEllipse(QPointF(x * 26 + (y % 2) * 13, y * 26), 2.6, 2.6);
        break;
    case Pattern::Snow:
        snowfall(p, QRectF(0, 0, W, H), 110, rng, pal.light ? 0 : 70, 4.5);
        if (pal.light) {
            for (int i = 0; i < 14; ++i)
                snowflake(p, QPointF(rng.range(0, W), rng.range(0, H)), rng.range(8, 16), withAlpha(QColor(0x8F, 0xBC, 0xDF), 90),
                          rng.range(0, 60));
        }
        break;
    case Pattern::Stripes: {
        p.setPen(QPen(faint, 12));
        // The lines start at x = -H and rise at 45 degrees across the card's full height. Lines
        // that begin left of the card still cross its left part, so the stripes reach every
        // corner.
        for (double x = -H; x < W; x += 44)
            p.drawLine(QPointF(x, H), QPointF(x + H, 0));
        break;
    }
    case Pattern::Sparkles:
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 50; ++i) {
            const QPointF c(rng.range(0, W), rng.range(0, H));
            const double r = rng.range(3, 9);
            p.setBrush(pal.light ? withAlpha(pal.frame, 60) : QColor(255, 240, 200, 70));
            p.drawPath(starPath(c, r, 0.3, 4, 0));
        }
        break;
    default:
        break;
    }
}

// save() and restore() keep the pen, brush and clip set here from reaching later drawing. The
// frame is drawn last in numberCard, so it lies on top of everything else.
void drawFrame(QPainter& p, const Palette& pal, Frame frame)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    const QRectF outer(14, 14, W - 28, H - 28);
    switch (frame) {
    case Frame::Double:
        p.setPen(QPen(pal.frame, 5));
        p.drawRoundedRect(outer, 18, 18);
        p.setPen(QPen(withAlpha(pal.frame, 200), 1.8));
        p.drawRoundedRect(outer.adjusted(10, 10, -10, -10), 12, 12);
        break;
    case Frame::Stitched: {
        QPen stitch(pal.frame, 3.2, Qt::CustomDashLine, Qt::RoundCap);
        stitch.setDashPattern({3.5, 2.5});
        p.setPen(stitch);
        p.drawRoundedRect(outer.adjusted(4, 4, -4, -4), 16, 16);
        break;
    }
    // The band is the outer rounded rectangle minus an inner one inset by 13. It is filled in
    // cream, then clipped so that the diagonal stripes (26 apart, running from -H to W + H so the
    // band is covered at both ends) stay inside it.
    case Frame::CandyStripe: {
        QPainterPath ring;
        ring.addRoundedRect(outer, 20, 20);
        QPainterPath hole;
        hole.addRoundedRect(outer.adjusted(13, 13, -13, -13), 12, 12);
        ring = ring.subtracted(hole);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xFB, 0xF4));
        p.drawPath(ring);
        p.setClipPath(ring);
        p.setPen(QPen(pal.light ? pal.frame : kRed, 9));
        for (double x = -H; x < W + H; x += 26)
            p.drawLine(QPointF(x, H), QPointF(x + H, 0));
        // Clipping is switched off before the outline so that the edge line is not cut in half by
        // the band's own clip.
        p.setClipping(false);
        p.setPen(QPen(darker(pal.outer, 0.3), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ring);
        break;
    }
    case Frame::Corners:
        p.setPen(QPen(pal.frame, 2.5));
        p.drawRoundedRect(outer.adjusted(6, 6, -6, -6), 8, 8);
        for (const QPointF& c : {outer.topLeft() + QPointF(6, 6), outer.topRight() + QPointF(-6, 6), outer.bottomLeft() + QPointF(6, -6),
                                 outer.bottomRight() + QPointF(-6, -6)})
            goldStar(p, c, 15, 0, pal.light ? lighter(pal.frame, 0.1) : QColor(0xF6, 0xC8, 0x45));
        break;
    default:
        break;
    }
    p.restore();
}

// The side zones beside the number, where the ornaments go.
QRectF sideZone(int side) { return side < 0 ? QRectF(30, 30, 150, 345) : QRectF(W - 180, 30, 150, 345); }

// A negative side means the left zone, any other value the right one. inward and edgeX mirror each
// ornament so that both sides are laid out towards the number. Holly, CandyCanes, Bells and
// Candles take no random draws here.
void drawOrnament(QPainter& p, Ornament kind, int side, const Palette& pal, Rng& rng)
{
    const QRectF z = sideZone(side);
    const double inward = side < 0 ? 1.0 : -1.0;           // towards the middle of the card
    const double edgeX = side < 0 ? z.left() : z.right();  // the card's edge side of the zone
    switch (kind) {
    case Ornament::Holly:
        hollySprig(p, QPointF(edgeX + inward * 28, z.top() + 26), 64, side < 0 ? 45 : 135, 3);
        hollySprig(p, QPointF(edgeX + inward * 40, z.bottom() - 40), 44, side < 0 ? -30 : 210, 2);
        break;
    case Ornament::Baubles: {
        // Either two or three baubles. With two they sit at 0.3 and 0.72 of the zone's width; with
        // three at 0.2, 0.5 and 0.8. Every second bauble is dropped 40 lower, so they do not line
        // up.
        const int count = 2 + rng.below(2);
        for (int i = 0; i < count; ++i) {
            const double fx = count == 2 ? (i == 0 ? 0.3 : 0.72) : 0.2 + 0.3 * i;
            const double r = rng.range(24, 34);
            const double y = z.top() + rng.range(70, 240) + (i % 2) * 40;
            bauble(p, QPointF(z.left() + z.width() * fx, y), r, baubleColour(pal, rng), rng.below(5), 14);
        }
        break;
    }
    case Ornament::Stars: {
        // Five stars alternate between two columns and step 62 down from 40 below the zone's top
        // (40, 102, 164, 226, 288), each shifted by up to 18 sideways and 14 up or down. All of
        // them stay within the 345-high zone.
        for (int i = 0; i < 5; ++i) {
            const double fx = (i % 2) ? 0.68 : 0.32;
            const QPointF c(z.left() + z.width() * fx + rng.range(-18, 18), z.top() + 40 + i * 62 + rng.range(-14, 14));
            goldStar(p, c, rng.range(13, 28), rng.range(-20, 20), pal.light ? QColor(0xF2, 0xB0, 0x28) : QColor(0xF6, 0xC8, 0x45));
        }
        break;
    }
    case Ornament::Snowflakes: {
        for (int i = 0; i < 5; ++i) {
            const double fx = (i % 2) ? 0.7 : 0.3;
            const QPointF c(z.left() + z.width() * fx + rng.range(-14, 14), z.top() + 40 + i * 64 + rng.range(-12, 12));
            snowflake(p, c, rng.range(16, 30), ornamentWhite(pal), rng.range(0, 60));
        }
        break;
    }
    case Ornament::CandyCanes: {
        // two canes leaning apart, hooks outwards, tied with holly
        const QPointF cross(z.center().x(), z.top() + 150);
        candyCane(p, cross + QPointF(-12, -110), 165, -14, true);
        candyCane(p, cross + QPointF(12, -110), 165, 14, false);
        hollySprig(p, cross + QPointF(0, -10), 40, 90, 3);
        break;
    }
    case Ornament::Gifts: {
        // A large gift stands on the zone's bottom and a smaller one is stacked above it, shifted
        // to suit the side. Their colours come from baubleColour, so they stand out from the
        // background.
        const double bx = z.left() + (side < 0 ? 8 : 18);
        gift(p, QRectF(bx, z.bottom() - 112, 124, 106), baubleColour(pal, rng), QColor(0xF6, 0xC8, 0x45));
        gift(p, QRectF(bx + (side < 0 ? 30 : 12), z.bottom() - 200, 82, 82), baubleColour(pal, rng), kRed);
        snowflake(p, QPointF(z.center().x(), z.top() + 60), 26, ornamentWhite(pal), 10);
        break;
    }
    case Ornament::Bells:
        // The bells lean by -8 times inward, so they tilt to opposite sides on the left and the
        // right zone.
        bells(p, QPointF(z.center().x(), z.top() + 95), 118, inward * -8);
        goldStar(p, QPointF(z.center().x() + inward * 20, z.bottom() - 60), 22, 8);
        goldStar(p, QPointF(z.center().x() - inward * 30, z.bottom() - 120), 14, -12);
        break;
    case Ornament::Tree:
        christmasTree(p, QRectF(z.left() + 5, z.top() + 60, z.width() - 10, 290), rng, true);
        break;
    case Ornament::Candles:
        candle(p, QPointF(z.center().x() - 30, z.bottom() - 20), 140, QColor(0xF3, 0xEC, 0xDC));
        candle(p, QPointF(z.center().x() + 30, z.bottom() - 20), 100, QColor(0xC8, 0x2B, 0x33));
        hollySprig(p, QPointF(z.center().x(), z.bottom() - 18), 46, 90, 3);
        break;
    default:
        break;
    }
}

// The number is centred at y 198, above the caption ribbon. Single-digit numbers get a larger font
// in each style, so they fill the space about as well as two digits.
void drawNumber(QPainter& p, int number, NumberStyle style, const Palette& pal, Rng& rng)
{
    const QString digits = QString::number(number);
    const QPointF centre(W / 2, 198);
    switch (style) {
    case NumberStyle::Medallion: {
        // A cream disc in a coloured ring, like the numbered wooden discs of the game.
        const double R = 150;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        // A dark disc offset by (5, 7) and drawn first acts as the medallion's drop shadow.
        p.drawEllipse(centre + QPointF(5, 7), R, R);
        QRadialGradient ring(centre + QPointF(-40, -50), R * 1.4);
        ring.setColorAt(0.0, lighter(pal.ring, 0.35));
        ring.setColorAt(1.0, darker(pal.ring, 0.3));
        p.setBrush(ring);
        p.drawEllipse(centre, R, R);
        QRadialGradient disc(centre + QPointF(-30, -40), R);
        disc.setColorAt(0.0, QColor(255, 255, 250));
        disc.setColorAt(1.0, mix(kCream, QColor(0xE9, 0xD9, 0xB0), 0.5));
        p.setBrush(disc);
        p.setPen(QPen(darker(pal.ring, 0.25), 2.5));
        p.drawEllipse(centre, R * 0.8, R * 0.8);
        Lettering l;
        l.font = Fonts::serif(number < 10 ? 220 : 190);
        l.fill = QBrush(kRed);
        l.shadow = QColor(0x60, 0x10, 0x10, 60);
        l.shadowOffset = QPointF(3, 4);
        letter(p, digits, centre + QPointF(0, 2), l, R * 1.45);
        break;
    }
    case NumberStyle::Bauble: {
        QColor c = baubleColour(pal, rng);
        // Cream digits would not show on a very pale bauble. For example, the near-white choice
        // E8E8F0 has a lightness of about 0.93, so it is replaced by red.
        if (c.lightnessF() > 0.8)
            c = kRed;
        bauble(p, centre + QPointF(0, 14), 142, c, 0, 0);
        Lettering l;
        l.font = Fonts::serif(number < 10 ? 200 : 176);
        l.fill = QBrush(QColor(0xFF, 0xFD, 0xF5));
        l.outline = darker(c, 0.55);
        l.outlineWidth = 5;
        l.shadow = QColor(0, 0, 0, 80);
        letter(p, digits, centre + QPointF(0, 22), l, 250);
        break;
    }
    // Golden style, also used for any style value beyond the two above. Light palettes get a red
    // gradient in place of gold, because gold would fade on cream or white.
    default: {
        glow(p, centre, 210, pal.light ? QColor(255, 255, 255, 200) : QColor(255, 236, 170, 95));
        QLinearGradient gold(QPointF(0, centre.y() - 110), QPointF(0, centre.y() + 110));
        if (pal.light) {
            gold.setColorAt(0.0, QColor(0xE8, 0x3A, 0x3F));
            gold.setColorAt(1.0, QColor(0x9E, 0x10, 0x18));
        } else {
            gold.setColorAt(0.0, QColor(0xFF, 0xF3, 0xB8));
            gold.setColorAt(0.5, QColor(0xF6, 0xC8, 0x45));
            gold.setColorAt(1.0, QColor(0xD0, 0x8C, 0x1E));
        }
        Lettering l;
        l.font = Fonts::serif(number < 10 ? 290 : 260);
        l.fill = QBrush(gold);
        l.outline = pal.light ? QColor(255, 255, 255) : darker(pal.outer, 0.45);
        l.outlineWidth = 7;
        l.shadow = QColor(0, 0, 0, pal.light ? 50 : 110);
        l.shadowOffset = QPointF(5, 7);
        letter(p, digits, centre, l, 300);
        break;
    }
    }
}

// ribbonBanner returns the area of the ribbon meant for text, and the Italian caption is centred
// in it. The Neapolitan line is drawn only when it is non-empty and differs from the Italian, set
// in guillemets at y 370, just above the ribbon's top at 392.
void drawCaption(QPainter& p, const Meaning& m, const Palette& pal)
{
    const QRectF box(92, 392, W - 184, 62);
    const QRectF text = ribbonBanner(p, box, pal.ribbon);
    Lettering l;
    l.font = Fonts::display(44);
    l.fill = QBrush(QColor(0xFF, 0xF8, 0xE6));
    l.shadow = withAlpha(darker(pal.ribbon, 0.6), 170);
    l.shadowOffset = QPointF(2, 3);
    letter(p, m.italian, text.center() + QPointF(0, 1), l, text.width());
    if (!m.neapolitan.isEmpty() && m.neapolitan != m.italian) {
        Lettering n;
        n.font = Fonts::serif(28, false, true);
        n.fill = QBrush(pal.soft);
        n.shadow = pal.light ? QColor(255, 255, 255, 160) : QColor(0, 0, 0, 110);
        n.shadowOffset = QPointF(1.5, 1.5);
        letter(p, QString::fromUtf8("\u00AB ") + m.neapolitan + QString::fromUtf8(" \u00BB"), QPointF(W / 2, 370), n, W - 240);
    }
}

} // namespace

namespace {

// The looks chosen for one card. The defaults are only the starting values that designs()
// overwrites.
struct Design {
    int palette = 0;
    NumberStyle style = NumberStyle::Medallion;
    Pattern pattern = Pattern::Plain;
    Frame frame = Frame::Double;
    Ornament left = Ornament::Holly, right = Ornament::Holly;
};

// Counts how many of the six fields differ, from 0 to 6; designs() requires at least 3 against
// every earlier card.
int differences(const Design& a, const Design& b)
{
    return int(a.palette != b.palette) + int(a.style != b.style) + int(a.pattern != b.pattern) + int(a.frame != b.frame) +
           int(a.left != b.left) + int(a.right != b.right);
}

// The looks of all ninety cards, worked out once from card 1 on so that any card can be drawn
// alone. Neighbouring numbers get different palettes and different ornaments, and any two
// cards differ in at least three of palette, number style, pattern, frame and the two side
// ornaments, never sharing both side ornaments on the same palette: no card looks like a copy.
const std::vector<Design>& designs()
{
    // Built once on first use and shared afterwards. Each card k gets its own generator seeded
    // from k, so the table is the same on every run and does not depend on which card is drawn
    // first.
    static const std::vector<Design> table = [] {
        constexpr int kOrnaments = int(Ornament::Count);
        std::vector<Design> all;
        for (int k = 1; k <= 90; ++k) {
            Rng rng(std::uint64_t(k) * 7919u + 17u);
            Design d;
            // The palette is (5k + k/8) mod 8. From one k to the next the value grows by 5, or by
            // 6 when k/8 steps up, and neither is a multiple of 8, so neighbouring cards never
            // share a palette. For example, k = 1 gives 5, k = 2 gives 10 mod 8 = 2, and k = 8
            // gives 41 mod 8 = 1.
            d.palette = (k * 5 + k / 8) % kPaletteCount;
            for (int attempt = 0;; ++attempt) {
                // The style is normally fixed by k; for k = 1 it is (2 + 0) mod 3 = 2, Golden.
                // After 100 failed attempts a random offset is added, so the style can also change
                // when only the other fields cannot satisfy the rules.
                d.style = NumberStyle((k * 2 + k / 3 + (attempt > 100 ? rng.below(3) : 0)) % int(NumberStyle::Count));
                d.pattern = Pattern(rng.below(int(Pattern::Count)));
                d.frame = Frame(rng.below(int(Frame::Count)));
                d.left = Ornament(rng.below(kOrnaments));
                // The right ornament is drawn on its own with a 55% chance; otherwise it repeats
                // the left one.
                d.right = rng.chance(0.55) ? Ornament(rng.below(kOrnaments)) : d.left;
                if (k == 25) {
                    // Natale itself: a tree on each side and golden digits
                    d.style = NumberStyle::Golden;
                    d.left = d.right = Ornament::Tree;
                }
                // Both side ornaments must differ from the previous card's. Because card 25 always
                // has trees, this rule also keeps trees off both sides of card 26.
                bool fresh = all.empty() || (d.left != all.back().left && d.right != all.back().right);
                // card 24 leaves the trees to Natale, which follows it
                fresh = fresh && !(k == 24 && (d.left == Ornament::Tree || d.right == Ornament::Tree));
                for (const Design& other : all) {
                    const bool sameSides = d.left == other.left && d.right == other.right;
                    fresh = fresh && differences(d, other) >= 3 && !(d.palette == other.palette && sameSides);
                }
                if (fresh)
                    break;
                // After more than 2000 failed attempts the last candidate is kept anyway, with a
                // message, so that building the table always ends.
                if (attempt > 2000) {
                    std::fprintf(stderr, "pictures: card %d is too much like another one\n", k);
                    break;
                }
            }
            all.push_back(d);
        }
        return all;
    }();
    return table;
}

} // namespace

QImage numberCard(const Meaning& meaning, int width, int height)
{
    const int n = meaning.number;
    // The number is clamped to 1..90 only to pick a design. An out-of-range number borrows the
    // look of card 1 or 90 but still prints its own digits.
    const Design d = designs()[std::size_t(std::clamp(n, 1, 90) - 1)];
    const Palette& pal = kPalettes[d.palette];
    // the random details of the ornaments (positions, colours) come from a generator of the card's own
    Rng rng(std::uint64_t(n) * 104729u + 3u);

    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    // Scaling by width/W and height/H maps the design space onto the image, for example 337 × 253
    // gives 0.5 on both axes. If the requested size has another shape, the card is stretched.
    p.scale(width / W, height / H);
    drawBackground(p, pal, d.pattern, rng);
    drawOrnament(p, d.left, -1, pal, rng);
    drawOrnament(p, d.right, 1, pal, rng);
    drawNumber(p, n, d.style, pal, rng);
    drawCaption(p, meaning, pal);
    drawFrame(p, pal, d.frame);
    p.end();
    return image;
}

} // namespace pictures
