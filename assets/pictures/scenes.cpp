// The game's scene pictures: Lidia and Massimo by the tree, the goodbye, the titles, the
// splash background, the thank-you pictures and the desktop icon.
#include "scenes.h"

#include "paintkit.h"
#include "people.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace pictures {

namespace {

// Used only to turn the wreath's degree angles into radians for std::cos and std::sin.
constexpr double kPi = 3.14159265358979323846;
const QColor kGold(0xF6, 0xC8, 0x45);
const QColor kRed(0xD7, 0x1A, 0x21);
const QColor kCream(0xFF, 0xF8, 0xE6);

// Starts a picture drawn in a design space of `w` × `h`, scaled to the real size.
struct Sheet {
    // Must stay declared before p: members are built in declaration order, so the image exists
    // before the painter is opened on it in the constructor.
    QImage image;
    QPainter p;
    // The scale maps design units to pixels. For example, idlePicture's 674 × 506 design drawn
    // into a 337 × 253 image gives a factor of 0.5 on both axes, so each scene keeps its
    // proportions at any size.
    Sheet(int width, int height, double w, double h, const QColor& fill = Qt::white) : image(canvas(width, height, fill)), p(&image)
    {
        prepare(p);
        p.scale(width / w, height / h);
    }
    // Ends the painter before handing the image back, so all painting is complete when the image
    // is returned. Call it once, as the last step of a picture.
    QImage finish()
    {
        p.end();
        return image;
    }
};

// Places a figure so its face centre lands on `head`. A negative x scale mirrors the figure left
// to right around that point. save/restore keeps the translation and scale from leaking into later
// drawing on the same painter.
void figureAt(QPainter& p, QPointF head, double scale, Who who, Mood mood, Pose pose, bool mirrored = false)
{
    p.save();
    p.translate(head);
    p.scale(mirrored ? -scale : scale, scale);
    drawFigure(p, who, mood, pose);
    p.restore();
}

// A warm room at night: dark red wall with a faint star pattern, lights along the top.
void cosyRoom(QPainter& p, double W, double H, Rng& rng)
{
    // A radial gradient centred a third of the way down gives a lighter patch behind the middle of
    // the scene that darkens toward the corners.
    QRadialGradient wall(QPointF(W / 2, H * 0.35), W * 0.8);
    wall.setColorAt(0.0, QColor(0xA8, 0x2C, 0x3A));
    wall.setColorAt(1.0, QColor(0x4A, 0x0C, 0x18));
    p.fillRect(QRectF(0, 0, W, H), wall);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD8, 0x8A, 22));
    // A fixed grid of 12 rows by 16 columns at 48-unit spacing, with odd rows shifted by 24. It
    // covers about 768 × 576 units whatever W and H are, so a wider or taller room would leave
    // bare wall.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            p.drawPath(starPath(QPointF(x * 48 + (y % 2) * 24, y * 48 + 18), 7, 0.45, 5, 0));
    const QColor bokeh[] = {QColor(255, 200, 90, 60), QColor(255, 120, 120, 50), QColor(120, 200, 255, 45), QColor(150, 240, 160, 45)};
    // Every rng call here advances the shared generator, so adding or removing draws changes every
    // random placement that follows in the same picture.
    for (int i = 0; i < 22; ++i)
        glow(p, QPointF(rng.range(0, W), rng.range(0, H * 0.8)), rng.range(12, 30), bokeh[rng.below(4)]);
}

void topGarland(QPainter& p, double W, double dip, double thickness, Rng& rng)
{
    // One swag per 330 units of width, but never fewer than two. W = 674 gives 2 and W = 1024
    // gives 3.
    const int swags = std::max(2, int(W / 330));
    for (int i = 0; i < swags; ++i) {
        // Each swag reaches 10 units past its share of the width on both sides, so neighbouring
        // swags overlap and leave no gap at the joins.
        const double x0 = W * i / swags - 10, x1 = W * (i + 1) / swags + 10;
        QPainterPath swag;
        swag.moveTo(x0, thickness * 0.2);
        // The control point sits at twice the dip because a quadratic curve only gets halfway to
        // its control point. With dip 26 and thickness 40, the middle of the swag is at 0.25·8 +
        // 0.5·52 + 0.25·8 = 30 units down.
        swag.quadTo((x0 + x1) / 2, dip * 2, x1, thickness * 0.2);
        garland(p, swag, thickness, rng, true);
    }
    // The loop runs one past the swag count, giving one sprig at each join plus one at each end.
    for (int i = 0; i <= swags; ++i)
        hollySprig(p, QPointF(W * i / swags, thickness * 0.35), thickness * 0.9, 90, 3);
}

void floorShade(QPainter& p, double W, double H, double from, int alpha)
{
    // The gradient goes from fully transparent at `from` to `alpha` at the bottom edge, so the
    // darkening fades in instead of starting at a hard line.
    QLinearGradient shade(QPointF(0, from), QPointF(0, H));
    shade.setColorAt(0.0, QColor(20, 6, 8, 0));
    shade.setColorAt(1.0, QColor(20, 6, 8, alpha));
    p.fillRect(QRectF(0, from, W, H - from), shade);
}

