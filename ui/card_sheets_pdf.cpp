// The card sheets as a PDF through Qt's own writer, and the drawing of a card.
#include "ui/card_sheets_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>

namespace brenvola {
namespace {

// A4 in points, and the page's layout: a header line, then the cards in two columns and three
// rows of equal slots, the cut lines between the slots.
constexpr double kPageWidth = 595.276;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 28.0;   // about 1 cm: what a home printer leaves white anyway
constexpr double kHeader = 26.0;
constexpr int kAcross = 2;
constexpr int kDown = 3;
// White space kept inside each slot on all four sides, so a card never touches the dashed cut
// lines around it.
constexpr double kSlotPadding = 14.0;
// Within a card: its caption above the grid, its code below, cells a little taller than wide.
constexpr double kCaptionHeight = 20.0;
constexpr double kCodeHeight = 18.0;
constexpr double kCellAspect = 1.3;

// The page less its margins and the header band: 539.276 × 759.89 points. Both the cut lines and
// the slots are measured from this one rectangle, so they line up.
QRectF SlotArea() {
  return QRectF(kMargin, kMargin + kHeader, kPageWidth - 2 * kMargin, kPageHeight - 2 * kMargin - kHeader);
}

// Slots are numbered row by row, left to right. With two across, c = 3 gives column 1 and row 1.
// Each slot is 269.638 × 253.297 points.
QRectF Slot(int c) {
  const QRectF area = SlotArea();
  const double w = area.width() / kAcross, h = area.height() / kDown;
  return QRectF(area.left() + (c % kAcross) * w, area.top() + (c / kAcross) * h, w, h);
}

// The pixel size is truncated to a whole number and kept at least 1, so even a tiny cell gets a
// valid font. At the writer's 72 dpi a pixel is a point.
QFont Face(double pixels, bool bold) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(std::max(1, static_cast<int>(pixels)));
  f.setBold(bold);
  return f;
}

}  // namespace

// A card takes the padded slot's full width, 241.638 points. Its cell width is that divided by
// cards::kColumns, and its cell height is kCellAspect times the width. The card is then centred
// vertically in its slot.
std::array<CardPlace, cards::kCardsPerSerie> CardPlacesOnPage() {
  std::array<CardPlace, cards::kCardsPerSerie> places;
  for (int c = 0; c < cards::kCardsPerSerie; ++c) {
    const QRectF slot = Slot(c).adjusted(kSlotPadding, kSlotPadding, -kSlotPadding, -kSlotPadding);
    const double cell = slot.width() / cards::kColumns;
    const double gridHeight = cell * kCellAspect * cards::kRows;
    const double cardHeight = kCaptionHeight + gridHeight + kCodeHeight;
    const QRectF card(slot.left(), slot.center().y() - cardHeight / 2, slot.width(), cardHeight);
    // The grid sits right below the caption band and has the card's width. The code band lies
    // under the grid.
    places[c] = {card, QRectF(card.left(), card.top() + kCaptionHeight, card.width(), gridHeight)};
  }
  return places;
}

// Cells are filled first, then the inner lines, then the frame over them. save/restore hands the
// painter back to the caller unchanged.
void PaintCardGrid(QPainter& p, const QRectF& grid, const cards::Cartella& card, const CardLook& look) {
  const double w = grid.width() / cards::kColumns, h = grid.height() / cards::kRows;
  p.save();
  // The font follows the smaller of 62% of the cell's height and 58% of its width, so a two-digit
  // number fits either way.
  p.setFont(Face(std::min(h * 0.62, w * 0.58), true));
  for (int r = 0; r < cards::kRows; ++r)
    for (int c = 0; c < cards::kColumns; ++c) {
      const QRectF cell(grid.left() + c * w, grid.top() + r * h, w, h);
      const int n = card.at(r, c);
      // A 0 is an empty cell. A number is marked only when look.drawn is set and flags that
      // number.
      const bool marked = n != 0 && look.drawn && (*look.drawn)[n];
      p.fillRect(cell, n == 0 ? look.blank : marked ? look.marked : look.paper);
      if (n != 0) {
        p.setPen(look.ink);
        p.drawText(cell, Qt::AlignCenter, QString::number(n));
      }
    }
  // Line widths grow with the cell: 1/40 of its smaller side for inner lines, at least 0.5 point,
  // and 1/16 for the frame, at least 1.
  QPen thin(look.lines, std::max(0.5, std::min(w, h) / 40));
  p.setPen(thin);
  p.setBrush(Qt::NoBrush);
  for (int c = 1; c < cards::kColumns; ++c)
    p.drawLine(QPointF(grid.left() + c * w, grid.top()), QPointF(grid.left() + c * w, grid.bottom()));
  for (int r = 1; r < cards::kRows; ++r)
    p.drawLine(QPointF(grid.left(), grid.top() + r * h), QPointF(grid.right(), grid.top() + r * h));
  QPen frame(look.ink, std::max(1.0, std::min(w, h) / 16));
  p.setPen(frame);
  p.drawRect(grid);
  p.restore();
}

