// Lidia and Massimo as cartoon figures. Lidia: long auburn hair, green Christmas jumper,
// bauble earrings and a holly clip. Massimo: Santa hat, round glasses, trimmed beard and a
// blue Christmas jumper. Their faces follow the mood of the moment.
#include "people.h"

#include "paintkit.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace pictures {

namespace {

// Used only to turn degrees into radians for the ray wedges and the ring of stars in portrait.
constexpr double kPi = 3.14159265358979323846;

// Colours for one figure plus the woman flag. The flag picks the jaw width, the neckline size,
// eyelashes, filled lips, brow thickness, beard and moustache, and which hair and headwear
// branches drawFigure takes.
struct Look {
    QColor skin, hair, iris, jumper, band, bandInk;
    bool woman;
};

// Only Who::Lidia gets the first look; any other value gets the second, with woman false. Both
// looks share the same band and bandInk colours.
Look lookOf(Who who)
{
    if (who == Who::Lidia)
        return {QColor(0xF7, 0xD0, 0xB4), QColor(0x8A, 0x3D, 0x1F), QColor(0x3E, 0x8E, 0x4E), QColor(0x24, 0xA8, 0x57),
                QColor(0xFF, 0xF8, 0xEC), QColor(0xD2, 0x22, 0x2D), true};
    return {QColor(0xEE, 0xC3, 0xA2), QColor(0x4A, 0x33, 0x24), QColor(0x6B, 0x45, 0x25), QColor(0x4C, 0xA6, 0xF2),
            QColor(0xFF, 0xF8, 0xEC), QColor(0xD2, 0x22, 0x2D), false};
}

const QColor kInk(0x3A, 0x24, 0x1C);

// Face outline in head-local units centred on the origin: top at y=-98, chin at y=98, widest at
// ±80 around y=-12. jaw moves the chin's control points, so woman (48) puts them at ±58 and the
// other look (56) at ±66, giving a broader chin.
QPainterPath facePath(bool woman)
{
    const double jaw = woman ? 48 : 56;
    QPainterPath f;
    f.moveTo(0, -98);
    f.cubicTo(48, -98, 80, -62, 80, -12);
    f.cubicTo(80, 36, jaw + 10, 78, 0, 98);
    f.cubicTo(-jaw - 10, 78, -80, 36, -80, -12);
    f.cubicTo(-80, -62, -48, -98, 0, -98);
    f.closeSubpath();
    return f;
}

// Shoulders start at x=±44 at y=112, just under the chin, widen to ±172 by y=210 and run almost
// straight down to ±186 at y=640.
QPainterPath torsoPath()
{
    QPainterPath t;
    t.moveTo(-44, 112);
    t.cubicTo(-118, 116, -162, 138, -172, 210);
    t.lineTo(-186, 640);
    t.lineTo(186, 640);
    t.lineTo(172, 210);
    t.cubicTo(162, 138, 118, 116, 44, 112);
    t.closeSubpath();
    return t;
}

// Horizontal gradient spanning lightX ± width: lighter at the left end, base at 45%, darker at the
// right end, so light seems to come from the left. For example, lightX -40 and width 200 run it
// from x=-240 to x=160. An edgeWidth of zero or less draws no outline. The pen and brush stay set
// on the painter afterwards.
void fillShaded(QPainter& p, const QPainterPath& path, const QColor& base, double lightX, double width, const QColor& edge, double edgeWidth)
{
    QLinearGradient g(QPointF(lightX - width, 0), QPointF(lightX + width, 0));
    g.setColorAt(0.0, lighter(base, 0.18));
    g.setColorAt(0.45, base);
    g.setColorAt(1.0, darker(base, 0.22));
    p.setBrush(g);
    p.setPen(edgeWidth > 0 ? QPen(edge, edgeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
    p.drawPath(path);
}

// ------------------------------------------------------------------ hands and arms

void hand(QPainter& p, QPointF at, double angleDeg, bool open, const QColor& skin)
{
    // save/restore wraps the translate and rotate, so the caller's transform, pen and brush come
    // back unchanged.
    p.save();
    p.translate(at);
    p.rotate(angleDeg); // 0 = fingers pointing up
    const QPen edge(darker(skin, 0.4), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(edge);
    p.setBrush(skin);
    // The four fingers fan out from -24° to +18° in 14° steps, and the thumb sits at -70°. All are
    // drawn before the palm ellipse so that it covers their bases.
    if (open) {
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.rotate(-24 + i * 14);
            p.drawRoundedRect(QRectF(-7, -58, 14, 40), 7, 7);
            p.restore();
        }
        p.save();
        p.rotate(-70);
        p.drawRoundedRect(QRectF(-7, -44, 14, 30), 7, 7);
        p.restore();
        p.drawEllipse(QPointF(0, 0), 27, 29);
    } else {
        // A closed hand is a single rounded block with three knuckle creases at x = -12, 0 and 12
        // along its top.
        p.drawRoundedRect(QRectF(-27, -30, 54, 50), 20, 20);
        p.setPen(QPen(darker(skin, 0.3), 2.5, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(-12 + i * 12, -28), QPointF(-12 + i * 12, -14));
    }
    p.restore();
}

// A sleeve from the shoulder through the elbow to the wrist, with a knitted cuff.
void arm(QPainter& p, QPointF shoulder, QPointF elbow, QPointF wrist, const Look& look)
{
    // quadTo treats the elbow as a control point, so the sleeve bends towards it without passing
    // through it.
    QPainterPath sleeve;
    sleeve.moveTo(shoulder);
    sleeve.quadTo(elbow, wrist);
    p.setBrush(Qt::NoBrush);
    // The same path is stroked three times: a dark 66-wide outline, a 58-wide fill over it, then a
    // lighter 18-wide highlight shifted up and left by (-8, -6). Each stroke relies on covering
    // the one before, so the order matters.
    p.setPen(QPen(darker(look.jumper, 0.45), 66, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(sleeve);
    p.setPen(QPen(look.jumper, 58, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(sleeve);
    p.setPen(QPen(lighter(look.jumper, 0.2), 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(sleeve.translated(-8, -6));
    // cuff
    const QPointF dir = wrist - sleeve.pointAtPercent(0.85);
    const double len = std::hypot(dir.x(), dir.y());
    const QPointF n = len > 0 ? QPointF(-dir.y() / len, dir.x() / len) : QPointF(1, 0);
    p.setPen(QPen(look.band, 16, Qt::SolidLine, Qt::FlatCap));
    // The cuff is 56 long (±28 along the normal) and set back 4 units from the wrist along the
    // sleeve. The dotted line over it is 52 long.
    p.drawLine(wrist + n * 28 - dir / len * 4, wrist - n * 28 - dir / len * 4);
    p.setPen(QPen(look.bandInk, 4, Qt::DotLine, Qt::FlatCap));
    p.drawLine(wrist + n * 26 - dir / len * 4, wrist - n * 26 - dir / len * 4);
}

// ------------------------------------------------------------------ body

void torso(QPainter& p, const Look& look)
{
    const QPainterPath body = torsoPath();
    // neck first, the jumper's neckline covers its base
    QPainterPath neck;
    neck.addRoundedRect(QRectF(-28, 50, 56, 100), 20, 20);
    fillShaded(p, neck, darker(look.skin, 0.06), -10, 40, darker(look.skin, 0.35), 3);
    p.setPen(Qt::NoPen);
    // A translucent darker ellipse at y=86, just under the 98 chin of the unscaled face, shades
    // the neck below the head.
    p.setBrush(withAlpha(darker(look.skin, 0.3), 90));
    p.drawEllipse(QPointF(0, 86), 28, 14);

    // This ellipse is cut out of the body so the neck shows through. The woman's opening (44×36 at
    // y=108) is wider and deeper than the other (36×26 at y=104). It must match the rib ellipse
    // below, or the ribbing will not line up with the hole.
    QPainterPath neckline;
    if (look.woman)
        neckline.addEllipse(QPointF(0, 108), 44, 36);
    else
        neckline.addEllipse(QPointF(0, 104), 36, 26);
    const QPainterPath jumper = body.subtracted(neckline);
    fillShaded(p, jumper, look.jumper, -40, 200, darker(look.jumper, 0.5), 4);

    // the Christmas band across the chest: white knit with red trees and dots
    p.save();
    // Clipping to the jumper keeps the band, its dots and the folds inside the body and out of the
    // neckline hole. The clip ends at the restore after the folds.
    p.setClipPath(jumper);
    const double top = 222, bottom = 292;
    p.setPen(Qt::NoPen);
    p.setBrush(look.band);
    p.drawRect(QRectF(-200, top, 400, bottom - top));
    p.setBrush(look.bandInk);
    // Seventeen motifs sit 26 apart, from x=-208 to 208. Even i gives a tree with a trunk and odd
    // i gives a dot at the band's middle, y=257. In C++, -3 % 2 is -1, so negative odd i still
    // falls to the dot branch.
    for (int i = -8; i <= 8; ++i) {
        const double x = i * 26;
        if (i % 2 == 0) {
            QPainterPath tree;
            tree.moveTo(x, top + 14);
            tree.lineTo(x + 12, bottom - 16);
            tree.lineTo(x - 12, bottom - 16);
            tree.closeSubpath();
            p.drawPath(tree);
            p.drawRect(QRectF(x - 2.5, bottom - 16, 5, 7));
        } else {
            p.drawEllipse(QPointF(x, (top + bottom) / 2), 4, 4);
        }
    }
    // Two rows of 21 dots, 18 apart, edge the band: the upper row at y=213 is offset by half a
    // step (9), and the lower row sits at y=301.
    p.setBrush(darker(look.jumper, 0.15));
    for (int i = -10; i <= 10; ++i) {
        p.drawEllipse(QPointF(i * 18 + 9, top - 9), 3.5, 3.5);
        p.drawEllipse(QPointF(i * 18, bottom + 9), 3.5, 3.5);
    }
    // arms hanging at the sides: soft folds
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(darker(look.jumper, 0.45), 150), 4, Qt::SolidLine, Qt::RoundCap));
    // One fold per side at x=±118, curving out slightly to ±128 on its way down to y=640. They
    // stand for the hanging arms, since the arms-down pose draws no separate sleeves.
    for (int s : {-1, 1}) {
        QPainterPath fold;
        fold.moveTo(s * 118, 150);
        fold.quadTo(s * 128, 300, s * 122, 640);
        p.drawPath(fold);
    }
    p.restore();

    // ribbed neckline
    QPainterPath rib;
    // The ring repeats the neckline cut exactly, so its 12-wide stroke straddles the edge of the
    // hole.
    if (look.woman)
        rib.addEllipse(QPointF(0, 108), 44, 36);
    else
        rib.addEllipse(QPointF(0, 104), 36, 26);
    p.setBrush(Qt::NoBrush);
    // Clipping to the whole body keeps the ring's top arc, which reaches above the shoulder line
    // at y=112, from being drawn over the neck.
    p.save();
    p.setClipPath(body);
    p.setPen(QPen(darker(look.jumper, 0.22), 12));
    p.drawPath(rib);
    p.restore();

    // The woman look gets a holly brooch on the left chest. The other look gets two white collar
    // triangles that run from (0,126) out to x=±30 and ±40.
    if (look.woman) {
        // a little holly brooch
        hollySprig(p, QPointF(-82, 176), 30, 100, 3);
    } else {
        // a white shirt collar peeping out
        p.setPen(QPen(QColor(0xB8, 0xC4, 0xD0), 2.5));
        p.setBrush(QColor(0xFF, 0xFF, 0xFF));
        for (int s : {-1, 1}) {
            QPainterPath c;
            c.moveTo(0, 126);
            c.lineTo(s * 30, 92);
            c.lineTo(s * 40, 112);
            c.closeSubpath();
            p.drawPath(c);
        }
    }
}

// ------------------------------------------------------------------ face

void eye(QPainter& p, QPointF c, Mood mood, const Look& look, int side)
{
    // The save here is matched by a restore on both exits, the early happy return and the end.
    // Without it the clip set below would leak to the caller.
    p.save();
    // Delighted and Cheering draw only a closed, upturned arc and return early, with no white,
    // iris or lid.
    const bool happy = mood == Mood::Delighted || mood == Mood::Cheering;
    if (happy) {
        // laughing eyes: closed, curved upwards
        QPainterPath arc;
        arc.moveTo(c + QPointF(-16, 5));
        arc.quadTo(c + QPointF(0, -16), c + QPointF(16, 5));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 5.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(arc);
        if (look.woman) {
            p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
            // side is -1 for the left eye and +1 for the right, so the lash strokes always point
            // away from the nose.
            const QPointF outer = c + QPointF(side * 16, 5);
            p.drawLine(outer, outer + QPointF(side * 8, -6));
            p.drawLine(outer + QPointF(-side * 3, -5), outer + QPointF(side * 4, -12));
        }
        p.restore();
        return;
    }
    // The eye white has radii 14 × 16, or 14 × 17 for Triumphant, which makes the eyes a little
    // wider open.
    const double rx = 14, ry = mood == Mood::Triumphant ? 17 : 16;
    QPainterPath white;
    white.addEllipse(c, rx, ry);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFC));
    p.drawPath(white);
    // Clipping to the white keeps the iris and the calm lid inside the eye. Clipping is switched
    // off again before the lid line, which has to overhang the white.
    p.setClipPath(white);
    // The iris is shifted half a unit outward on each side and 2 units down.
    const QPointF look2 = c + QPointF(side * 0.5, 2);
    p.setBrush(look.iris);
    // The iris is filled, then overpainted by the same ellipse in a darker shade, then a smaller
    // 8.2 × 8.7 iris goes on top. This leaves a dark rim about 1.8 wide, then a 5-radius pupil and
    // two highlights.
    p.drawEllipse(look2, 10, 10.5);
    p.setBrush(darker(look.iris, 0.5));
    p.drawEllipse(look2, 10, 10.5);
    p.setBrush(look.iris);
    p.drawEllipse(look2, 8.2, 8.7);
    p.setBrush(QColor(0x1A, 0x12, 0x10));
    p.drawEllipse(look2, 5, 5.3);
    p.setBrush(Qt::white);
    p.drawEllipse(look2 + QPointF(-3.5, -4), 3.4, 3.4);
    p.drawEllipse(look2 + QPointF(3.5, 3.2), 1.5, 1.5);
    // relaxed lids for the calm mood
    if (mood == Mood::Calm) {
        p.setBrush(darker(look.skin, 0.05));
        // A skin-coloured strip covers the top 55% of the white's height, starting 1 unit above
        // it. With ry = 16 the strip is 8.8 tall, so the eye looks half-closed.
        p.drawRect(QRectF(c.x() - rx, c.y() - ry - 1, rx * 2, ry * 0.55));
    }
    p.setClipping(false);
    // upper lid line
    const double lidY = mood == Mood::Calm ? c.y() - ry * 0.45 : c.y() - ry * 0.72;
    QPainterPath lid;
    lid.moveTo(c.x() - rx - 2, c.y() - 1);
    lid.cubicTo(c.x() - rx, lidY - 4, c.x() + rx, lidY - 4, c.x() + rx + 2, c.y() - 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(lid);
    if (look.woman) {
        p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
        const QPointF outer(c.x() + side * (rx + 1), c.y() - 3);
        p.drawLine(outer, outer + QPointF(side * 8, -5));
        p.drawLine(outer + QPointF(-side * 4, -7), outer + QPointF(side * 3, -14));
    }
    p.restore();
}

void brows(QPainter& p, Mood mood, const Look& look)
{
    // Calm gives a lift of 0, Smiling 3, Triumphant 5, and every other mood 9. With 9, the inner
    // end sits at y=-45.4, the peak control point at -61 and the outer end at -43.6, so the inner
    // ends rise less than the middle.
    const double lift = mood == Mood::Calm ? 0 : mood == Mood::Smiling ? 3 : mood == Mood::Triumphant ? 5 : 9;
    p.setBrush(Qt::NoBrush);
    // The other look gets thicker brows, 7.5 against 5.
    p.setPen(QPen(darker(look.hair, 0.2), look.woman ? 5 : 7.5, Qt::SolidLine, Qt::RoundCap));
    for (int s : {-1, 1}) {
        QPainterPath b;
        b.moveTo(s * 14, -40 - lift * 0.6);
        b.quadTo(s * 32, -52 - lift, s * 50, -40 - lift * 0.4);
        p.drawPath(b);
    }
}

void mouth(QPainter& p, Mood mood, const Look& look)
{
    const QColor lip = look.woman ? QColor(0xC9, 0x3B, 0x4B) : QColor(0x9A, 0x45, 0x3C);
    const QColor inside(0x7A, 0x1E, 0x26);
    p.save();
    // Calm and Smiling draw a closed smile line or lips. Every other mood falls to the open,
    // laughing mouth.
    switch (mood) {
    case Mood::Calm:
    case Mood::Smiling: {
        // The control point sits at 50 + 2·curve below the corners. That is y=66 for Calm, with
        // half-width 20, and y=80 for Smiling, with half-width 28.
        const double w = mood == Mood::Calm ? 20 : 28;
        const double curve = mood == Mood::Calm ? 8 : 15;
        QPainterPath m;
        m.moveTo(-w, 50);
        m.quadTo(0, 50 + curve * 2, w, 50);
        p.setBrush(Qt::NoBrush);
        if (look.woman) {
            // lips: a soft filled crescent
            QPainterPath lips;
            lips.moveTo(-w, 50);
            lips.quadTo(0, 50 + curve * 2.4, w, 50);
            lips.quadTo(0, 50 + curve * 1.1, -w, 50);
            p.setPen(QPen(lip, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(lip);
            p.drawPath(lips);
        } else {
            p.setPen(QPen(darker(lip, 0.3), 5, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(m);
        }
        // dimples
        p.setPen(QPen(withAlpha(darker(look.skin, 0.35), 200), 3, Qt::SolidLine, Qt::RoundCap));
        // Short slanted ticks just outside each mouth corner, from y=46 to 52.
        p.drawLine(QPointF(-w - 3, 46), QPointF(-w + 1, 52));
        p.drawLine(QPointF(w + 3, 46), QPointF(w - 1, 52));
        break;
    }
    default: {
        // an open, laughing mouth
        const double w = mood == Mood::Delighted ? 30 : 34;
        const double depth = mood == Mood::Delighted ? 32 : mood == Mood::Cheering ? 42 : 36;
        QPainterPath m;
        m.moveTo(-w, 44);
        m.quadTo(0, 50, w, 44);
        // The top edge dips gently to y=50, and the cubic bottom edge hangs depth below the
        // corners at y=44.
        m.cubicTo(w * 0.9, 44 + depth, -w * 0.9, 44 + depth, -w, 44);
        m.closeSubpath();
        p.setPen(QPen(look.woman ? lip : darker(lip, 0.3), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(inside);
        p.drawPath(m);
        // Clipping to the mouth shape keeps the teeth strip (y 40–55) and the tongue ellipse near
        // the bottom (centre at 44 + 0.95·depth) inside it.
        p.setClipPath(m);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xFF, 0xFA));
        p.drawRect(QRectF(-w, 40, w * 2, 15));
        p.setBrush(QColor(0xE8, 0x6A, 0x78));
        p.drawEllipse(QPointF(0, 44 + depth * 0.95), w * 0.55, depth * 0.35);
        p.setClipping(false);
        break;
    }
    }
    p.restore();
}

// Layers are drawn back to front: ears, skin, blush, beard and moustache, nose, eyes, brows, then
// mouth. Each covers the one before, so the beard must come before the mouth and the eyes.
void face(QPainter& p, Mood mood, const Look& look)
{
    // ears
    for (int s : {-1, 1}) {
        QPainterPath ear;
        // The ears at x=±78 are drawn before the face so the face fill hides their inner halves.
        ear.addEllipse(QPointF(s * 78, 4), 13, 21);
        fillShaded(p, ear, look.skin, s * 78, 15, darker(look.skin, 0.35), 3);
    }
    const QPainterPath f = facePath(look.woman);
    // The gradient is centred up and to the left of the face centre, so the forehead and left
    // cheek come out lightest.
    QRadialGradient g(QPointF(-22, -30), 140);
    g.setColorAt(0.0, lighter(look.skin, 0.25));
    g.setColorAt(0.6, look.skin);
    g.setColorAt(1.0, darker(look.skin, 0.12));
    p.setBrush(g);
    p.setPen(QPen(darker(look.skin, 0.38), 3.5));
    p.drawPath(f);

    // blush, warmer when the mood is happier
    const int blush = mood == Mood::Calm ? 60 : mood == Mood::Smiling ? 85 : 120;
    for (int s : {-1, 1})
        glow(p, QPointF(s * 48, 34), 24, QColor(0xFF, 0x7A, 0x7A, blush));

    if (!look.woman) {
        // a short, trimmed beard along the jaw and a moustache
        QPainterPath lower;
        // The beard is the face shape below y=22, minus an ellipse around the mouth (centre
        // (0,30), radii 58 × 50). The ellipse reaches down to y=80, which leaves a band along the
        // jaw and an 18-unit strip above the 98 chin.
        lower.addRect(QRectF(-100, 22, 200, 100));
        QPainterPath beard = f.intersected(lower);
        QPainterPath clear;
        clear.addEllipse(QPointF(0, 30), 58, 50);
        beard = beard.subtracted(clear);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(look.hair, 225));
        p.drawPath(beard);
        // The moustache is a two-lobed shape spanning x=±32 between y≈27 and 40, drawn over the
        // beard in the full hair colour.
        QPainterPath tache;
        tache.moveTo(0, 33);
        tache.cubicTo(12, 27, 28, 30, 32, 40);
        tache.cubicTo(22, 37, 10, 39, 0, 40);
        tache.cubicTo(-10, 39, -22, 37, -32, 40);
        tache.cubicTo(-28, 30, -12, 27, 0, 33);
        p.setBrush(look.hair);
        p.drawPath(tache);
    }

    // nose
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(darker(look.skin, 0.35), 3.5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath nose;
    nose.moveTo(4, 2);
    nose.quadTo(12, 20, 4, 24);
    nose.quadTo(-2, 26, -6, 22);
    p.drawPath(nose);

    // The eyes sit at x=±32, y=-6. The side argument sets the lash direction and the iris offset.
    eye(p, QPointF(-32, -6), mood, look, -1);
    eye(p, QPointF(32, -6), mood, look, 1);
    brows(p, mood, look);
    mouth(p, mood, look);
}

// ------------------------------------------------------------------ hair and hats

void lidiaHairBack(QPainter& p, const Look& look)
{
    // This path runs from y=-118 above the head down to y=180 past the shoulders. drawFigure
    // paints it first, so the face, torso and arms cover it.
    QPainterPath back;
    back.moveTo(0, -118);
    back.cubicTo(80, -122, 118, -70, 112, 0);
    back.cubicTo(108, 60, 138, 110, 128, 160);
    back.cubicTo(120, 190, 90, 196, 70, 180);
    back.lineTo(-70, 180);
    back.cubicTo(-90, 196, -120, 190, -128, 160);
    back.cubicTo(-138, 110, -108, 60, -112, 0);
    back.cubicTo(-118, -70, -80, -122, 0, -118);
    back.closeSubpath();
    fillShaded(p, back, darker(look.hair, 0.12), -30, 140, darker(look.hair, 0.5), 4);
    // curls at the ends
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(darker(look.hair, 0.4), 200), 4, Qt::SolidLine, Qt::RoundCap));
    for (int s : {-1, 1}) {
        QPainterPath wave;
        wave.moveTo(s * 96, 40);
        wave.cubicTo(s * 120, 80, s * 96, 110, s * 116, 150);
        p.drawPath(wave);
    }
}

void lidiaHairFront(QPainter& p, const Look& look)
{
    // a side-swept fringe and the hair framing the face
    QPainterPath front;
    // A closed shape whose outer edge follows the crown of the head. Its inner edge dips to
    // (-46,-76) and (56,-58), and the dip between them leaves the forehead open.
    front.moveTo(-86, 30);
    front.cubicTo(-100, -60, -60, -112, 0, -112);
    front.cubicTo(70, -114, 104, -60, 88, 40);
    front.cubicTo(80, 0, 74, -36, 56, -58);
    front.cubicTo(30, -40, -20, -52, -46, -76);
    front.cubicTo(-58, -52, -70, -20, -86, 30);
    front.closeSubpath();
    QLinearGradient g(QPointF(-80, -110), QPointF(80, 20));
    g.setColorAt(0.0, lighter(look.hair, 0.2));
    g.setColorAt(1.0, darker(look.hair, 0.15));
    p.setBrush(g);
    p.setPen(QPen(darker(look.hair, 0.5), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(front);
    // shine
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(lighter(look.hair, 0.45), 200), 6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath shine;
    shine.moveTo(-40, -96);
    shine.quadTo(-10, -104, 22, -98);
    p.drawPath(shine);
    // holly clip over the right ear
    hollySprig(p, QPointF(70, -70), 32, -20, 3);
}

void lidiaEarrings(QPainter& p)
{
    // Pattern-0 baubles of radius 9 hang at (±80, 42). A hangFrom of 26 draws the thread up to
    // y=26, just under the ear bottoms at y=25.
    bauble(p, QPointF(-80, 42), 9, QColor(0xD7, 0x1A, 0x21), 0, 26);
    bauble(p, QPointF(80, 42), 9, QColor(0xD7, 0x1A, 0x21), 0, 26);
}

void massimoHair(QPainter& p, const Look& look, bool hat)
{
    // With the hat on, only two side tufts between y=-70 and -6 are drawn, because santaHat is
    // painted afterwards over the top of the head.
    if (hat) {
        // only the sides show under the hat
        for (int s : {-1, 1}) {
            QPainterPath side;
            side.moveTo(s * 84, -70);
            side.cubicTo(s * 90, -40, s * 86, -20, s * 80, -6);
            side.lineTo(s * 70, -10);
            side.cubicTo(s * 72, -30, s * 70, -50, s * 60, -70);
            side.closeSubpath();
            p.setBrush(look.hair);
            p.setPen(QPen(darker(look.hair, 0.4), 2.5));
            p.drawPath(side);
        }
        return;
    }
    // The full hair, used when the hat is swapped for the crown. Its inner edge forms a hairline
    // between roughly y=-66 and -82.
    QPainterPath hair;
    hair.moveTo(-82, -6);
    hair.cubicTo(-92, -80, -50, -122, 6, -118);
    hair.cubicTo(64, -120, 96, -82, 82, -6);
    hair.cubicTo(78, -34, 70, -56, 56, -66);
    hair.cubicTo(30, -74, -20, -82, -52, -66);
    hair.cubicTo(-66, -56, -76, -34, -82, -6);
    hair.closeSubpath();
    QLinearGradient g(QPointF(-80, -110), QPointF(80, 0));
    g.setColorAt(0.0, lighter(look.hair, 0.2));
    g.setColorAt(1.0, darker(look.hair, 0.2));
    p.setBrush(g);
    p.setPen(QPen(darker(look.hair, 0.5), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(hair);
}

void santaHat(QPainter& p)
{
    const QColor red(0xD3, 0x20, 0x2A);
    QPainterPath cone;
    // The cone rises from the band's left end, curls over to a drooping tip at (150,-104) where
    // the pompom sits, and comes back down to the band at x=88.
    cone.moveTo(-86, -74);
    cone.cubicTo(-80, -170, 10, -214, 96, -190);
    cone.cubicTo(132, -176, 150, -140, 150, -104);
    cone.cubicTo(126, -130, 104, -140, 84, -132);
    cone.cubicTo(90, -110, 92, -90, 88, -74);
    cone.closeSubpath();
    QLinearGradient g(QPointF(-80, -200), QPointF(100, -80));
    g.setColorAt(0.0, lighter(red, 0.15));
    g.setColorAt(1.0, darker(red, 0.3));
    p.setBrush(g);
    p.setPen(QPen(darker(red, 0.5), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cone);
    // fur band and pompom
    p.setPen(QPen(QColor(0xC9, 0xD2, 0xDC), 3));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    QPainterPath band;
    // The fur band spans x=-100..100 and y=-96..-56. It is drawn after the cone so that it hides
    // the cone's lower edge.
    band.addRoundedRect(QRectF(-100, -96, 200, 40), 20, 20);
    p.drawPath(band);
    p.drawEllipse(QPointF(152, -100), 24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE4, 0xEA, 0xF0));
    // Nine tufts, 21 apart from x=-84 to 84, alternate between y=-73 and -67 to suggest fur.
    for (int i = 0; i < 9; ++i)
        p.drawEllipse(QPointF(-84 + i * 21, -70 + ((i % 2) ? -3 : 3)), 5, 4);
}

void glasses(QPainter& p)
{
    // A lens fill of alpha 40 lightly tints the eyes behind it. Each 25 × 22 lens surrounds a 14 ×
    // 16 eye white.
    p.setBrush(QColor(255, 255, 255, 40));
    p.setPen(QPen(QColor(0x2E, 0x2A, 0x3A), 4.5));
    p.drawEllipse(QPointF(-32, -5), 25, 22);
    p.drawEllipse(QPointF(32, -5), 25, 22);
    p.setBrush(Qt::NoBrush);
    QPainterPath bridge;
    bridge.moveTo(-8, -10);
    bridge.quadTo(0, -18, 8, -10);
    p.drawPath(bridge);
    // The temple arms run from the lens edge at x=±57 out towards the ears at ±78.
    p.drawLine(QPointF(-57, -9), QPointF(-78, -14));
    p.drawLine(QPointF(57, -9), QPointF(78, -14));
}

} // namespace

// Accent colour for the player. Only Who::Lidia gets the first colour; anything else gets the
// second.
QColor playerColour(Who who) { return who == Who::Lidia ? QColor(0x2D, 0xCA, 0x68) : QColor(0x67, 0xBB, 0xFF); }

// Draws in figure-local units, with the head centre at the origin and y pointing down. The caller
// supplies the translation and scale. The outer save/restore leaves the caller's painter state as
// it was.
void drawFigure(QPainter& p, Who who, Mood mood, Pose pose)
{
    const Look look = lookOf(who);
    p.save();
    // cartoon proportions: the head a little larger than life
    constexpr double kHead = 1.12;
    if (look.woman) {
        p.save();
        p.scale(kHead, kHead);
        lidiaHairBack(p, look);
        p.restore();
    }

    // raised arms go behind the body so that the shoulders join under the jumper
    const QPointF shL(-132, 176), shR(132, 176);
    // ArmsDown, and any other pose not listed, draws no sleeves here and relies on the torso's
    // folds. Wave and Trophy raise only the right arm.
    switch (pose) {
    case Pose::ArmsUp:
        arm(p, shL, QPointF(-250, 90), QPointF(-200, -120), look);
        arm(p, shR, QPointF(250, 90), QPointF(200, -120), look);
        break;
    case Pose::Wave:
        arm(p, shR, QPointF(250, 110), QPointF(214, -70), look);
        break;
    case Pose::Trophy:
        arm(p, shR, QPointF(255, 100), QPointF(214, -110), look);
        break;
    default:
        break;
    }
    torso(p, look);
    switch (pose) {
    case Pose::ArmsUp:
        // Hands are drawn after the torso so they sit in front of it. The ArmsUp fists at
        // (±204,-150) sit just past the sleeve ends at (±200,-120), tilted 14° outward.
        hand(p, QPointF(-204, -150), -14, false, look.skin);
        hand(p, QPointF(204, -150), 14, false, look.skin);
        break;
    case Pose::Wave:
        hand(p, QPointF(218, -104), 18, true, look.skin);
        break;
    case Pose::Trophy:
        // The trophy comes before the hand so the fist at (214,-132) covers part of the trophy.
        trophy(p, QPointF(214, -150), 150);
        hand(p, QPointF(214, -132), 0, false, look.skin);
        break;
    default:
        break;
    }

    p.save();
    p.scale(kHead, kHead);
    face(p, mood, look);
    if (look.woman) {
        lidiaEarrings(p);
        lidiaHairFront(p, look);
        // For Triumphant the woman look adds a crown. The other look drops the hat, takes the full
        // hair and wears a crown instead.
        if (mood == Mood::Triumphant)
            crown(p, QPointF(-6, -102), 118, -6);
    } else {
        const bool hat = mood != Mood::Triumphant;
        massimoHair(p, look, hat);
        glasses(p);
        if (hat)
            santaHat(p);
        else
            crown(p, QPointF(4, -104), 122, 6);
    }
    p.restore();
    p.restore();
}

QImage portrait(Who who, Mood mood, int width, int height)
{
    // Design space 548 × 366; scaled to the requested size.
    constexpr double W = 548, H = 366;
    // width / W and height / H scale separately, so a size with another aspect ratio stretches the
    // picture.
    QImage image = canvas(width, height);
    QPainter p(&image);
    prepare(p);
    p.scale(width / W, height / H);
    // The seed depends only on the player and the mood, so each pair always gives the same lights,
    // tree, stars and confetti. Draws happen in the order lights, tree, stars, confetti, and
    // changing any earlier draw shifts all the later ones.
    Rng rng(who == Who::Lidia ? 101 + int(mood) : 201 + int(mood));

    // a warm room, lit by Christmas lights out of focus
    const QColor tint = mix(playerColour(who), QColor(0xFF, 0xF4, 0xE4), 0.82);
    QLinearGradient wall(QPointF(0, 0), QPointF(0, H));
    wall.setColorAt(0.0, QColor(0xFF, 0xFA, 0xF0));
    wall.setColorAt(1.0, tint);
    p.fillRect(QRectF(0, 0, W, H), wall);
    // faint wallpaper stripes with little stars
    p.setPen(Qt::NoPen);
    // Twelve stripes, 48 apart and 22 wide. Between them, columns of eight small stars at x+35 are
    // 48 apart vertically, and the odd columns are shifted down 24 so the stars stagger.
    for (int i = 0; i < 12; ++i) {
        p.setBrush(withAlpha(playerColour(who), 14));
        p.drawRect(QRectF(i * 48, 0, 22, H));
        for (int k = 0; k < 8; ++k)
            p.drawPath(starPath(QPointF(i * 48 + 35, 20 + k * 48 + (i % 2) * 24), 5, 0.45, 5, 0));
    }
    if (mood == Mood::Triumphant) {
        // golden rays behind the winner
        p.save();
        p.translate(W / 2, H * 0.42);
        // Eighteen wedges, each 8° wide (i·20 ± 4), every 20°. From the centre (274, 153.72) the
        // farthest corner is about 346.6 away, so the 420 length reaches past every edge.
        for (int i = 0; i < 18; ++i) {
            QPainterPath ray;
            ray.moveTo(0, 0);
            ray.lineTo(420 * std::cos((i * 20 - 4) * kPi / 180), 420 * std::sin((i * 20 - 4) * kPi / 180));
            ray.lineTo(420 * std::cos((i * 20 + 4) * kPi / 180), 420 * std::sin((i * 20 + 4) * kPi / 180));
            ray.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xFF, 0xD5, 0x5A, 70));
            p.drawPath(ray);
        }
        p.restore();
    }
    const QColor lights[] = {QColor(255, 200, 90, 70), QColor(255, 120, 120, 55), QColor(120, 200, 255, 55), QColor(140, 230, 150, 55)};
    // Sixteen blurred lights in the lower three quarters (y from 91.5 to 366), with radius 14–34
    // and one of the four colours.
    for (int i = 0; i < 16; ++i) {
        const QPointF c(rng.range(0, W), rng.range(H * 0.25, H));
        glow(p, c, rng.range(14, 34), lights[rng.below(4)]);
    }
    // The game writes the player's remarks ("Ambo!") in black across the top of the photo,
    // left of centre for Lidia and right of centre for Massimo: the head stands to the other
    // side, with the tree (whose top stays below the remark) beside it.
    const bool lidia = who == Who::Lidia;
    // The tree box is 160 wide, starting at x=-20 or at W-140=408, so it spills past the left or
    // the right edge. It starts at y≈109.8 and is 274.5 tall, which runs below the bottom of the
    // picture.
    christmasTree(p, QRectF(lidia ? -20 : W - 140, H * 0.3, 160, H * 0.75), rng, true);

    const bool armsUp = mood == Mood::Cheering;
    // Cheering and Triumphant shrink the figure to 0.56 and lower the head to y=183 to leave room
    // for raised arms and the crown. The other moods use 0.68 at y≈161. The head's x is 350.72 for
    // Who::Lidia and 197.28 otherwise.
    const double scale = armsUp || mood == Mood::Triumphant ? 0.56 : 0.68;
    const QPointF head(W * (lidia ? 0.64 : 0.36), armsUp || mood == Mood::Triumphant ? H * 0.5 : H * 0.44);
    p.save();
    p.translate(head);
    // Massimo is drawn mirrored so that his Santa hat droops towards the edge of the photo
    p.scale(lidia ? scale : -scale, scale);
    // Cheering maps to ArmsUp, Triumphant to Trophy, and every other mood to ArmsDown. Wave is
    // never chosen here.
    const Pose pose = mood == Mood::Cheering ? Pose::ArmsUp : mood == Mood::Triumphant ? Pose::Trophy : Pose::ArmsDown;
    drawFigure(p, who, mood, pose);
    p.restore();

    if (mood == Mood::Delighted) {
        for (int i = 0; i < 6; ++i) {
            // Angles from -150° to -30° (±6° jitter) lie on an ellipse with radii 110 × 100. Since
            // y points down, the sines are negative, and the stars form an arc above the head,
            // raised 10 more.
            const double a = -150 + i * 24 + rng.range(-6, 6);
            const QPointF c = head + QPointF(std::cos(a * kPi / 180) * 110, std::sin(a * kPi / 180) * 100 - 10);
            goldStar(p, c, rng.range(7, 12), rng.range(-20, 20));
        }
    }
    if (mood == Mood::Cheering || mood == Mood::Triumphant) {
        // confetti everywhere but on the face and under the remark across the top
        const QRectF face(head.x() - 75, head.y() - 80, 150, 150);
        // The top 28% (≈102.5) is kept for the remark. Three quarters of the confetti go below it.
        // The rest go only into the third of the band away from the remark. With integer division,
        // Cheering's 65 gives 48 + 16 and Triumphant's 80 gives 60 + 20.
        const double band = H * 0.28;
        const int count = mood == Mood::Triumphant ? 80 : 65;
        confetti(p, QRectF(0, band, W, H - band), count * 3 / 4, rng, face);
        confetti(p, lidia ? QRectF(W * 0.66, 0, W * 0.34, band) : QRectF(0, 0, W * 0.34, band), count / 4, rng, face);
    }

    // a soft frame of shade keeps the eye on the face
    QRadialGradient vignette(QPointF(W / 2, H / 2), W * 0.7);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(60, 30, 10, 60));
    p.fillRect(QRectF(0, 0, W, H), vignette);
    p.end();
    return image;
}

} // namespace pictures