void house(QPainter& p, double x, double base, double w, double h, const QColor& wall, Rng& rng)
{
    const QRectF body(x, base - h, w, h);
    p.setPen(QPen(darker(wall, 0.5), 1.5));
    p.setBrush(wall);
    p.drawRect(body);
    QPainterPath roof;
    // The roof overhangs the wall by 12% of the width on each side and peaks 0.55·w above the wall
    // top.
    roof.moveTo(x - w * 0.12, base - h);
    roof.lineTo(x + w / 2, base - h - w * 0.55);
    roof.lineTo(x + w * 1.12, base - h);
    roof.closeSubpath();
    p.setBrush(QColor(0x7A, 0x2A, 0x22));
    p.drawPath(roof);
    // snow on the roof
    QPainterPath snow;
    // The snow outline starts slightly wider and higher than the roof so it covers the roof's top
    // edges. The three quadratic curves give it a scalloped lower edge.
    snow.moveTo(x - w * 0.14, base - h + 2);
    snow.lineTo(x + w / 2, base - h - w * 0.58);
    snow.lineTo(x + w * 1.14, base - h + 2);
    snow.quadTo(x + w * 0.9, base - h - w * 0.08, x + w * 0.75, base - h - w * 0.14);
    snow.quadTo(x + w * 0.5, base - h - w * 0.2, x + w * 0.3, base - h - w * 0.1);
    snow.quadTo(x + w * 0.1, base - h - w * 0.02, x - w * 0.14, base - h + 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF4, 0xF8, 0xFF));
    p.drawPath(snow);
    // lit windows
    const int windows = w > 50 ? 2 : 1;
    for (int i = 0; i < windows; ++i) {
        const QRectF win(x + w * (windows == 1 ? 0.35 : 0.15 + 0.45 * i), base - h * 0.72, w * 0.28, h * 0.32);
        glow(p, win.center(), w * 0.35, QColor(255, 200, 90, 90));
        // One chance draw per window, so most windows are a pale yellow and a few are more orange.
        p.setBrush(rng.chance(0.8) ? QColor(0xFF, 0xD8, 0x6A) : QColor(0xFF, 0xB0, 0x50));
        p.setPen(QPen(darker(wall, 0.5), 1.2));
        p.drawRect(win);
        p.drawLine(QPointF(win.center().x(), win.top()), QPointF(win.center().x(), win.bottom()));
    }
}

