// Printable card sheets: one serie of six cards a page of A4, two cards across and three down,
// with dashed lines to cut along, large dark digits on white and the code on every card; and
// the drawing of one card, shared by the paper and the caller's claim check.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QPainter>
#include <QRectF>
#include <array>

#include "game/cards.h"

namespace brenvola {

// The most sheets one print may hold (a print of 500 pages is already far beyond an evening).
inline constexpr int kMostSheets = 500;

// Where card c (0..5) lies on its page, in points (1/72 inch) from the page's top-left corner:
// the whole card with its caption and code, and the 3 × 9 grid of its numbers.
struct CardPlace {
  QRectF card;
  QRectF grid;
};
std::array<CardPlace, cards::kCardsPerSerie> CardPlacesOnPage();

// How a card is drawn: on paper, black on white; in the claim check, the drawn numbers marked.
struct CardLook {
  QColor ink = Qt::black;
  QColor lines = QColor(0x40, 0x40, 0x40);
  QColor paper = Qt::white;
  QColor blank = QColor(0xF2, 0xF2, 0xF2);  // a cell with no number
  QColor marked = QColor(0xFF, 0x80, 0x80);  // a drawn number, as on the game's big board
  const cards::Drawn* drawn = nullptr;      // the numbers to mark, or none
};
// Draws the card's 27 cells into `grid`, each number centred in its cell in a bold face as
// tall as the cell allows.
void PaintCardGrid(QPainter& p, const QRectF& grid, const cards::Cartella& card, const CardLook& look = {});

// The PDF of `sheets` series (1..kMostSheets) of the print made from `printSeed`: page k holds
// serie k. Empty when the PDF could not be made.
QByteArray CardSheetsPdf(int printSeed, int sheets);

}  // namespace brenvola
