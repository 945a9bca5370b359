// The Christmas ornaments every picture of the game is built from.
#include "paintkit.h"

#include <QFontDatabase>
#include <QImageWriter>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pictures {

namespace {
// Angles here are in degrees. In image coordinates y grows downward, so polar() puts 0° to the
// right and 90° straight down, and -90° points straight up.
constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }
QPointF polar(QPointF c, double r, double deg) { return c + QPointF(r * std::cos(rad(deg)), r * std::sin(rad(deg))); }

// This is the display family until Fonts::load() finds the script font. It stays in use if no
// candidate loads, and display() then makes it bold italic to set titles apart.
QString g_displayFamily = QStringLiteral("Liberation Serif");
bool g_displayIsScript = false;

// These are the shared palette of the ornaments below. lighter() and darker() derive every shade
// from them, so changing one hex value recolours every star, crown, bell and trophy.
const QColor kGold(0xF6, 0xC8, 0x45);
const QColor kDeepGold(0xB9, 0x84, 0x1E);
const QColor kHolly(0x1E, 0x7A, 0x3C);
const QColor kBerry(0xD7, 0x1A, 0x21);
} // namespace

// ---------------------------------------------------------------- random numbers

std::uint64_t Rng::next()
{
    // SplitMix64: small, fast and identical everywhere.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    // These are two xor-shift-multiply rounds over the advanced state. Every output depends only
    // on the seed and on how many numbers were drawn before it, so drawing in a different order
    // changes every later picture that shares the Rng.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Shifting right by 11 keeps 53 bits, the precision of a double, and the constant scales them into
// [0, 1). 1.0 never comes out, so range(lo, hi) stays below hi.
double Rng::uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// When n is zero or negative this returns 0 without calling next(). It then does not advance the
// state, and the numbers that follow stay where they were.
int Rng::below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }

// ---------------------------------------------------------------- fonts

void Fonts::load()
{
    // Lobster is a warm, round script that reads well even small; Debian ships it in fonts-lobster.
    const char* candidates[] = {"/usr/share/fonts/opentype/lobster/lobster.otf",
                                "/usr/share/fonts/truetype/lobster/Lobster.ttf",
                                "/usr/share/fonts/opentype/lobster/Lobster.otf"};
    // The candidates are tried in order. The first that registers and reports at least one family
    // wins. addApplicationFont returns -1 for a missing or unreadable file, which moves the loop
    // on to the next path.
    for (const char* path : candidates) {
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty()) {
            g_displayFamily = QFontDatabase::applicationFontFamilies(id).first();
            g_displayIsScript = true;
            return;
        }
    }
    // The run still succeeds without the font, but titles are then drawn from the fallback family
    // and the output bytes differ.
    std::fprintf(stderr, "pictures: the Lobster font (fonts-lobster) is missing; titles fall back to Liberation Serif\n");
}

// This needs Fonts::load() to have run first; main calls it before drawing any job. Otherwise the
// fallback family is used.
QFont Fonts::display(double pixelSize)
{
    QFont f(g_displayFamily);
    // The size is rounded to whole pixels and kept at least 1. For example 0.4 rounds to 0 and
    // becomes 1, because QFont rejects a pixel size below 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    if (!g_displayIsScript) {
        f.setBold(true);
        f.setItalic(true);
    }
    // With hinting off, glyph outlines are not snapped to the pixel grid. A title then keeps the
    // same proportions at every size it is drawn.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The body-text serif is always Liberation Serif. Weight and slant are left to the caller, unlike