void pine(QPainter& p, QPointF base, double h, const QColor& colour, bool snowy)
{
    QPainterPath tree;
    const double w = h * 0.42;
    // Three overlapping triangles, with t = 0 at the top. For h = 100 the tips are 100, 75 and 50
    // units above the base, the lower edges are at 44, 26 and 8, and the half widths grow as 0.55,
    // 0.77 and 0.99 times w.
    for (int t = 0; t < 3; ++t) {
        const double top = base.y() - h + t * h * 0.25;
        const double bottom = base.y() - h * 0.08 - (2 - t) * h * 0.18;
        const double half = w * (0.55 + 0.22 * t);
        tree.moveTo(base.x(), top);
        tree.lineTo(base.x() + half, bottom);
        tree.lineTo(base.x() - half, bottom);
        tree.closeSubpath();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(darker(colour, 0.3));
    // The trunk fills the lowest tenth of the height, under the bottom tier.
    p.drawRect(QRectF(base.x() - h * 0.04, base.y() - h * 0.1, h * 0.08, h * 0.1));
    p.setBrush(colour);
    // simplified() merges the overlapping triangles into one outline. Without it, the path's
    // default odd-even fill would leave the overlaps unpainted.
    p.drawPath(tree.simplified());
    // The caps sit only at the three tier tips, using the same tip heights as the tiers above.
    if (snowy) {
        p.setBrush(QColor(255, 255, 255, 220));
        for (int t = 0; t < 3; ++t) {
            const double top = base.y() - h + t * h * 0.25;
            QPainterPath cap;
            cap.moveTo(base.x(), top);
            cap.lineTo(base.x() + w * 0.2, top + h * 0.1);
            cap.quadTo(base.x(), top + h * 0.14, base.x() - w * 0.2, top + h * 0.1);
            cap.closeSubpath();
            p.drawPath(cap);
        }
    }
}

void snowman(QPainter& p, QPointF base, double h)
{
    const double r1 = h * 0.22, r2 = h * 0.16, r3 = h * 0.12;
    // The balls have radii of 0.22, 0.16 and 0.12 times h. Each upper ball sinks into the one
    // below by a fifth of its own radius. For h = 100 the centres are 22, 56.8 and 82.4 units
    // above the base.
    const QPointF c1(base.x(), base.y() - r1), c2(base.x(), c1.y() - r1 - r2 * 0.8), c3(base.x(), c2.y() - r2 - r3 * 0.8);
    // Drawn bottom first, so each ball covers the top of the one beneath it.
    for (const auto& [c, r] : {std::pair{c1, r1}, std::pair{c2, r2}, std::pair{c3, r3}}) {
        QRadialGradient g(c + QPointF(-r * 0.3, -r * 0.3), r * 1.3);
        g.setColorAt(0.0, QColor(255, 255, 255));
        g.setColorAt(1.0, QColor(0xC8, 0xD8, 0xEA));
        p.setBrush(g);
        p.setPen(QPen(QColor(0x9F, 0xB4, 0xCC), 1.5));
        p.drawEllipse(c, r, r);
    }
    // scarf, eyes, carrot, buttons, hat
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // A band across the neck plus a hanging end to the right of centre, both in the scarf red.
    p.drawRoundedRect(QRectF(c2.x() - r2 * 0.9, c2.y() - r2 * 0.95, r2 * 1.8, r2 * 0.35), r2 * 0.15, r2 * 0.15);
    p.drawRoundedRect(QRectF(c2.x() + r2 * 0.3, c2.y() - r2 * 0.8, r2 * 0.3, r2 * 0.9), r2 * 0.1, r2 * 0.1);
    p.setBrush(QColor(0x22, 0x22, 0x2A));
    p.drawEllipse(c3 + QPointF(-r3 * 0.35, -r3 * 0.15), r3 * 0.1, r3 * 0.12);
    p.drawEllipse(c3 + QPointF(r3 * 0.35, -r3 * 0.15), r3 * 0.1, r3 * 0.12);
    // Three buttons down the front of the bottom ball, 0.4·r1 apart, starting halfway up its upper
    // half.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(c1.x(), c1.y() - r1 * 0.5 + i * r1 * 0.4), r1 * 0.08, r1 * 0.08);
    QPainterPath carrot;
    carrot.moveTo(c3 + QPointF(0, r3 * 0.08));
    carrot.lineTo(c3 + QPointF(r3 * 0.9, r3 * 0.25));
    carrot.lineTo(c3 + QPointF(0, r3 * 0.35));
    carrot.closeSubpath();
    p.setBrush(QColor(0xF0, 0x8A, 0x24));
    p.drawPath(carrot);
    p.setBrush(QColor(0x2A, 0x2A, 0x33));
    // The hat's brim comes first, then its crown and finally a red band laid over the crown.
    p.drawRect(QRectF(c3.x() - r3 * 1.0, c3.y() - r3 * 0.85, r3 * 2.0, r3 * 0.2));
    p.drawRect(QRectF(c3.x() - r3 * 0.65, c3.y() - r3 * 1.75, r3 * 1.3, r3 * 0.95));
    p.setBrush(kRed);
    p.drawRect(QRectF(c3.x() - r3 * 0.65, c3.y() - r3 * 1.05, r3 * 1.3, r3 * 0.18));
}

void bow(QPainter& p, QPointF knot, double size, const QColor& colour)
{
    // The outline width follows the bow's size but is kept at 1 or more, so small bows still show
    // an edge.
    p.setPen(QPen(darker(colour, 0.45), std::max(1.0, size * 0.03), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // s = -1 and 1 mirror each shape to the left and right of the knot. The tails are drawn first
    // so the loops and the knot lie over them.
    for (int s : {-1, 1}) {
        QPainterPath tail;
        tail.moveTo(knot);
        tail.cubicTo(knot + QPointF(s * size * 0.2, size * 0.4), knot + QPointF(s * size * 0.35, size * 0.6), knot + QPointF(s * size * 0.5, size * 0.95));
        tail.lineTo(knot + QPointF(s * size * 0.3, size * 0.88));
        tail.lineTo(knot + QPointF(s * size * 0.2, size * 1.0));
        tail.cubicTo(knot + QPointF(s * size * 0.12, size * 0.6), knot + QPointF(s * size * 0.05, size * 0.3), knot);
        p.setBrush(darker(colour, 0.15));
        p.drawPath(tail);
    }
    for (int s : {-1, 1}) {
        QPainterPath loop;
        loop.moveTo(knot);
        // Each loop starts and ends at the knot, making a closed teardrop that leans up and
        // outward.
        loop.cubicTo(knot + QPointF(s * size * 0.55, -size * 0.55), knot + QPointF(s * size * 0.8, size * 0.15), knot);
        QLinearGradient g(knot + QPointF(0, -size * 0.4), knot + QPointF(0, size * 0.2));
        g.setColorAt(0.0, lighter(colour, 0.25));
        g.setColorAt(1.0, darker(colour, 0.2));
        p.setBrush(g);
        p.drawPath(loop);
    }
    // The knot goes last so it hides where the loops and tails meet.
    p.setBrush(lighter(colour, 0.1));
    p.drawEllipse(knot, size * 0.12, size * 0.1);
}

} // namespace

QImage idlePicture(int width, int height)
{
    // All coordinates below are in this 674 × 506 design space. Sheet scales them to the requested
    // size.
    constexpr double W = 674, H = 506;
    Sheet s(width, height, W, H);
    QPainter& p = s.p;
    Rng rng(4242);
    cosyRoom(p, W, H, rng);
    // the tree between them, presents at its foot
    glow(p, QPointF(W / 2, 230), 230, QColor(255, 210, 120, 70));
    christmasTree(p, QRectF(W / 2 - 125, 40, 250, 430), rng, true);
    gift(p, QRectF(W / 2 - 95, 405, 80, 66), QColor(0x3B, 0x82, 0xD6), kGold);
    gift(p, QRectF(W / 2 + 10, 395, 92, 76), QColor(0xF2, 0xB8, 0x2C), kRed);
    topGarland(p, W, 26, 40, rng);
    // Both figures stand 168 units from the centre line (168 + 506 = 674 = W), so they frame the
    // tree symmetrically.
    figureAt(p, QPointF(168, 232), 0.66, Who::Lidia, Mood::Smiling, Pose::ArmsDown);
    figureAt(p, QPointF(506, 232), 0.66, Who::Massimo, Mood::Smiling, Pose::ArmsDown);
    // Snow falls only over the top 55% of the picture, keeping it off the figures' lower bodies
    // and the floor.
    snowfall(p, QRectF(0, 0, W, H * 0.55), 30, rng, 90, 3);
    // the caption under the picture's lower edge is white: give it a dark floor to stand on
    floorShade(p, W, H, H * 0.72, 200);
    return s.finish();
}

QImage exitPicture(int width, int height)
{
    // The figures at 140 and 422 again add up to W, putting them symmetrically about the centre of
    // this 562-unit-wide design.
    constexpr double W = 562, H = 478;
    Sheet s(width, height, W, H);
    QPainter& p = s.p;
    Rng rng(777);
    // a winter evening outside: the lit tree in the square, snow falling
    QLinearGradient sky(QPointF(0, 0), QPointF(0, H));
    sky.setColorAt(0.0, QColor(0x12, 0x2A, 0x5A));
    sky.setColorAt(0.7, QColor(0x2E, 0x5F, 0x9E));
    sky.setColorAt(1.0, QColor(0x1A, 0x2E, 0x55));
    p.fillRect(QRectF(0, 0, W, H), sky);
    // Stars are scattered only in the top 45% of the sky, above the house roofs.
    for (int i = 0; i < 40; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 240, rng.below(120) + 80));
        const double r = rng.range(0.8, 2.2);
        p.drawEllipse(QPointF(rng.range(0, W), rng.range(0, H * 0.45)), r, r);
    }
    glow(p, QPointF(W * 0.82, 70), 60, QColor(255, 250, 220, 120));
    p.setBrush(QColor(0xFF, 0xFB, 0xE8));
    p.drawEllipse(QPointF(W * 0.82, 70), 26, 26);
    // Six houses about 100 units apart, starting just off the left edge, all standing on the line
    // y = 330. Their walls take random warm hues.
    for (int i = 0; i < 6; ++i)
        house(p, i * 100 - 20 + rng.range(-10, 10), 330, rng.range(60, 80), rng.range(50, 70),
              QColor::fromHsv(20 + rng.below(30), 60 + rng.below(50), 170 + rng.below(40)), rng);
    // The hills begin at y = 300, covering the house bases and giving the tree and figures ground
    // to stand on.
    snowHills(p, QRectF(0, 300, W, H - 300), rng, QColor(0x7E, 0xA4, 0xCF));
    glow(p, QPointF(W / 2, 210), 190, QColor(255, 210, 120, 80));
    christmasTree(p, QRectF(W / 2 - 95, 40, 190, 330), rng, true);
    // Only Lidia is mirrored, so the two waving figures are drawn as reflections of each other.
    figureAt(p, QPointF(140, 200), 0.5, Who::Lidia, Mood::Delighted, Pose::Wave, true);
    figureAt(p, QPointF(422, 200), 0.5, Who::Massimo, Mood::Delighted, Pose::Wave);
    snowfall(p, QRectF(0, 0, W, H), 90, rng, 200, 3.2);
    // the answers and the white "Ciao Ciao!" lie over the lower part
    floorShade(p, W, H, H * 0.66, 215);
    return s.finish();
}

