// Measuring a caption's letters in its box, and the largest size at which they fit.
#include "ui/text_fit.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace brenvola {

namespace {

// Where a line of `width` starts in the area, as drawText places it.
qreal LineLeft(const QRectF& area, qreal width, int flags) {
  if (flags & Qt::AlignRight) return area.right() - width;
  if (flags & Qt::AlignHCenter) return area.left() + (area.width() - width) / 2;
  return area.left();
}

}  // namespace

bool TextFits(const QString& text, const QFont& font, const QRect& area, int flags) {
  if (text.isEmpty()) return true;
  if (area.isEmpty()) return false;
  const QRectF box(area);
  const QFontMetricsF fm(font);
  // The common case, one short line well inside its box, without laying it out.
  if (!text.contains(QLatin1Char('\n')) && fm.ascent() + fm.descent() <= box.height()) {
    const QRectF ink = fm.tightBoundingRect(text);
    const qreal left = LineLeft(box, fm.horizontalAdvance(text), flags);
    if (fm.horizontalAdvance(text) <= box.width() && left + ink.left() >= box.left() &&
        left + ink.right() <= box.right())
      return true;
  }
  // Laid out as drawText does: lines as wide as the box, each on a whole pixel, the leading
  // between them; the first line's letters start below its ascent, the last one's end at its
  // lowest glyph.
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  const qreal leading = fm.leading();
  qreal height = -leading;
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(box.width());
    height += leading;
    height = std::ceil(height);
    const qreal top = box.top() + height;
    height += line.height();
    const QString piece = text.mid(line.textStart(), line.textLength()).trimmed();
    if (piece.isEmpty()) continue;
    const QRectF ink = fm.tightBoundingRect(piece);
    const qreal width = line.naturalTextWidth();
    const qreal left = LineLeft(box, width, flags);
    const qreal baseline = top + line.ascent();
    if (width > box.width() || left + ink.left() < box.left() || left + ink.right() > box.right() ||
        baseline + ink.top() < box.top() || baseline + ink.bottom() > box.bottom()) {
      layout.endLayout();
      return false;
    }
  }
  layout.endLayout();
  return true;
}

FittedText FitText(const QString& text, const QFont& font, const QRect& area, int flags) {
  FittedText fitted{font, text, flags};
  if (TextFits(text, font, area, flags)) return fitted;
  const int designed = font.pixelSize() > 0
                           ? font.pixelSize()
                           : static_cast<int>(std::lround(QFontMetricsF(font).height()));
  auto at = [&font](int pixels) {
    QFont f = font;
    f.setPixelSize(pixels);
    return f;
  };
  // The largest size that fits, found by halving: the fit only grows as the font shrinks.
  int low = kSmallestTextPixels, high = designed - 1;
  if (high >= low && TextFits(text, at(low), area, flags)) {
    while (low < high) {
      const int middle = (low + high + 1) / 2;
      if (TextFits(text, at(middle), area, flags))
        low = middle;
      else
        high = middle - 1;
    }
    fitted.font = at(low);
    return fitted;
  }
  // Too long even at the smallest size: one line, cut short.
  fitted.font = at(std::min(designed, kSmallestTextPixels));
  fitted.flags = flags & ~Qt::TextWordWrap;
  const QString oneLine = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
  fitted.text = QFontMetricsF(fitted.font).elidedText(oneLine, Qt::ElideRight, area.width());
  return fitted;
}

}  // namespace brenvola