// display().
QFont Fonts::serif(double pixelSize, bool bold, bool italic)
{
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The sans face follows the same whole-pixel, no-hinting rule as serif(), so the two behave alike
// at every size.
QFont Fonts::sans(double pixelSize, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// ---------------------------------------------------------------- colours

QColor mix(const QColor& a, const QColor& b, double t)
{
    // t is clamped, so values outside 0..1 return a or b. Each channel, alpha included, moves
    // linearly. For example mix(black, white, 0.25) gives a grey of about 64 in each channel.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The alpha is clamped to 0..255. glow() relies on this when it halves an alpha, and callers may
// pass computed values freely.
QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(std::clamp(alpha, 0, 255));
    return c;
}

// The target keeps c's own alpha, so only the colour moves. For example lighter(kGold, 0.35) goes
// 35% of the way to white and stays as opaque as kGold.
QColor lighter(const QColor& c, double amount) { return mix(c, QColor(255, 255, 255, c.alpha()), amount); }
QColor darker(const QColor& c, double amount) { return mix(c, QColor(0, 0, 0, c.alpha()), amount); }

// ---------------------------------------------------------------- paths

QPainterPath starPath(QPointF centre, double radius, double innerRatio, int points, double rotationDeg)
{
    // The outline alternates outer and inner corners, 2 × points vertices in all, starting at the
    // outer point straight up when rotationDeg is 0. For five points the step is 36°.
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? radius : radius * innerRatio;
        // With points at 0 the loop never runs and only an empty closed path comes back.
        const QPointF pt = polar(centre, r, -90.0 + rotationDeg + i * 180.0 / points);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    // Closing joins the last inner corner back to the first tip, so a stroke has no gap there.
    path.closeSubpath();
    return path;
}

QPainterPath hollyLeafPath(QPointF base, double length, double angleDeg)
{
    // Built along the x axis, then turned into place: three spikes a side with curved bays.
    const double L = length;
    // The leaf is built in local space from its stem at (0,0) to its tip at (L,0). Its half-width
    // follows profile(), a sine arch raised to the power 0.75 so the sides stay full nearer the
    // ends.
    const double w = 0.30 * L;
    // Here is a worked spike. At x = 0.18L, sin(0.18π) ≈ 0.536, and raised to 0.75 that is ≈
    // 0.626. With w = 0.30L and the 1.08 swell, the first spike stands at (0.18L, ±0.20L).
    auto profile = [&](double x) { return std::pow(std::sin(kPi * std::clamp(x / L, 0.0, 1.0)), 0.75); };
    // These are the spike positions as fractions of the length. The fourth entry, 1.0, is never
    // read: index 3, or -1 on the way back, selects the tip or the stem point instead.
    const double tips[] = {0.18, 0.42, 0.68, 1.0};
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    // The outline runs up one side from stem to tip (side -1), then back down the other (side 1).
    // Both runs stay in one subpath, so the fill is a single closed shape.
    for (int side : {-1, 1}) {
        QPointF prev(0, 0);
        if (side == 1) {
            // come back along the other side, from the tip to the stem
            prev = QPointF(L, 0);
        }
        for (int k = 0; k < 4; ++k) {
            // On side -1 the index climbs 0,1,2,3, and 3 selects the tip (L,0). On side 1 it falls
            // 2,1,0,-1, and -1 selects the stem (0,0). Each side therefore meets the same three
            // spikes in mirror order.
            const int i = side == -1 ? k : 2 - k;
            const QPointF tip = (i >= 0 && i < 3) ? QPointF(tips[i] * L, side * w * profile(tips[i] * L) * 1.08) : QPointF(side == -1 ? L : 0, 0);
            const QPointF mid = (prev + tip) / 2.0;
            // The control point keeps the midpoint's x but only 35% of its y. Each segment
            // therefore sags toward the midrib, which carves the curved bay between two spikes.
            const QPointF ctrl(mid.x(), mid.y() * 0.35);
            leaf.quadTo(ctrl, tip);
            prev = tip;
        }
    }
    leaf.closeSubpath();
    // Qt applies the translate after the rotate. The leaf therefore turns about its stem first and
    // then moves to base, so base is where the stem sits.
    QTransform t;
    t.translate(base.x(), base.y());
    t.rotate(angleDeg);
    return t.map(leaf);
}

// This centres the ink, not the baseline. The glyph outlines' bounding box is moved so its centre
// lands on centre, so letters with descenders sit a little higher than a baseline layout would put
// them.
QPainterPath textPath(const QString& text, const QFont& font, QPointF centre)
{
    QPainterPath path;
    // addText places the baseline at y = 0. The translation below removes that origin.
    path.addText(0, 0, font, text);
    const QRectF b = path.boundingRect();
    path.translate(centre - b.center());
    return path;
}

// ---------------------------------------------------------------- ornaments

void glow(QPainter& p, QPointF centre, double radius, const QColor& colour)
{
    // The gradient is full colour at the centre, half alpha at 45% of the radius and transparent
    // at the edge. The disc then fades out with no visible rim.
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, colour);
    // For example an alpha of 90 becomes 45 here. Integer halving of an alpha of 1 gives 0.
    g.setColorAt(0.45, withAlpha(colour, colour.alpha() / 2));
    g.setColorAt(1.0, withAlpha(colour, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// The facets are drawn first and the outline last. The outline uses the same inner ratio as the
// facets, so its corners fall exactly on their edges. save/restore keeps the pen and brush from
// leaking to the caller.
void goldStar(QPainter& p, QPointF centre, double radius, double rotationDeg, const QColor& base)
{
    p.save();
    const int points = 5;
    const double inner = 0.45;
    // Bevelled facets: each point split into a lit half and a shaded half.
    for (int i = 0; i < points; ++i) {
        const double a = -90.0 + rotationDeg + i * 360.0 / points;
        const QPointF tip = polar(centre, radius, a);
        const QPointF left = polar(centre, radius * inner, a - 180.0 / points);
        const QPointF right = polar(centre, radius * inner, a + 180.0 / points);
        QPainterPath lit, shade;
        lit.moveTo(centre); lit.lineTo(left); lit.lineTo(tip); lit.closeSubpath();
        shade.moveTo(centre); shade.lineTo(tip); shade.lineTo(right); shade.closeSubpath();
        // A facet counts as upper when its point aims up or to the side. With rotationDeg 0 the
        // points lie at -90, -18, 54, 126 and 198°. Their sines are -1, -0.31, 0.81, 0.81 and
        // -0.31, so the top and the two side points get the lighter pair and the two lower points
        // the darker pair.
        const bool upper = std::sin(rad(a)) < 0.3;
        p.setPen(Qt::NoPen);
        p.setBrush(upper ? lighter(base, 0.35) : lighter(base, 0.1));
        p.drawPath(lit);
        p.setBrush(upper ? darker(base, 0.05) : darker(base, 0.22));
        p.drawPath(shade);
    }
    // The outline width is 4% of the radius, kept at least 1 pixel so small stars still get an
    // edge.
    QPen edge(darker(base, 0.35), std::max(1.0, radius * 0.04));
    edge.setJoinStyle(Qt::RoundJoin);
    p.setPen(edge);
    p.setBrush(Qt::NoBrush);
    p.drawPath(starPath(centre, radius, inner, points, rotationDeg));
    p.restore();
}

// There are six arms 60° apart. Each carries two pairs of branches at ±45°: the inner pair sits at
// 45% of the radius and is 0.32 radius long, the outer pair at 72% and 0.22 long.
void snowflake(QPainter& p, QPointF centre, double radius, const QColor& colour, double rotationDeg)
{
    p.save();
    // The pen width grows with the flake at 11% of the radius. Round caps keep the arm ends soft,
    // and the pen also rings the centre dot drawn last.
    QPen pen(colour, std::max(1.0, radius * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    for (int i = 0; i < 6; ++i) {
        const double a = rotationDeg + i * 60.0;
        const QPointF end = polar(centre, radius, a);
        p.drawLine(centre, end);
        for (double at : {0.45, 0.72}) {
            const QPointF joint = polar(centre, radius * at, a);
            const double len = radius * (at < 0.5 ? 0.32 : 0.22);
            p.drawLine(joint, polar(joint, len, a - 45));
            p.drawLine(joint, polar(joint, len, a + 45));
        }
    }
    p.setBrush(colour);
    p.drawEllipse(centre, radius * 0.12, radius * 0.12);
    p.restore();
}

// The order is string, glass, pattern clipped to the glass, highlight, then cap. Each later layer
// covers the earlier ones.
void bauble(QPainter& p, QPointF centre, double radius, const QColor& colour, int pattern, double hangFrom)
{
    p.save();
    // The string runs to the top of the cap ring, 1.18 radius above the centre. It is drawn only
    // when hangFrom is zero or more and lies above that point, so a negative hangFrom means no
    // string.
    const QPointF capTop(centre.x(), centre.y() - radius * 1.18);
    if (hangFrom >= 0 && hangFrom < capTop.y()) {
        p.setPen(QPen(QColor(0xE8, 0xD9, 0xA8), std::max(1.0, radius * 0.05)));
        p.drawLine(QPointF(centre.x(), hangFrom), capTop);
    }
    // the glass
    QRadialGradient g(centre + QPointF(-radius * 0.35, -radius * 0.4), radius * 1.45);
    g.setColorAt(0.0, lighter(colour, 0.55));
    g.setColorAt(0.35, colour);
    g.setColorAt(1.0, darker(colour, 0.55));
    p.setPen(QPen(darker(colour, 0.5), std::max(1.0, radius * 0.03)));
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);

    // The pattern is clipped to the ball's disc, so bands and dots can run past the edge without
    // spilling out. IntersectClip keeps any clip already set on the painter.
    QPainterPath ball;
    ball.addEllipse(centre, radius, radius);
    p.setClipPath(ball, Qt::IntersectClip);
    const QColor trim = lighter(kGold, 0.1);
    // Patterns 1 to 4 draw a motif, and 0 is plain glass. C++ keeps the sign of %, so a negative
    // pattern such as -1 gives -1 and lands in default, which is also plain.
    switch (pattern % 5) {
    case 1: { // band with a zig-zag
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(darker(colour, 0.25), 220));
        p.drawRect(QRectF(centre.x() - radius, centre.y() - radius * 0.22, radius * 2, radius * 0.44));
        QPainterPath zig;
        const int n = 8;
        for (int i = 0; i <= n; ++i) {
            // There are 8 segments, so 9 points alternate 0.12 radius above and below the centre
            // line to form the zig-zag inside the band.
            const QPointF pt(centre.x() - radius + i * 2 * radius / n, centre.y() + ((i % 2) ? -1 : 1) * radius * 0.12);
            if (i == 0) zig.moveTo(pt); else zig.lineTo(pt);
        }
        p.setPen(QPen(trim, radius * 0.07, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(zig);
        p.setPen(QPen(trim, radius * 0.04));
        p.drawLine(QPointF(centre.x() - radius, centre.y() - radius * 0.26), QPointF(centre.x() + radius, centre.y() - radius * 0.26));
        p.drawLine(QPointF(centre.x() - radius, centre.y() + radius * 0.26), QPointF(centre.x() + radius, centre.y() + radius * 0.26));
        break;
    }
    case 2: { // dots
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(QColor(255, 250, 235), 230));
        // There are 5 rows by 7 columns, 35 dots, and the clip hides those outside the ball. row %
        // 2 is -1 for row -1, which counts as true, so rows -1 and 1 are both shifted half a step.
        for (int row = -2; row <= 2; ++row)
            for (int col = -3; col <= 3; ++col) {
                const QPointF d(centre.x() + (col + (row % 2 ? 0.5 : 0.0)) * radius * 0.42, centre.y() + row * radius * 0.38);
                p.drawEllipse(d, radius * 0.07, radius * 0.07);
            }
        break;
    }
    case 3: { // two golden stripes
        p.setPen(QPen(trim, radius * 0.09));
        p.setBrush(Qt::NoBrush);
        // The two stripes sit 0.45 radius above and 0.35 radius below the centre. The control
        // point lies 0.18 radius lower, so each stripe sags 0.09 radius at the middle, like a line
        // wrapped round a sphere.
        for (double y : {-0.45, 0.35}) {
            QPainterPath arc;
            arc.moveTo(centre.x() - radius, centre.y() + y * radius);
            arc.quadTo(centre.x(), centre.y() + (y + 0.18) * radius, centre.x() + radius, centre.y() + y * radius);
            p.drawPath(arc);
        }
        break;
    }
    case 4: // a snowflake emblem
        snowflake(p, centre + QPointF(0, radius * 0.08), radius * 0.5, withAlpha(QColor(255, 255, 255), 225), 0);
        break;
    default:
        break;
    }
    // The highlight and the cap are drawn unclipped. The cap reaches above the ball's top, and the
    // clip would cut it off.
    p.setClipping(false);
    // highlight
    p.setPen(Qt::NoPen);
    QRadialGradient hl(centre + QPointF(-radius * 0.38, -radius * 0.42), radius * 0.45);
    hl.setColorAt(0.0, QColor(255, 255, 255, 200));
    hl.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(hl);
    p.drawEllipse(centre + QPointF(-radius * 0.38, -radius * 0.42), radius * 0.45, radius * 0.38);
    // the cap
    const QRectF cap(centre.x() - radius * 0.22, centre.y() - radius * 1.14, radius * 0.44, radius * 0.24);
    // The horizontal gradient runs dark, light at 40%, then dark, which gives the cap a rounded
    // metal look. The ring above it is stroked only.
    QLinearGradient cg(cap.topLeft(), cap.topRight());
    cg.setColorAt(0.0, darker(kGold, 0.3));
    cg.setColorAt(0.4, lighter(kGold, 0.4));
    cg.setColorAt(1.0, darker(kGold, 0.35));
    p.setBrush(cg);
    p.setPen(QPen(darker(kGold, 0.5), std::max(0.8, radius * 0.02)));
    p.drawRoundedRect(cap, radius * 0.05, radius * 0.05);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(darker(kGold, 0.2), std::max(1.0, radius * 0.05)));
    p.drawEllipse(QPointF(centre.x(), cap.top() - radius * 0.06), radius * 0.08, radius * 0.08);
    p.restore();
}

// leaves of 2 or fewer draws a pair 32° either side of angleDeg. Any larger value draws three: a
// pair at ±48° and a third pointing backwards at 85% length.
void hollySprig(QPainter& p, QPointF centre, double size, double angleDeg, int leaves)
{
    p.save();
    const double len = size;
    QList<double> angles;
    if (leaves <= 2)
        angles = {angleDeg - 32, angleDeg + 32};
    else
        angles = {angleDeg - 48, angleDeg + 48, angleDeg + 180};
    for (int i = 0; i < angles.size(); ++i) {
        const double a = angles[i];
        // Index 2 exists only in the three-leaf case, so only the backward leaf is shortened.
        const QPainterPath leaf = hollyLeafPath(centre, len * (i == 2 ? 0.85 : 1.0), a);
        const QPointF tip = polar(centre, len, a);
        QLinearGradient g(centre, tip);
        g.setColorAt(0.0, darker(kHolly, 0.25));
        g.setColorAt(0.6, kHolly);
        g.setColorAt(1.0, lighter(kHolly, 0.15));
        p.setBrush(g);
        p.setPen(QPen(darker(kHolly, 0.55), std::max(1.0, size * 0.025), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(leaf);
        p.setPen(QPen(withAlpha(lighter(kHolly, 0.5), 200), std::max(1.0, size * 0.03), Qt::SolidLine, Qt::RoundCap));
        // The vein runs from 8% to 85% of the leaf length, so it starts clear of the berries and
        // stops short of the tip.
        p.drawLine(polar(centre, len * 0.08, a), polar(centre, len * 0.85, a));
    }
    // berries
    const double br = size * 0.14;
    // Berry offsets are in berry radii, where a berry radius is 0.14 of size. The three berries
    // cluster over the leaf bases and are drawn after the leaves so they hide the stems.
    const QPointF offs[] = {QPointF(-0.8, -0.3), QPointF(0.8, -0.3), QPointF(0.0, 0.75)};
    for (const QPointF& o : offs) {
        const QPointF c = centre + o * br;
        QRadialGradient g(c + QPointF(-br * 0.35, -br * 0.35), br * 1.2);
        g.setColorAt(0.0, lighter(kBerry, 0.45));
        g.setColorAt(0.5, kBerry);
        g.setColorAt(1.0, darker(kBerry, 0.45));
        p.setBrush(g);
        p.setPen(QPen(darker(kBerry, 0.6), std::max(0.8, br * 0.08)));
        p.drawEllipse(c, br, br);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(c + QPointF(-br * 0.35, -br * 0.35), br * 0.25, br * 0.25);
    }
    p.restore();
}

// top is where the hook starts. The stick runs down height from there in local space, angleDeg
// turns the whole cane, and hookLeft mirrors x so the hook curls the other way.
void candyCane(QPainter& p, QPointF top, double height, double angleDeg, bool hookLeft)
{
    p.save();
    p.translate(top);
    p.rotate(angleDeg);
    if (hookLeft)
        p.scale(-1, 1);
    const double w = height * 0.12;
    const double hook = height * 0.17;
    QPainterPath cane;
    // The path runs from the foot up the stick, over a half circle of radius hook, and down to an
    // end 1.6 hook from the top. With height 100 the hook is 17 wide in radius, and the end drops
    // to y = 27.2.
    cane.moveTo(0, height);
    cane.lineTo(0, hook);
    cane.arcTo(QRectF(0, 0, hook * 2, hook * 2), 180, -180);
    cane.lineTo(hook * 2, hook * 1.6);
    p.setBrush(Qt::NoBrush);
    // The cane is the same path stroked three times: a dark edge slightly wider than the stick,
    // the cream body, then red dashes. Each stroke covers the middle of the one before.
    p.setPen(QPen(QColor(0x8E, 0x1B, 0x1B), w + std::max(1.5, w * 0.18), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cane);
    p.setPen(QPen(QColor(0xFF, 0xFB, 0xF4), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cane);
    QPen stripes(QColor(0xD9, 0x22, 0x2A), w, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
    // Qt measures dash patterns in pen widths. Each red stripe and each gap is therefore 0.55 of
    // the stick's width, and the stripes scale with the cane.
    stripes.setDashPattern({0.55, 0.55});
    p.setPen(stripes);
    p.drawPath(cane);
    // a soft shine down the stick
    p.setPen(QPen(QColor(255, 255, 255, 90), w * 0.22, Qt::SolidLine, Qt::RoundCap));
    // The shine is a straight line along the stick. It stops where the hook starts, since it does
    // not follow the bend.
    p.drawLine(QPointF(-w * 0.22, height * 0.95), QPointF(-w * 0.22, hook));
    p.restore();
}

void gift(QPainter& p, const QRectF& box, const QColor& paper, const QColor& ribbon)
{
    p.save();
    // The lid is 26% of the box height and starts 8% down. The body starts at the lid's height and
    // is inset 5% each side, so the full-width lid overhangs it and covers the body's top.
    const double lidH = box.height() * 0.26;
    const QRectF body(box.left() + box.width() * 0.05, box.top() + lidH, box.width() * 0.9, box.height() - lidH);
    const QRectF lid(box.left(), box.top() + box.height() * 0.08, box.width(), lidH);
    const double rb = box.width() * 0.14;
    // Each face gets a left-to-right gradient from a lightened to a 25% darker paper. shade
    // brightens the lid a little more than the body.
    auto fill = [&](const QRectF& r, double shade) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0.0, lighter(paper, 0.15 + shade));
        g.setColorAt(1.0, darker(paper, 0.25));
        p.setBrush(g);
        p.setPen(QPen(darker(paper, 0.5), std::max(1.0, box.width() * 0.015)));
        p.drawRect(r);
    };
    fill(body, 0.0);
    // paper dots
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(lighter(paper, 0.6), 150));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.drawEllipse(QPointF(body.left() + body.width() * (0.17 + 0.33 * i), body.top() + body.height() * (0.2 + 0.3 * j)), rb * 0.16, rb * 0.16);
    // The lid is drawn after the body and its dots, so it hides them where they meet. The first
    // row of dots sits below the lid's bottom edge.
    fill(lid, 0.1);
    QLinearGradient rg(QPointF(box.center().x() - rb / 2, 0), QPointF(box.center().x() + rb / 2, 0));
    rg.setColorAt(0.0, lighter(ribbon, 0.25));
    rg.setColorAt(1.0, darker(ribbon, 0.2));
    p.setBrush(rg);
    p.setPen(QPen(darker(ribbon, 0.45), std::max(1.0, box.width() * 0.01)));
    // The ribbon runs from the lid's top to the box's bottom at 14% of the box width. It is drawn
    // over both faces.
    p.drawRect(QRectF(box.center().x() - rb / 2, lid.top(), rb, box.bottom() - lid.top()));
    // bow
    const QPointF knot(box.center().x(), lid.top());
    // The two bow loops are cubic curves that start and end at the knot on the lid's top edge. s
    // mirrors them left and right.
    for (int s : {-1, 1}) {
        QPainterPath loop;
        loop.moveTo(knot);
        loop.cubicTo(knot + QPointF(s * box.width() * 0.45, -box.height() * 0.35), knot + QPointF(s * box.width() * 0.5, box.height() * 0.02),
                     knot);
        p.setBrush(ribbon);
        p.drawPath(loop);
    }
    p.setBrush(lighter(ribbon, 0.2));
    p.drawEllipse(knot, rb * 0.55, rb * 0.45);
    p.restore();
}

void bells(QPainter& p, QPointF centre, double size, double angleDeg)
{
    p.save();
    p.translate(centre);
    p.rotate(angleDeg);
    for (int s : {-1, 1}) {
        p.save();
        // Each bell is pushed 0.33 size to its side and tilted 18° outward. Because the outer
        // save/restore nests this one, the second bell starts from the shared centre again.
        p.translate(s * size * 0.33, size * 0.12);
        p.rotate(s * 18);
        const double h = size * 0.7;
        const double w = size * 0.52;
        QPainterPath bell;
        bell.moveTo(-w * 0.18, -h * 0.5);
        bell.cubicTo(-w * 0.45, -h * 0.5, -w * 0.38, h * 0.1, -w * 0.5, h * 0.35);
        bell.quadTo(-w * 0.56, h * 0.45, -w * 0.45, h * 0.45);
        bell.lineTo(w * 0.45, h * 0.45);
        bell.quadTo(w * 0.56, h * 0.45, w * 0.5, h * 0.35);
        bell.cubicTo(w * 0.38, h * 0.1, w * 0.45, -h * 0.5, w * 0.18, -h * 0.5);
        bell.closeSubpath();
        // clapper
        p.setPen(Qt::NoPen);
        // The clapper is drawn before the bell body. The body covers its upper part, so only the
        // bottom shows below the rim at 0.45 of the bell's height.
        p.setBrush(darker(kGold, 0.35));
        p.drawEllipse(QPointF(0, h * 0.5), w * 0.12, w * 0.12);
        QLinearGradient g(QPointF(-w / 2, 0), QPointF(w / 2, 0));
        g.setColorAt(0.0, darker(kGold, 0.2));
        g.setColorAt(0.35, lighter(kGold, 0.5));
        g.setColorAt(1.0, darker(kGold, 0.4));
        p.setBrush(g);
        p.setPen(QPen(darker(kDeepGold, 0.3), std::max(1.0, size * 0.02)));
        p.drawPath(bell);
        p.setPen(QPen(withAlpha(darker(kDeepGold, 0.2), 180), std::max(1.0, size * 0.025)));
        p.drawLine(QPointF(-w * 0.47, h * 0.32), QPointF(w * 0.47, h * 0.32));
        p.restore();
    }
    // bow
    p.setPen(QPen(darker(kBerry, 0.4), std::max(1.0, size * 0.015)));
    for (int s : {-1, 1}) {
        QPainterPath loop;
        loop.moveTo(0, -size * 0.32);
        loop.cubicTo(s * size * 0.35, -size * 0.62, s * size * 0.42, -size * 0.18, 0, -size * 0.32);
        p.setBrush(kBerry);
        p.drawPath(loop);
        QPainterPath tail;
        tail.moveTo(0, -size * 0.32);
        tail.lineTo(s * size * 0.16, -size * 0.02);
        tail.lineTo(s * size * 0.07, -size * 0.05);
        tail.closeSubpath();
        p.drawPath(tail);
    }
    p.setBrush(lighter(kBerry, 0.15));
    p.drawEllipse(QPointF(0, -size * 0.32), size * 0.07, size * 0.06);
    p.restore();
}

// The tiers are drawn top-down, so each lower tier covers the bottom edge of the one above.
// Ornaments, swags and the star then go over all tiers.
void christmasTree(QPainter& p, const QRectF& box, Rng& rng, bool lights)
{
    p.save();
    const double w = box.width();
    const double h = box.height();
    const double cx = box.center().x();
    // trunk
    const QRectF trunk(cx - w * 0.07, box.bottom() - h * 0.14, w * 0.14, h * 0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6B, 0x3E, 0x22));
    p.drawRect(trunk);
    const QColor green(0x1F, 0x7A, 0x3F);
    const int tiers = 4;
    const double top = box.top() + h * 0.08;
    const double bottom = box.bottom() - h * 0.12;
    QList<QPointF> spots;
    for (int t = 0; t < tiers; ++t) {
        // Each tier starts 22% short of its nominal top. For tier 1, y0 is 0.195 of the span while
        // tier 0 ends at 0.25, so tiers overlap and no gap shows between them.
        const double y0 = top + (bottom - top) * (t / double(tiers)) * 0.78;
        const double y1 = top + (bottom - top) * ((t + 1) / double(tiers));
        // The half-width grows from 0.294w at the top tier to 0.5w at the bottom. For t = 0 that
        // is 0.5 × (0.45 + 0.55 × 0.25) × w.
        const double half = w * 0.5 * (0.45 + 0.55 * (t + 1) / double(tiers));
        QPainterPath tier;
        tier.moveTo(cx, y0);
        tier.quadTo(cx - half * 0.55, y0 + (y1 - y0) * 0.6, cx - half, y1);
        // The bottom edge is split into 3 + t scallops, each dipping 0.035 of the tree height
        // below the tier line.
        const int scallops = 3 + t;
        for (int s = 0; s < scallops; ++s) {
            const double x0 = cx - half + 2 * half * s / scallops;
            const double x1 = cx - half + 2 * half * (s + 1) / scallops;
            tier.quadTo((x0 + x1) / 2, y1 + h * 0.035, x1, y1);
        }
        tier.quadTo(cx + half * 0.55, y0 + (y1 - y0) * 0.6, cx, y0);
        QLinearGradient g(QPointF(cx - half, 0), QPointF(cx + half, 0));
        g.setColorAt(0.0, lighter(green, 0.12));
        g.setColorAt(0.5, green);
        g.setColorAt(1.0, darker(green, 0.35));
        p.setBrush(g);
        p.setPen(QPen(darker(green, 0.5), std::max(1.0, w * 0.008)));
        p.drawPath(tier);
        // Tier t takes 2 + t ornament spots, 14 in all. Each spot sits between 35% and 90% of the
        // way down its tier, within a span that narrows toward the tier's top so spots stay on the
        // green.
        for (int k = 0; k < 2 + t; ++k) {
            const double fy = rng.range(0.35, 0.9);
            const double y = y0 + (y1 - y0) * fy;
            const double span = half * fy * 0.85;
            spots.append(QPointF(cx + rng.range(-span, span), y));
        }
    }
    // garland swags
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, std::max(1.0, w * 0.02), Qt::SolidLine, Qt::RoundCap));
    // There are three swags, for tiers 1 to 3. They are drawn after all tiers so they lie over
    // them.
    for (int t = 1; t < tiers; ++t) {
        const double y = top + (bottom - top) * (t + 0.55) / double(tiers) * 0.92;
        const double half = w * 0.5 * (0.45 + 0.55 * (t + 0.6) / double(tiers)) * 0.8;
        QPainterPath swag;
        swag.moveTo(cx - half, y - h * 0.03);
        swag.quadTo(cx, y + h * 0.06, cx + half, y - h * 0.05);
        p.drawPath(swag);
    }
    const QColor ornaments[] = {QColor(0xD7, 0x1A, 0x21), QColor(0xF6, 0xC8, 0x45), QColor(0x3B, 0x8E, 0xD9), QColor(0xE0, 0x5C, 0xB0),
                                QColor(0xFF, 0xFF, 0xFF)};
    // Spot positions were all drawn from rng first, and colours are drawn here in spot order.
    // Reordering these loops would change every bauble on the tree.
    for (const QPointF& s : spots) {
        const QColor c = ornaments[rng.below(5)];
        const double r = w * 0.035;
        if (lights)
            glow(p, s, r * 3, withAlpha(c, 90));
        bauble(p, s, r, c, 0);
    }
    goldStar(p, QPointF(cx, top - h * 0.02), w * 0.13, 0);
    p.restore();
}

void candle(QPainter& p, QPointF base, double height, const QColor& wax)
{
    p.save();
    const double w = height * 0.28;
    const QRectF body(base.x() - w / 2, base.y() - height, w, height);
    // The glow is drawn first, centred a little above the wick, so the candle body and flame sit
    // on top of it.
    glow(p, QPointF(base.x(), body.top() - height * 0.2), height * 0.55, QColor(255, 210, 120, 110));
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0.0, lighter(wax, 0.35));
    g.setColorAt(0.55, wax);
    g.setColorAt(1.0, darker(wax, 0.3));
    p.setBrush(g);
    p.setPen(QPen(darker(wax, 0.45), std::max(1.0, w * 0.04)));
    p.drawRoundedRect(body, w * 0.1, w * 0.1);
    // a drip
    p.setPen(Qt::NoPen);
    p.setBrush(lighter(wax, 0.25));
    p.drawRoundedRect(QRectF(body.left() + w * 0.55, body.top(), w * 0.16, height * 0.22), w * 0.08, w * 0.08);
    // wick and flame
    p.setPen(QPen(QColor(0x33, 0x25, 0x1A), std::max(1.0, w * 0.06)));
    p.drawLine(QPointF(base.x(), body.top()), QPointF(base.x(), body.top() - height * 0.06));
    QPainterPath flame;
    const QPointF fb(base.x(), body.top() - height * 0.05);
    // The flame is a teardrop of two mirrored cubics from a tip 0.32 height above its base. The
    // radial gradient runs from pale at the core to orange at the edge.
    flame.moveTo(fb.x(), fb.y() - height * 0.32);
    flame.cubicTo(fb.x() + w * 0.45, fb.y() - height * 0.12, fb.x() + w * 0.3, fb.y(), fb.x(), fb.y());
    flame.cubicTo(fb.x() - w * 0.3, fb.y(), fb.x() - w * 0.45, fb.y() - height * 0.12, fb.x(), fb.y() - height * 0.32);
    QRadialGradient fg(fb + QPointF(0, -height * 0.08), height * 0.25);
    fg.setColorAt(0.0, QColor(255, 255, 230));
    fg.setColorAt(0.5, QColor(255, 205, 70));
    fg.setColorAt(1.0, QColor(240, 110, 30));
    p.setBrush(fg);
    p.setPen(Qt::NoPen);
    p.drawPath(flame);
    p.restore();
}

void garland(QPainter& p, const QPainterPath& along, double thickness, Rng& rng, bool lights)
{
    p.save();
    const double length = along.length();
    // Needle stations fall every 0.11 thickness along the path, with at least 8. For example
    // length 1000 and thickness 40 give 227 steps, which means 228 stations and 1140 needles.
    const int steps = std::max(8, int(length / (thickness * 0.11)));
    const QColor greens[] = {QColor(0x15, 0x5E, 0x2E), QColor(0x1E, 0x7A, 0x3C), QColor(0x2C, 0x8F, 0x4A), QColor(0x10, 0x4A, 0x25)};
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x0E, 0x3F, 0x20), thickness * 0.45, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(along);
    for (int i = 0; i <= steps; ++i) {
        // pointAtPercent is not linear in length on curves. Converting each distance with
        // percentAtLength keeps the stations evenly spaced along the path.
        const double t = along.percentAtLength(length * i / steps);
        const QPointF c = along.pointAtPercent(t);
        for (int k = 0; k < 5; ++k) {
            const double a = rng.range(0, 360);
            const double len = thickness * rng.range(0.3, 0.55);
            p.setPen(QPen(greens[rng.below(4)], std::max(1.0, thickness * 0.06), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c, polar(c, len, a));
        }
    }
    // There is one bulb per 2.2 thicknesses of length, with at least 3. The bulbs use the same
    // rng, after all needles are drawn.
    if (lights)
        bulbString(p, along, std::max(3, int(length / (thickness * 2.2))), thickness * 0.22, rng);
    p.restore();
}

void bulbString(QPainter& p, const QPainterPath& along, int count, double bulbSize, Rng& rng)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x23, 0x3A, 0x28), std::max(1.0, bulbSize * 0.16)));
    p.drawPath(along);
    const QColor colours[] = {QColor(0xFF, 0x4B, 0x4B), QColor(0xFF, 0xD3, 0x4D), QColor(0x5C, 0xD6, 0x7A), QColor(0x5B, 0xB4, 0xFF),
                              QColor(0xFF, 0x8A, 0xD8)};
    // offset starts the colour cycle at a random entry. Neighbouring bulbs still differ, because
    // colour i + 1 always follows colour i.
    const int offset = rng.below(5);
    for (int i = 0; i < count; ++i) {
        const double t = (i + 0.5) / count;
        const QPointF c = along.pointAtPercent(t);
        const double angle = along.angleAtPercent(t);
        const QColor col = colours[(i + offset) % 5];
        glow(p, c + QPointF(0, bulbSize * 0.7), bulbSize * 2.2, withAlpha(col, 110));
        p.save();
        p.translate(c);
        // The rotation reduces to -angle ± 14°. It aligns the local x axis with the path, since
        // angleAtPercent counts counter-clockwise and rotate() turns clockwise on screen. Bulbs
        // then hang on the local +y side, tilting alternately by 14°.
        p.rotate(-angle + 90 + ((i % 2) ? 14 : -14) - 90);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3A, 0x3A, 0x3A));
        p.drawRect(QRectF(-bulbSize * 0.22, -bulbSize * 0.1, bulbSize * 0.44, bulbSize * 0.4));
        QRadialGradient g(QPointF(-bulbSize * 0.12, bulbSize * 0.55), bulbSize * 0.7);
        g.setColorAt(0.0, lighter(col, 0.7));
        g.setColorAt(1.0, col);
        p.setBrush(g);
        p.drawEllipse(QPointF(0, bulbSize * 0.7), bulbSize * 0.32, bulbSize * 0.45);
        p.restore();
    }
    p.restore();
}