// Returns empty bytes when an argument is out of range or the painter fails to begin, turn a page
// or end. The inner block ends the writer before `bytes` is returned.
QByteArray CardSheetsPdf(int printSeed, int sheets) {
  if (sheets < 1 || sheets > kMostSheets || printSeed < 1 || printSeed > cards::kLargestPrintSeed) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    pdf.setResolution(72);  // one unit a point: the page is drawn in points
    pdf.setTitle(QStringLiteral("Cartelle della Tombola - stampa %1").arg(printSeed));
    pdf.setCreator(QStringLiteral("Brenvola"));
    QPainter p;
    if (!p.begin(&pdf)) return {};
    p.setRenderHint(QPainter::Antialiasing);
    // Every page uses the same places, so they are computed once.
    const auto places = CardPlacesOnPage();
    QPen cut(QColor(0x70, 0x70, 0x70), 0.8, Qt::DashLine);
    for (int serie = 1; serie <= sheets; ++serie) {
      // The writer starts with a page, so a new page is asked for only from the second serie on.
      if (serie > 1 && !pdf.newPage()) return {};
      const cards::Serie cardsOfSerie = cards::SerieOf(printSeed, serie);

      p.setPen(QColor(0x30, 0x30, 0x30));
      p.setFont(Face(11, false));
      p.drawText(QRectF(kMargin, kMargin, kPageWidth - 2 * kMargin, kHeader), Qt::AlignLeft | Qt::AlignTop,
                 QStringLiteral("Brenvola \u00B7 Tombola di Natale \u00B7 cartelle da ritagliare"));
      p.drawText(QRectF(kMargin, kMargin, kPageWidth - 2 * kMargin, kHeader), Qt::AlignRight | Qt::AlignTop,
                 QStringLiteral("Stampa %1 \u00B7 foglio %2 di %3").arg(printSeed).arg(serie).arg(sheets));

      // Cut lines: around the slots and between them.
      p.setPen(cut);
      p.setBrush(Qt::NoBrush);
      const QRectF area = SlotArea();
      p.drawRect(area);
      for (int i = 1; i < kAcross; ++i) {
        const double x = area.left() + i * area.width() / kAcross;
        p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
      }
      for (int i = 1; i < kDown; ++i) {
        const double y = area.top() + i * area.height() / kDown;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
      }

      for (int c = 0; c < cards::kCardsPerSerie; ++c) {
        // Cards in a code count from 1, while places are indexed from 0.
        const cards::CardCode code{printSeed, serie, c + 1};
        const CardPlace& place = places[c];
        p.setPen(Qt::black);
        p.setFont(Face(14, true));
        p.drawText(QRectF(place.card.left(), place.card.top(), place.card.width(), kCaptionHeight - 4),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(cards::CardCaption(code)));
        // The default look: black on white, nothing marked.
        PaintCardGrid(p, place.grid, cardsOfSerie[c]);
        p.setPen(Qt::black);
        p.setFont(Face(11, false));
        // The code is drawn right-aligned, 3 points below the grid.
        p.drawText(QRectF(place.card.left(), place.grid.bottom() + 3, place.card.width(), kCodeHeight - 3),
                   Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Codice %1").arg(QString::fromStdString(cards::CodeText(code))));
      }
    }
    // end() completes the PDF in the buffer. If it fails, the caller gets empty bytes.
    if (!p.end()) return {};
  }
  return bytes;
}

}  // namespace brenvola
