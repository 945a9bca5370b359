// The Christmas ornaments every picture of the game is built from: stars, holly, baubles,
// snow, ribbons, trees and lettering, drawn with QPainter in a flat cartoon style.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

namespace pictures {

// A tiny seeded generator of our own, so the pictures come out the same on every machine
// (the standard distributions may differ between libraries).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t next();
    double uniform();                       // [0, 1)
    double range(double lo, double hi);     // [lo, hi)
    int below(int n);                       // 0 .. n-1
    bool chance(double p) { return uniform() < p; }

private:
    std::uint64_t state_;
};

// The typefaces of the game's pictures.
struct Fonts {
    static void load();                    // registers the display face; call once after the app exists
    static QFont display(double pixelSize); // festive script for titles and captions
    static QFont serif(double pixelSize, bool bold = true, bool italic = false);
    static QFont sans(double pixelSize, bool bold = true);
};

QColor mix(const QColor& a, const QColor& b, double t);
QColor withAlpha(QColor c, int alpha);
QColor lighter(const QColor& c, double amount); // towards white, amount in [0, 1]
QColor darker(const QColor& c, double amount);  // towards black, amount in [0, 1]

// Paths
QPainterPath starPath(QPointF centre, double radius, double innerRatio, int points, double rotationDeg);
QPainterPath hollyLeafPath(QPointF base, double length, double angleDeg);
QPainterPath textPath(const QString& text, const QFont& font, QPointF centre);

// Soft light blob, used for glows and out-of-focus lights.
void glow(QPainter& p, QPointF centre, double radius, const QColor& colour);
// A golden star with a bevel.
void goldStar(QPainter& p, QPointF centre, double radius, double rotationDeg = 0,
              const QColor& base = QColor(0xF6, 0xC8, 0x45));
// Six-armed snowflake.
void snowflake(QPainter& p, QPointF centre, double radius, const QColor& colour, double rotationDeg = 0);
// A glass bauble with its cap; `hangFrom` draws the thread up to that height when >= 0.
void bauble(QPainter& p, QPointF centre, double radius, const QColor& colour, int pattern,
            double hangFrom = -1);
// Two or three holly leaves with red berries.
void hollySprig(QPainter& p, QPointF centre, double size, double angleDeg, int leaves = 3);
void candyCane(QPainter& p, QPointF top, double height, double angleDeg, bool hookLeft = false);
void gift(QPainter& p, const QRectF& box, const QColor& paper, const QColor& ribbon);
void bells(QPainter& p, QPointF centre, double size, double angleDeg = 0);
void christmasTree(QPainter& p, const QRectF& box, Rng& rng, bool lights = true);
void candle(QPainter& p, QPointF base, double height, const QColor& wax);
// A pine garland hanging along a curve, with little lights on it.
void garland(QPainter& p, const QPainterPath& along, double thickness, Rng& rng, bool lights);
// String of coloured bulbs along a curve.
void bulbString(QPainter& p, const QPainterPath& along, int count, double bulbSize, Rng& rng);
void snowfall(QPainter& p, const QRectF& area, int count, Rng& rng, int alpha, double maxRadius);
// Rolling snow-covered ground filling `area` from a wavy top edge.
void snowHills(QPainter& p, const QRectF& area, Rng& rng, const QColor& shade);
// A ribbon banner with folded tails; returns the rectangle where text fits.
QRectF ribbonBanner(QPainter& p, const QRectF& box, const QColor& colour);
// Confetti and streamers over `area`, leaving the ellipse inside `spare` free (a face, say).
void confetti(QPainter& p, const QRectF& area, int count, Rng& rng, const QRectF& spare = QRectF());
void crown(QPainter& p, QPointF baseCentre, double width, double angleDeg = 0);
void trophy(QPainter& p, QPointF baseCentre, double height);

// Lettering: fill with a brush, outline with a pen, soft shadow underneath.
struct Lettering {
    QFont font;
    QBrush fill = QBrush(Qt::white);
    QColor outline = QColor(0, 0, 0, 0);
    double outlineWidth = 0;
    QColor shadow = QColor(0, 0, 0, 90);
    QPointF shadowOffset = QPointF(3, 4);
};
// Draws `text` centred on `centre`; the text is shrunk to fit `maxWidth` when that is > 0.
void letter(QPainter& p, const QString& text, QPointF centre, Lettering style, double maxWidth = 0);

// Image helpers
QImage canvas(int width, int height, const QColor& fill = Qt::white);
void prepare(QPainter& p);
bool saveJpeg(const QImage& image, const QString& path, int quality = 85);
bool savePng(const QImage& image, const QString& path);

} // namespace pictures