QImage titleBand(int width, int height)
{
    // A long, thin design space of 1262 × 72 units for the band across the top.
    constexpr double W = 1262, H = 72;
    Sheet s(width, height, W, H);
    QPainter& p = s.p;
    Rng rng(31);
    QLinearGradient band(QPointF(0, 0), QPointF(0, H));
    band.setColorAt(0.0, QColor(0xE2, 0x2E, 0x38));
    band.setColorAt(0.55, QColor(0xC0, 0x16, 0x22));
    band.setColorAt(1.0, QColor(0x8A, 0x0C, 0x16));
    p.fillRect(QRectF(0, 0, W, H), band);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor(255, 255, 255, 40 + rng.below(50)));
        const double r = rng.range(1.0, 2.6);
        p.drawEllipse(QPointF(rng.range(0, W), rng.range(6, H - 6)), r, r);
    }
    for (int i = 0; i < 10; ++i) {
        // Five flakes march right from x = 150 and five march left from W − 150, 70 units apart.
        // That covers 150–430 and 832–1112, keeping the middle clear for the title.
        const double x = i < 5 ? 150 + i * 70 : W - 150 - (i - 5) * 70;
        snowflake(p, QPointF(x + rng.range(-15, 15), rng.range(18, H - 18)), rng.range(9, 14), QColor(255, 255, 255, 70), rng.range(0, 60));
    }
    // Gold rules 5 units from the top and bottom edges, with fainter, thinner ones 5 units further
    // in.
    p.setPen(QPen(kGold, 3));
    p.drawLine(QPointF(0, 5), QPointF(W, 5));
    p.drawLine(QPointF(0, H - 5), QPointF(W, H - 5));
    p.setPen(QPen(withAlpha(kGold, 160), 1.2));
    p.drawLine(QPointF(0, 10), QPointF(W, 10));
    p.drawLine(QPointF(0, H - 10), QPointF(W, H - 10));
    // side = −1 is the left end and 1 the right end. The holly sits 46 units from the edge and the
    // star 62 units further inward. The holly's angle of 0 or 180 mirrors it between the ends.
    for (int side : {-1, 1}) {
        const double x = side < 0 ? 46 : W - 46;
        hollySprig(p, QPointF(x, H / 2), 30, side < 0 ? 0 : 180, 3);
        goldStar(p, QPointF(x + side * -62, H / 2), 14, side * 10);
    }
    Lettering l;
    l.font = Fonts::display(52);
    QLinearGradient gold(QPointF(0, 10), QPointF(0, H - 10));
    gold.setColorAt(0.0, QColor(0xFF, 0xF7, 0xD6));
    gold.setColorAt(1.0, QColor(0xF6, 0xC8, 0x45));
    l.fill = QBrush(gold);
    l.outline = QColor(0x6A, 0x06, 0x0E);
    l.outlineWidth = 2.2;
    l.shadow = QColor(0x40, 0x00, 0x06, 150);
    l.shadowOffset = QPointF(2, 3);
    // The last argument limits the text width to W − 300 = 962 units, clear of the decorations at
    // both ends.
    letter(p, QString::fromUtf8("Brenvola \u2013 Tombola di Natale"), QPointF(W / 2, H / 2 + 1), l, W - 300);
    return s.finish();
}