void snowfall(QPainter& p, const QRectF& area, int count, Rng& rng, int alpha, double maxRadius)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.range(area.left(), area.right()), rng.range(area.top(), area.bottom()));
        const double r = rng.range(maxRadius * 0.25, maxRadius);
        // Only pieces whose radius falls in the top 15% of the range can become flakes, and then
        // only when rng.chance(0.5) agrees. A flake's radius is 2.2 times the dot radius it
        // replaces.
        if (r > maxRadius * 0.85 && rng.chance(0.5)) {
            snowflake(p, c, r * 2.2, QColor(255, 255, 255, alpha), rng.range(0, 60));
        } else {
            p.setBrush(QColor(255, 255, 255, int(alpha * rng.range(0.5, 1.0))));
            p.drawEllipse(c, r, r);
        }
    }
    p.restore();
}

void snowHills(QPainter& p, const QRectF& area, Rng& rng, const QColor& shade)
{
    p.save();
    for (int layer = 0; layer < 2; ++layer) {
        // The back layer starts at the area's top with amplitude 0.22 height. The front layer
        // starts 35% down with amplitude 0.18, and being drawn second it covers the back one's
        // foot.
        const double base = area.top() + (layer == 0 ? 0.0 : area.height() * 0.35);
        const double amp = area.height() * (layer == 0 ? 0.22 : 0.18);
        const double ph1 = rng.range(0, 6.28), ph2 = rng.range(0, 6.28);
        QPainterPath hill;
        hill.moveTo(area.left(), area.bottom());
        const int n = 60;
        for (int i = 0; i <= n; ++i) {
            const double x = area.left() + area.width() * i / n;
            const double u = double(i) / n;
            // The weights add to 1 around the 0.5 centre, so the crest stays within [base, base +
            // amp]. The two frequencies, 1.3 and 2.7 waves across the width, give uneven rolling
            // hills.
            const double y = base + amp * (0.5 + 0.3 * std::sin(u * 6.28 * 1.3 + ph1) + 0.2 * std::sin(u * 6.28 * 2.7 + ph2));
            hill.lineTo(x, y);
        }
        hill.lineTo(area.right(), area.bottom());
        hill.closeSubpath();
        QLinearGradient g(QPointF(0, area.top()), QPointF(0, area.bottom()));
        // The back layer is tinted 35% toward shade and the front one is near white. Both fade a
        // further 45% toward shade at the bottom, so distance reads as depth.
        const QColor white = layer == 0 ? mix(QColor(255, 255, 255), shade, 0.35) : QColor(0xFB, 0xFD, 0xFF);
        g.setColorAt(0.0, white);
        g.setColorAt(1.0, mix(white, shade, 0.45));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(hill);
    }
    p.restore();
}

