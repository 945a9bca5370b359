// Captions that fit their boxes: on a small screen the font scaled with the window can be too
// big for a box (a prize value, a line of the standings); such a caption is drawn at the
// largest size whose letters all lie inside the box, and never cut.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace brenvola {

// Below this a caption is no longer shrunk: what still does not fit is cut short with "…".
inline constexpr int kSmallestTextPixels = 6;

// A caption as it is drawn: its font, its text, and the flags QPainter::drawText takes.
struct FittedText {
  QFont font;
  QString text;
  int flags = 0;
};

// Whether the letters of `text`, laid out as QPainter::drawText lays it out in `area` with
// `flags` (top-aligned, wrapped at words when the flags say so), lie wholly inside the area:
// what the glyphs really cover, not the line's full height, so that a big number may fill
// its box as designed.
bool TextFits(const QString& text, const QFont& font, const QRect& area, int flags);

// The caption in its font when it fits; otherwise at the largest pixel size that fits, down
// to kSmallestTextPixels, where a text still too long is cut short with "…" on one line.
FittedText FitText(const QString& text, const QFont& font, const QRect& area, int flags);

}  // namespace brenvola