QImage splashTitle(int width, int height)
{
    constexpr double W = 1346, H = 184;
    Sheet s(width, height, W, H);
    QPainter& p = s.p;
    Rng rng(57);
    QLinearGradient velvet(QPointF(0, 0), QPointF(0, H));
    velvet.setColorAt(0.0, QColor(0xD8, 0x26, 0x32));
    velvet.setColorAt(0.5, QColor(0xB3, 0x12, 0x1E));
    velvet.setColorAt(1.0, QColor(0x7A, 0x08, 0x12));
    p.fillRect(QRectF(0, 0, W, H), velvet);
    // A transparent-edged radial sheen brightens the middle of the velvet behind the title.
    QRadialGradient sheen(QPointF(W / 2, H * 0.35), W * 0.45);
    sheen.setColorAt(0.0, QColor(255, 220, 200, 70));
    sheen.setColorAt(1.0, QColor(255, 220, 200, 0));
    p.fillRect(QRectF(0, 0, W, H), sheen);
    snowfall(p, QRectF(0, 0, W, H), 70, rng, 70, 2.6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 5));
    // Two frames: a heavy gold one 8 units in and a thinner, translucent one 18 units in. The
    // corner stars are centred on the inner frame's corners.
    p.drawRect(QRectF(8, 8, W - 16, H - 16));
    p.setPen(QPen(withAlpha(kGold, 170), 1.8));
    p.drawRect(QRectF(18, 18, W - 36, H - 36));
    for (const QPointF& c : {QPointF(18, 18), QPointF(W - 18, 18), QPointF(18, H - 18), QPointF(W - 18, H - 18)})
        goldStar(p, c, 13, 0);
    // The bells sit 120 units from each edge. The holly and bauble go about 110 units further
    // toward the centre, with the holly above the middle and the bauble below it.
    for (int side : {-1, 1}) {
        const double x = side < 0 ? 120 : W - 120;
        bells(p, QPointF(x, H / 2 + 6), 110, side * -10);
        hollySprig(p, QPointF(x + side * -110, H / 2 - 34), 40, side < 0 ? 20 : 160, 3);
        bauble(p, QPointF(x + side * -105, H / 2 + 36), 20, side < 0 ? QColor(0x2E, 0x9E, 0x58) : QColor(0x3B, 0x82, 0xD6), 1, 18);
    }
    Lettering title;
    title.font = Fonts::display(112);
    QLinearGradient gold(QPointF(0, 20), QPointF(0, 125));
    gold.setColorAt(0.0, QColor(0xFF, 0xF8, 0xD8));
    gold.setColorAt(0.55, QColor(0xF6, 0xC8, 0x45));
    gold.setColorAt(1.0, QColor(0xD8, 0x92, 0x1E));
    title.fill = QBrush(gold);
    title.outline = QColor(0x55, 0x04, 0x0C);
    title.outlineWidth = 3.5;
    title.shadow = QColor(0x30, 0x00, 0x04, 150);
    title.shadowOffset = QPointF(4, 5);
    // The title and subtitle share a width limit of W − 560 = 786 units, keeping them between the
    // side decorations.
    letter(p, QStringLiteral("Brenvola"), QPointF(W / 2, 74), title, W - 560);
    Lettering sub;
    sub.font = Fonts::serif(38, true, true);
    sub.fill = QBrush(kCream);
    sub.shadow = QColor(0x30, 0x00, 0x04, 140);
    sub.shadowOffset = QPointF(2, 3);
    letter(p, QStringLiteral("~ Tombola di Natale ~"), QPointF(W / 2, 146), sub, W - 560);
    return s.finish();
}