QRectF ribbonBanner(QPainter& p, const QRectF& box, const QColor& colour)
{
    p.save();
    const double tail = box.height() * 0.9;
    const double drop = box.height() * 0.28;
    // The tails take 0.9 of the height. The band is inset 0.75 tail each side, so its width is box
    // width minus 1.5 tail. For example a 600 × 80 box gives tail 72 and a band from 54 to 546.
    const QRectF band(box.left() + tail * 0.75, box.top(), box.width() - tail * 1.5, box.height());
    // tails behind the band, lower and darker, with a notch
    for (int s : {-1, 1}) {
        // The tails are drawn before the band, so the band covers their inner ends. They hang 0.28
        // height lower and reach below the box's bottom, so callers must leave that room free.
        const double xIn = s < 0 ? band.left() + tail * 0.35 : band.right() - tail * 0.35;
        const double xOut = s < 0 ? box.left() : box.right();
        QPainterPath t;
        t.moveTo(xIn, box.top() + drop);
        t.lineTo(xOut, box.top() + drop);
        // The notch point sits 0.35 tail inward from the tail's outer edge, at mid height.
        t.lineTo(xOut + (-s) * tail * 0.35, box.top() + drop + box.height() * 0.5);
        t.lineTo(xOut, box.bottom() + drop);
        t.lineTo(xIn, box.bottom() + drop);
        t.closeSubpath();
        p.setPen(QPen(darker(colour, 0.6), std::max(1.0, box.height() * 0.02)));
        p.setBrush(darker(colour, 0.28));
        p.drawPath(t);
        // the fold where the band turns under into the tail
        const double xe = s < 0 ? band.left() : band.right();
        // The fold is a triangle under the band's end, darker than the tail. It makes the band
        // look as if it turns under into the tail.
        QPainterPath fold;
        fold.moveTo(xe, box.bottom());
        fold.lineTo(xe, box.bottom() + drop);
        fold.lineTo(xIn, box.bottom());
        fold.closeSubpath();
        p.setBrush(darker(colour, 0.5));
        p.drawPath(fold);
    }
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0.0, lighter(colour, 0.22));
    g.setColorAt(0.5, colour);
    g.setColorAt(1.0, darker(colour, 0.2));
    p.setBrush(g);
    p.setPen(QPen(darker(colour, 0.55), std::max(1.0, box.height() * 0.025)));
    p.drawRect(band);
    // stitched edges
    QPen stitch(withAlpha(lighter(kGold, 0.3), 210), std::max(1.0, box.height() * 0.03), Qt::CustomDashLine, Qt::RoundCap);
    stitch.setDashPattern({2.2, 1.6});
    p.setPen(stitch);
    const double inset = box.height() * 0.1;
    p.drawLine(QPointF(band.left(), band.top() + inset), QPointF(band.right(), band.top() + inset));
    p.drawLine(QPointF(band.left(), band.bottom() - inset), QPointF(band.right(), band.bottom() - inset));
    p.restore();
    // This returns the room for text inside the stitching: the band narrowed by 0.2 height each
    // side and by the stitch inset top and bottom. The 600 × 80 box at the origin gives (70, 8,
    // 460 × 64).
    return band.adjusted(box.height() * 0.2, inset, -box.height() * 0.2, -inset);
}