QImage splashBackground(int width, int height)
{
    constexpr double W = 1024, H = 768;
    Sheet s(width, height, W, H);
    QPainter& p = s.p;
    Rng rng(2019);
    QLinearGradient sky(QPointF(0, 0), QPointF(0, H));
    // The last colour stop is at 0.9, so the bottom tenth of the sky is one flat colour.
    sky.setColorAt(0.0, QColor(0x2B, 0x66, 0x96));
    sky.setColorAt(0.38, QColor(0x4E, 0x9C, 0xCB));
    sky.setColorAt(0.9, QColor(0x58, 0xA5, 0xD2));
    p.fillRect(QRectF(0, 0, W, H), sky);
    glow(p, QPointF(W / 2, 500), 520, QColor(255, 255, 255, 26));
    // faint snow everywhere; the middle band keeps only the finest flakes
    snowfall(p, QRectF(0, 0, W, 300), 90, rng, 150, 3.2);
    snowfall(p, QRectF(0, 300, W, 420), 70, rng, 55, 1.8);
    snowfall(p, QRectF(0, 300, 150, 420), 20, rng, 130, 3.0);
    snowfall(p, QRectF(W - 150, 300, 150, 420), 20, rng, 130, 3.0);

    // ornaments hanging from the garland: short in the middle, long at the sides
    const QColor colours[] = {kRed, QColor(0xF2, 0xB8, 0x2C), QColor(0x2E, 0x9E, 0x58), QColor(0xC9, 0x4C, 0xB4), QColor(0xF4, 0xF4, 0xFA)};
    // Twelve fixed columns, each jittered by up to 8 units. The gap between 440 and 585 leaves the
    // middle free.
    const double xs[] = {40, 105, 190, 270, 360, 440, 585, 665, 755, 835, 920, 985};
    for (int i = 0; i < 12; ++i) {
        const double x = xs[i] + rng.range(-8, 8);
        // Ornaments within 150 units of either edge hang lower (250–390) than those in the middle
        // (120–215).
        const bool side = x < 150 || x > W - 150;
        const double y = side ? rng.range(250, 390) : rng.range(120, 215);
        // Every third ornament, starting with the second, is a gold star on a string from the top
        // down to 22 units above its centre. The rest are baubles.
        if (i % 3 == 1) {
            p.setPen(QPen(QColor(0xE8, 0xD9, 0xA8), 1.6));
            p.drawLine(QPointF(x, 20), QPointF(x, y - 22));
            goldStar(p, QPointF(x, y), rng.range(18, 24), rng.range(-12, 12));
        } else {
            bauble(p, QPointF(x, y), rng.range(20, 30), colours[rng.below(5)], rng.below(5), 20);
        }
    }
    // Drawn after the ornaments so the garland covers the upper ends of their strings. The two
    // bows sit at the thirds of the width.
    topGarland(p, W, 48, 56, rng);
    for (double x : {W / 3.0, W * 2.0 / 3.0})
        bow(p, QPointF(x, 22), 70, kRed);

    // snowy ground at the foot, trees and a snowman in the corners
    snowHills(p, QRectF(0, 712, W, 56), rng, QColor(0x8B, 0xB4, 0xD8));
    // The ground strip runs from y = 712 to the bottom. The pines, snowman and gifts stand on
    // bases inside it, in the two lower corners.
    pine(p, QPointF(60, 742), 190, QColor(0x1F, 0x6B, 0x3E), true);
    pine(p, QPointF(128, 752), 130, QColor(0x27, 0x7E, 0x48), true);
    pine(p, QPointF(W - 70, 744), 200, QColor(0x1F, 0x6B, 0x3E), true);
    snowman(p, QPointF(W - 150, 752), 130);
    gift(p, QRectF(168, 706, 52, 46), kRed, kGold);
    gift(p, QRectF(W - 236, 712, 44, 40), QColor(0x2E, 0x9E, 0x58), kRed);
    return s.finish();
}

QImage dedicationScene(int width, int height)
{
    constexpr double W = 548, H = 744;
    Sheet s(width, height, W, H);
    QPainter& p = s.p;
    Rng rng(1225);
    // The gradient ends at y = 560, so the sky below that line is one flat colour, though the
    // hills and snow cover it.
    QLinearGradient sky(QPointF(0, 0), QPointF(0, 560));
    sky.setColorAt(0.0, QColor(0x0A, 0x1A, 0x3E));
    sky.setColorAt(1.0, QColor(0x2C, 0x5E, 0x9A));
    p.fillRect(QRectF(0, 0, W, H), sky);
    p.setPen(Qt::NoPen);
    // Stars are placed only between y = 150 and 470, below the greeting.
    for (int i = 0; i < 90; ++i) {
        p.setBrush(QColor(255, 255, 235, 70 + rng.below(150)));
        const double r = rng.range(0.8, 2.4);
        p.drawEllipse(QPointF(rng.range(0, W), rng.range(150, 470)), r, r);
    }
    // the comet star over the village
    const QPointF star(W * 0.66, 250);
    // Five strokes, each fanning out wider and dropping lower toward its end. Their alpha falls
    // from 70 to 30 and their width from 10 to 4 units, so the tail fades and narrows.
    for (int i = 0; i < 5; ++i) {
        QPainterPath tail;
        tail.moveTo(star);
        tail.quadTo(star + QPointF(-120 - i * 10, -40 + i * 14), star + QPointF(-230 - i * 12, -70 + i * 30));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 236, 170, 70 - i * 10), 10 - i * 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(tail);
    }
    glow(p, star, 90, QColor(255, 236, 170, 150));
    goldStar(p, star, 30, 0, QColor(0xFF, 0xE0, 0x70));

    Lettering l;
    l.font = Fonts::display(92);
    QLinearGradient gold(QPointF(0, 40), QPointF(0, 140));
    gold.setColorAt(0.0, QColor(0xFF, 0xF8, 0xD8));
    gold.setColorAt(1.0, QColor(0xF6, 0xC0, 0x3A));
    l.fill = QBrush(gold);
    l.outline = QColor(0x3A, 0x1A, 0x05, 200);
    l.outlineWidth = 2.5;
    l.shadow = QColor(0, 0, 0, 140);
    // The greeting is centred at y = 92 and kept 30 units clear of each side edge.
    letter(p, QStringLiteral("Buon Natale!"), QPointF(W / 2, 92), l, W - 60);

    // hills, village, church
    QPainterPath far;
    far.moveTo(0, 500);
    far.quadTo(W * 0.3, 440, W * 0.6, 480);
    far.quadTo(W * 0.85, 505, W, 470);
    far.lineTo(W, H);
    far.lineTo(0, H);
    far.closeSubpath();
    p.setBrush(QColor(0xB9, 0xCF, 0xE8));
    p.drawPath(far);
    for (int i = 0; i < 9; ++i)
        pine(p, QPointF(rng.range(0, W), rng.range(490, 520)), rng.range(40, 70), QColor(0x2C, 0x55, 0x4A), true);
    // church with its bell tower
    const double cx = 250;
    p.setPen(QPen(QColor(0x6A, 0x55, 0x4A), 1.5));
    p.setBrush(QColor(0xE6, 0xD6, 0xBE));
    p.drawRect(QRectF(cx - 50, 470, 100, 90));
    p.drawRect(QRectF(cx + 40, 390, 44, 170));
    QPainterPath spire;
    spire.moveTo(cx + 34, 390);
    spire.lineTo(cx + 62, 330);
    spire.lineTo(cx + 90, 390);
    spire.closeSubpath();
    p.setBrush(QColor(0x7A, 0x2A, 0x22));
    p.drawPath(spire);
    QPainterPath nave;
    nave.moveTo(cx - 58, 470);
    nave.lineTo(cx - 5, 430);
    nave.lineTo(cx + 48, 470);
    nave.closeSubpath();
    p.drawPath(nave);
    // A glowing window high in the tower, then a tall door at the front of the nave.
    glow(p, QPointF(cx + 62, 415), 24, QColor(255, 210, 110, 120));
    p.setBrush(QColor(0xFF, 0xD8, 0x6A));
    p.drawRoundedRect(QRectF(cx + 52, 402, 20, 26), 10, 10);
    p.drawRoundedRect(QRectF(cx - 16, 500, 24, 60), 12, 12);
    goldStar(p, QPointF(cx + 62, 322), 11, 0);
    // Four houses, two on each side of the church, all standing on the line y = 575.
    const double xs[] = {20, 100, 380, 460};
    for (double x : xs)
        house(p, x + rng.range(-10, 10), 575, rng.range(64, 84), rng.range(55, 75),
              QColor::fromHsv(20 + rng.below(25), 50 + rng.below(60), 190 + rng.below(40)), rng);
    // The front snow covers the foot of the church and the houses from y = 560 down.
    snowHills(p, QRectF(0, 560, W, H - 560), rng, QColor(0x9C, 0xBB, 0xDD));
    snowman(p, QPointF(110, 700), 170);
    glow(p, QPointF(420, 600), 120, QColor(255, 210, 120, 70));
    christmasTree(p, QRectF(350, 470, 150, 250), rng, true);
    gift(p, QRectF(330, 680, 50, 42), kRed, kGold);
    gift(p, QRectF(470, 684, 44, 38), QColor(0x3B, 0x82, 0xD6), kGold);
    // This snowfall is drawn after the whole scene, so it falls in front of everything except the
    // gold frame drawn next.
    snowfall(p, QRectF(0, 0, W, H), 150, rng, 210, 3.4);
    // a gold frame like a greeting card
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 5));
    p.drawRect(QRectF(10, 10, W - 20, H - 20));
    p.setPen(QPen(withAlpha(kGold, 150), 1.5));
    p.drawRect(QRectF(19, 19, W - 38, H - 38));
    return s.finish();
}