void confetti(QPainter& p, const QRectF& area, int count, Rng& rng, const QRectF& spare)
{
    p.save();
    const QColor colours[] = {QColor(0xFF, 0x4B, 0x4B), QColor(0xFF, 0xD3, 0x4D), QColor(0x4C, 0xC9, 0x6F), QColor(0x4F, 0xA8, 0xFF),
                              QColor(0xFF, 0x7F, 0xD0), QColor(0xFF, 0x9F, 0x40), QColor(0xB0, 0x7C, 0xFF)};
    // The piece size follows the shorter side at 1.8% plus 1.5 pixels. For example 1012 gives
    // about 19.7 pixels.
    const double unit = std::min(area.width(), area.height()) * 0.018 + 1.5;
    for (int i = 0; i < count; ++i) {
        const QPointF c(rng.range(area.left(), area.right()), rng.range(area.top(), area.bottom()));
        const QColor col = colours[rng.below(7)];
        const int shape = rng.below(4);
        const double turn = rng.range(0, 360);
        // All five random draws for a piece happen before this test. Skipping a piece therefore
        // never shifts the positions of the pieces after it, and spare only removes pieces. An
        // invalid rect, such as a default QRectF, removes none.
        if (spare.isValid()) {
            const QPointF d = c - spare.center();
            // These are the coordinates normalised to the ellipse inscribed in spare. A sum below
            // 1 lies inside it. isValid() has already ruled out a zero width or height.
            const double ex = d.x() / (spare.width() / 2), ey = d.y() / (spare.height() / 2);
            if (ex * ex + ey * ey < 1.0)
                continue;
        }
        p.save();
        p.translate(c);
        p.rotate(turn);
        p.setPen(Qt::NoPen);
        p.setBrush(col);
        switch (shape) {
        case 0:
            p.drawRect(QRectF(-unit, -unit * 0.45, unit * 2, unit * 0.9));
            break;
        case 1:
            p.drawEllipse(QPointF(0, 0), unit * 0.6, unit * 0.6);
            break;
        case 2: {
            QPainterPath curl;
            curl.moveTo(-unit * 2, 0);
            curl.cubicTo(-unit, -unit * 1.4, 0, unit * 1.4, unit, 0);
            curl.cubicTo(unit * 1.5, -unit * 0.8, unit * 2.2, -unit * 0.4, unit * 2.5, 0);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(col, unit * 0.45, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(curl);
            break;
        }
        default:
            p.drawPath(starPath(QPointF(0, 0), unit * 0.9, 0.45, 5, 0));
            break;
        }
        p.restore();
    }
    p.restore();
}

void crown(QPainter& p, QPointF baseCentre, double width, double angleDeg)
{
    p.save();
    p.translate(baseCentre);
    p.rotate(angleDeg);
    // The crown is 0.62 as tall as it is wide, standing on its base at y = 0. The centre spike
    // reaches 1.08 h and the side spikes 0.95 h.
    const double w = width, h = width * 0.62;
    QPainterPath c;
    c.moveTo(-w / 2, 0);
    c.lineTo(-w / 2, -h * 0.25);
    c.lineTo(-w * 0.55, -h * 0.95);
    c.lineTo(-w * 0.25, -h * 0.5);
    c.lineTo(0, -h * 1.08);
    c.lineTo(w * 0.25, -h * 0.5);
    c.lineTo(w * 0.55, -h * 0.95);
    c.lineTo(w / 2, -h * 0.25);
    c.lineTo(w / 2, 0);
    c.closeSubpath();
    QLinearGradient g(QPointF(0, -h), QPointF(0, 0));
    g.setColorAt(0.0, lighter(kGold, 0.45));
    g.setColorAt(0.6, kGold);
    g.setColorAt(1.0, darker(kGold, 0.3));
    p.setBrush(g);
    p.setPen(QPen(darker(kDeepGold, 0.35), std::max(1.0, w * 0.025), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(c);
    p.setBrush(darker(kGold, 0.15));
    p.drawRect(QRectF(-w / 2, -h * 0.22, w, h * 0.22));
    const QColor gems[] = {QColor(0xD7, 0x1A, 0x21), QColor(0x2B, 0x7B, 0xE0), QColor(0x1E, 0xA0, 0x4C)};
    for (int i = -1; i <= 1; ++i) {
        // (i + 3) % 3 maps i = -1, 0, 1 to gems 2, 0 and 1. The left stone takes the last colour
        // and the middle one the first.
        p.setBrush(gems[(i + 3) % 3]);
        p.setPen(QPen(darker(gems[(i + 3) % 3], 0.5), std::max(0.8, w * 0.015)));
        p.drawEllipse(QPointF(i * w * 0.3, -h * 0.11), w * 0.07, h * 0.08);
    }
    for (double x : {-0.55, 0.0, 0.55}) {
        p.setBrush(QColor(255, 250, 235));
        // The pearls sit on the three spike tips. The centre one is set higher to match the taller
        // centre spike.
        p.drawEllipse(QPointF(x * w, x == 0.0 ? -h * 1.1 : -h * 0.97), w * 0.055, w * 0.055);
    }
    p.restore();
}

void trophy(QPainter& p, QPointF baseCentre, double height)
{
    p.save();
    p.translate(baseCentre);
    const double h = height, w = height * 0.72;
    QLinearGradient g(QPointF(-w / 2, 0), QPointF(w / 2, 0));
    g.setColorAt(0.0, darker(kGold, 0.25));
    g.setColorAt(0.3, lighter(kGold, 0.55));
    g.setColorAt(0.65, kGold);
    g.setColorAt(1.0, darker(kGold, 0.4));
    const QPen edge(darker(kDeepGold, 0.35), std::max(1.0, h * 0.018), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // handles
    p.setPen(QPen(darker(kGold, 0.1), h * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // drawArc takes angles in sixteenths of a degree, so 60 × 16 with a 220 × 16 span is a 220°
    // loop. The handles are drawn before the cup so the cup covers their inner ends.
    p.drawArc(QRectF(-w * 0.62, -h * 0.92, w * 0.42, h * 0.36), 60 * 16, 220 * 16);
    p.drawArc(QRectF(w * 0.2, -h * 0.92, w * 0.42, h * 0.36), -100 * 16, 220 * 16);
    p.setPen(edge);
    p.setBrush(g);
    // base and stem
    p.drawRoundedRect(QRectF(-w * 0.34, -h * 0.12, w * 0.68, h * 0.12), h * 0.02, h * 0.02);
    p.drawRect(QRectF(-w * 0.24, -h * 0.2, w * 0.48, h * 0.08));
    QPainterPath stem;
    stem.moveTo(-w * 0.07, -h * 0.2);
    stem.lineTo(-w * 0.05, -h * 0.42);
    stem.lineTo(w * 0.05, -h * 0.42);
    stem.lineTo(w * 0.07, -h * 0.2);
    stem.closeSubpath();
    p.drawPath(stem);
    // cup
    QPainterPath cup;
    cup.moveTo(-w * 0.4, -h);
    cup.lineTo(w * 0.4, -h);
    cup.cubicTo(w * 0.4, -h * 0.62, w * 0.2, -h * 0.45, 0, -h * 0.43);
    cup.cubicTo(-w * 0.2, -h * 0.45, -w * 0.4, -h * 0.62, -w * 0.4, -h);
    cup.closeSubpath();
    p.drawPath(cup);
    p.setBrush(darker(kGold, 0.3));
    p.drawEllipse(QPointF(0, -h), w * 0.4, h * 0.05);
    goldStar(p, QPointF(0, -h * 0.72), h * 0.12, 0, lighter(kGold, 0.2));
    p.restore();
}

// ---------------------------------------------------------------- lettering

void letter(QPainter& p, const QString& text, QPointF centre, Lettering style, double maxWidth)
{
    // style arrives by value, so the shrinking below changes only this call's copy and never the
    // caller's Lettering.
    QPainterPath path = textPath(text, style.font, centre);
    // Text wider than maxWidth shrinks with its outline and shadow in the same ratio. For example
    // 900 pixels of text with maxWidth 600 gives k = 2/3, and a 90-pixel font becomes 60. A
    // maxWidth of 0 or less means no limit.
    if (maxWidth > 0 && path.boundingRect().width() > maxWidth) {
        const double k = maxWidth / path.boundingRect().width();
        // The pixel size truncates to an integer and is kept at least 1, so the result may come
        // out a little narrower than maxWidth.
        style.font.setPixelSize(std::max(1, int(style.font.pixelSize() * k)));
        style.outlineWidth *= k;
        style.shadowOffset *= k;
        path = textPath(text, style.font, centre);
    }
    p.save();
    // The shadow is stroked as thick as the outline, so it lies under both the outline and the
    // fill. A fully transparent shadow colour skips it entirely.
    if (style.shadow.alpha() > 0) {
        p.setPen(style.outlineWidth > 0 ? QPen(style.shadow, style.outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                                        : QPen(Qt::NoPen));
        p.setBrush(style.shadow);
        p.drawPath(path.translated(style.shadowOffset));
    }
    if (style.outlineWidth > 0 && style.outline.alpha() > 0) {
        // The stroke is twice outlineWidth because half of it falls inside the glyphs. The fill
        // drawn last covers that half, leaving exactly outlineWidth visible outside.
        p.setPen(QPen(style.outline, style.outlineWidth * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(style.outline);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(style.fill);
    p.drawPath(path);
    p.restore();
}

// ---------------------------------------------------------------- images

QImage canvas(int width, int height, const QColor& fill)
{
    // Only a translucent fill gets the premultiplied alpha format. An opaque fill gives an opaque
    // RGB32 image.
    QImage image(width, height, fill.alpha() < 255 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// This applies to one painter only, so each new QPainter needs the call. Without it edges,
// gradients and text come out jagged.
void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

bool saveJpeg(const QImage& image, const QString& path, int quality)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    // JPEG stores no alpha, so the image is converted to opaque RGB32 first. On failure the path
    // and the writer's reason go to stderr, and the false result makes main stop with status 1.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        std::fprintf(stderr, "pictures: cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

bool savePng(const QImage& image, const QString& path)
{
    QImageWriter writer(path, "png");
    // PNG is written as it is, alpha included, so the icons keep transparent corners.
    if (!writer.write(image)) {
        std::fprintf(stderr, "pictures: cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace pictures