QImage thanksEmblem(int width, int height)
{
    constexpr double W = 594, H = 594;
    Sheet s(width, height, W, H);
    QPainter& p = s.p;
    Rng rng(90);
    // The wreath's centre sits 15 units above the middle of the picture, leaving room for the bow
    // below.
    const QPointF c(W / 2, H / 2 - 15);
    // the panel's own blue around the wreath
    QRadialGradient bg(c, W * 0.7);
    bg.setColorAt(0.0, QColor(0x6A, 0xB2, 0xDC));
    bg.setColorAt(1.0, QColor(0x4E, 0x9C, 0xCB));
    p.fillRect(QRectF(0, 0, W, H), bg);
    snowfall(p, QRectF(0, 0, W, H), 60, rng, 120, 3.5);
    glow(p, c, 290, QColor(255, 255, 255, 60));
    // Scales everything drawn after this line to 86% around the centre c. The background and snow
    // drawn before it still fill the whole picture.
    p.translate(c);
    p.scale(0.86, 0.86);
    p.translate(-c);

    // the wreath: three rings of needles, holly, baubles and a red bow
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x12, 0x4A, 0x26));
    QPainterPath ring;
    // The dark band between radii 196 and 262 is the base the needle rings are drawn onto.
    ring.addEllipse(c, 262, 262);
    QPainterPath hole;
    hole.addEllipse(c, 196, 196);
    p.drawPath(ring.subtracted(hole));
    for (double r : {206.0, 229.0, 252.0}) {
        QPainterPath circle;
        circle.addEllipse(c, r, r);
        garland(p, circle, 34, rng, false);
    }
    for (int i = 0; i < 10; ++i) {
        // Ten positions 36° apart, starting at 18°, all on radius 230.
        const double a = (i * 36 + 18) * kPi / 180;
        const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * 230;
        // Odd positions get holly turned by the position's angle plus 90°, so each sprig lies
        // along the ring. Even positions get baubles: i = 2 and 6 are gold, and i = 0, 4 and 8 are
        // red.
        if (i % 2)
            hollySprig(p, at, 36, i * 36 + 108, 3);
        else
            bauble(p, at, 17, i % 4 ? QColor(0xF2, 0xB8, 0x2C) : kRed, 3);
    }
    // The lambda is called on the spot only to build the circle path of radius 236 that the bulbs
    // follow.
    bulbString(p, [&] {
        QPainterPath lights;
        lights.addEllipse(c, 236, 236);
        return lights;
    }(), 24, 9, rng);

    // the medallion
    QRadialGradient disc(c + QPointF(-40, -60), 240);
    disc.setColorAt(0.0, QColor(0xFF, 0xFF, 0xF8));
    disc.setColorAt(1.0, QColor(0xF4, 0xE6, 0xC4));
    p.setBrush(disc);
    p.setPen(QPen(kGold, 6));
    // The medallion has a radius of 186, inside the 196-unit hole, so a narrow ring of background
    // shows between it and the needles.
    p.drawEllipse(c, 186, 186);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(QColor(0xC8, 0x9A, 0x2A), 200), 1.8));
    p.drawEllipse(c, 172, 172);
    // Three stars above the text: the middle one is larger, at 96 units above the centre, and the
    // two side ones sit 38 units out and 8 units lower.
    for (int i = -1; i <= 1; ++i)
        goldStar(p, c + QPointF(i * 38, -96 + std::abs(i) * 8), i == 0 ? 18 : 12, 0);

    Lettering l;
    l.font = Fonts::display(118);
    QLinearGradient red(QPointF(0, c.y() - 60), QPointF(0, c.y() + 50));
    red.setColorAt(0.0, QColor(0xE8, 0x30, 0x3A));
    red.setColorAt(1.0, QColor(0xA0, 0x0E, 0x18));
    l.fill = QBrush(red);
    l.outline = QColor(0xFF, 0xF4, 0xD0);
    l.outlineWidth = 3;
    l.shadow = QColor(0x60, 0x30, 0x00, 90);
    letter(p, QStringLiteral("Grazie!"), c + QPointF(0, 4), l, 320);
    Lettering sub;
    sub.font = Fonts::serif(27, true, true);
    sub.fill = QBrush(QColor(0x1E, 0x5E, 0x34));
    // A fully transparent shadow colour, so the subtitle shows no visible shadow.
    sub.shadow = QColor(0, 0, 0, 0);
    letter(p, QStringLiteral("di aver giocato con noi"), c + QPointF(0, 92), sub, 290);
    // The bow's knot is 250 units below the centre, on the lower part of the wreath.
    bow(p, QPointF(c.x(), c.y() + 250), 100, kRed);
    return s.finish();
}

QImage icon(int size)
{
    QImage image = canvas(size, size, QColor(0, 0, 0, 0));
    QPainter p(&image);
    prepare(p);
    // Everything is drawn in a 256 × 256 design space. For example, size 64 gives a scale of 0.25.
    const double k = size / 256.0;
    p.scale(k, k);
    // At 32 pixels or smaller the ball is centred and nearly fills the square (R = 124), with no
    // drop shadow or outlines. Larger icons move down 6 units so the shadow offset by (4, 6) fits:
    // 134 + 114 + 6 = 254 < 256.
    const bool tiny = size <= 32;
    const QPointF c(128, tiny ? 128 : 134);
    const double R = tiny ? 124 : 114;
    // a red tombola ball with its number on a white disc
    if (!tiny) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(c + QPointF(4, 6), R, R);
    }
    QRadialGradient ball(c + QPointF(-R * 0.35, -R * 0.4), R * 1.5);
    ball.setColorAt(0.0, QColor(0xFF, 0x6A, 0x6A));
    ball.setColorAt(0.4, QColor(0xD7, 0x1A, 0x21));
    ball.setColorAt(1.0, QColor(0x7A, 0x08, 0x10));
    p.setBrush(ball);
    p.setPen(tiny ? QPen(Qt::NoPen) : QPen(QColor(0x6A, 0x06, 0x0C), 3));
    p.drawEllipse(c, R, R);
    // at the smallest sizes the number takes nearly the whole ball, inside a thin red rim
    const double d = tiny ? R - (size <= 16 ? 26 : 22) : R * 0.62;
    p.setBrush(QColor(0xFF, 0xFE, 0xF2));
    p.setPen(tiny ? QPen(Qt::NoPen) : QPen(QColor(0xF6, 0xC8, 0x45), 5));
    p.drawEllipse(c, d, d);
    QFont f = tiny ? Fonts::sans(150, true) : Fonts::serif(104, true);
    const QPainterPath digits = textPath(QStringLiteral("90"), f, c);
    // Sets the digits' target width to a multiple of the disc radius. For a large icon this is
    // 70.68 × 1.62 ≈ 114.5 units, divided by the actual text width.
    const double fit = (d * (tiny ? 1.78 : 1.62)) / digits.boundingRect().width();
    QTransform t;
    t.translate(c.x(), c.y());
    // Scaling about c only ever shrinks the digits, never enlarges them. Small icons also stretch
    // them 10% taller.
    t.scale(std::min(1.0, fit), std::min(1.0, fit) * (tiny ? 1.1 : 1.0));
    t.translate(-c.x(), -c.y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x1A, 0x1A));
    p.drawPath(t.map(digits));
    if (!tiny) {
        QRadialGradient hl(c + QPointF(-R * 0.45, -R * 0.5), R * 0.4);
        hl.setColorAt(0.0, QColor(255, 255, 255, 170));
        hl.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(hl);
        // The highlight is drawn after the digits, so it brightens the upper left of the ball over
        // everything else.
        p.drawEllipse(c + QPointF(-R * 0.45, -R * 0.5), R * 0.4, R * 0.3);
        // The holly appears only at 48 pixels and up, in the top-right corner at (200, 46).
        if (size >= 48)
            hollySprig(p, QPointF(200, 46), 46, 150, 3);
    }
    p.end();
    return image;
}

} // namespace pictures
