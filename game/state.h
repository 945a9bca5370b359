// The game-state record: every cell of the main window that the rules read or write,
// by the cell's own name. The window only mirrors these fields; no widget keeps state of its own.
#pragma once

#include <cstdint>
#include <string>

#include "game/indexed.h"

namespace brenvola {

// The three colours that carry meaning everywhere in the game.
enum class StateColour : std::uint8_t { White, Pink, Yellow };

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kPink = 0xFF8080;
inline constexpr Rgb kYellow = 0xFFFF00;
inline constexpr Rgb kRed = 0xFF0000;
inline constexpr Rgb kBlack = 0x000000;

constexpr Rgb ToRgb(StateColour c) {
  return c == StateColour::White ? kWhite : c == StateColour::Pink ? kPink : kYellow;
}
// The number under which a colour is stored in Opzioni.txt: blue × 65536 + green × 256 + red.
constexpr std::uint32_t StoredColourNumber(Rgb c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr Rgb FromStoredColourNumber(std::uint32_t n) {
  return ((n & 0xFF) << 16) | (n & 0xFF00) | ((n >> 16) & 0xFF);
}

// Players: 1 Lidia, 2 the human, 3 Massimo, in presence cells and standings alike.
inline constexpr int kLidia = 1;
inline constexpr int kHuman = 2;
inline constexpr int kMassimo = 3;

// A board cell: its number (0 for an empty cell, shown ""), its background and the
// transient flag that combination detection sets and clears within one check.
inline constexpr int kPlaceholder = -1;  // the "X" a number cell shows before the first generation
struct BoardCell {
  int number = 0;
  StateColour back = StateColour::White;
  bool flag = false;
  bool operator==(const BoardCell&) const = default;
};
// 81 cells, column by column: cell i is in column (i-1)/9+1 and row (i-1)%9+1.
using Board = Indexed<BoardCell, 1, 81>;

// Presence cell: for k = 1..3 the index of the cell holding the drawn number (0 = ""),
// for k = 0 the markings still owed; the background tells who reached the target.
struct PresenceCell {
  int value = 0;
  StateColour back = StateColour::White;
  bool operator==(const PresenceCell&) const = default;
};

// Background and text colour of a caption, as the computer players' name captions and
// their colour memories hold them.
struct CaptionColours {
  Rgb back = kWhite;
  Rgb fore = kBlack;
  bool operator==(const CaptionColours&) const = default;
};

// The three options: music "Sì"/"No", big board "Sì"/"No", background colour number 1..7.
struct OptionValues {
  bool musiche = false;
  bool cartellone = true;
  int coloreSfondo = 1;
  bool operator==(const OptionValues&) const = default;
};

// One menu button of the top bar: caption text colour (0 = released) and shape fill.
struct MenuButton {
  std::string text;
  Rgb fore = kBlack;
  Rgb shape = 0xEAF5F9;
};

// The main window's record.
struct GameState {
  GameState();

  // --- Boards, big board, bag -------------------------------------------------------------
  Board lblL, lblG, lblM;
  Indexed<StateColour, 1, 90> lblN;   // caption always k; pink = drawn
  Indexed<int, 1, 90> lblRimanenti;   // the bag, 0 = ""

  // --- Scalar cells ---------------------------------------------------------------------------
  int lblObiettivo = 2;               // 2, 3, 4, 5, 15, 45
  Indexed<std::int32_t, 0, 6> lblCombPunti;  // (0) current row 1..6, (1..6) points
  bool lblFineGioco = false;
  std::int32_t lblNumeroGioco = 0;
  int lblNEstratti = 0;
  int lblNumeriRimasti = 90;
  int lblEstratto = 0;                // 0 = "" (nothing drawn yet in this run)
  int lblEstratto2 = 0;
  Indexed<PresenceCell, 0, 3> lblPresenza;
  CaptionColours lblMemLidia{0x2DCA68, kBlack};
  CaptionColours lblMemMassimo{0x67BBFF, kBlack};
  std::string lblDir;                 // installation folder prefix ending in "/", or ""
  std::string lblGiocatore;
  OptionValues lblVoceOpzioni;

  // --- Prize table (shown) ---------------------------------------------------------------------
  Indexed<StateColour, 1, 6> combRow;  // colour of the row's name, points and "Punti" cells

  // --- Standings (shown ranked rows 1..3, hidden by-player cells 1..3) ---------------------------
  Indexed<std::string, 1, 3> lblClassN;
  Indexed<std::string, 1, 3> lblClassNome;
  Indexed<std::int32_t, 1, 3> lblClassPunti;
  Indexed<std::int32_t, 1, 3> lblClassTombsa;  // Granpieno wins, "T+"
  Indexed<std::int32_t, 1, 3> lblClassTomb;    // Tombola wins, "T"
  Indexed<std::string, 1, 3> lblClassN2;
  Indexed<std::string, 1, 3> lblClassNome2;
  Indexed<std::int32_t, 1, 3> lblClassPunti2;
  Indexed<std::int32_t, 1, 3> lblClassTombsa2;
  Indexed<std::int32_t, 1, 3> lblClassTomb2;

  // --- Display cells the rules write -----------------------------------------------------------
  std::string lblScrittaNumeroGioco = "Gioco N. ";
  bool lblScrittaNumeroGiocoVisible = false;
  std::string lblNumeroEstrazione = "Per iniziare clicca su 'Nuovo'";
  bool lblNumeroEstrazioneVisible = true;
  std::string lblTitolo = "Combinazione";
  bool imgTitoloVisible = true;
  std::string lblCommento;
  bool lblCommento2Visible = false;
  bool lblCommento3Visible = false;
  bool lblGiocoTerminatoVisible = false;
  bool lblLidiaeMassimoVisible = true;
  bool ImgLidiaeMassimoVisible = true;
  bool lblUnGiocoVisible = true;
  std::string ImgNatale;              // picture path, "" = empty box
  std::string ImgLidia;
  std::string ImgMassimo;
  std::string lblCommentoLidia;
  std::string lblCommentoMassimo;
  Indexed<CaptionColours, 0, 1> lblScritteVarie;  // name captions of Lidia (0) and Massimo (1)
  bool cmdIniziaEnabled = true;
  // What keeps the data files from being saved or read, as the player is told it once
  // ("" while all is well).
  std::string dataProblem;

  // --- Panels -------------------------------------------------------------------------------------
  bool FraEstrattoVisible = false;
  bool FraCartelloneVisible = false;
  bool FraRegoleVisible = false;
  bool FraOpzioniVisible = false;
  bool FraEsciVisible = false;
  bool FraPubblicitaVisible = false;   // FraPubblicità

  // --- Menu, exit question, options panel ----------------------------------------------------------
  Indexed<MenuButton, 1, 4> lblPulsante;
  bool lblESciVisible = true;          // both answers and their shapes
  bool lblCiaoCiaoVisible = false;
  Indexed<bool, 1, 3> lblVoceOpzioniOpaque;  // yellow flash while an option name is pressed
  Rgb backColor = 0xFEEACF;            // frmBrenvola.BackColor
  std::string TxtCaratteristiche;      // the rules text

  // --- Background music ----------------------------------------------------------------------------
  Indexed<int, 0, 7> lblMusiche;       // (0) count while drawing the order, (1..7) the order
  Indexed<bool, 1, 7> lblMusichePlaced;  // red while drawing the order
  int lblContatore = 7;
  int lblSecondi = 172;
  std::string lblScritteVarie6 = "Clicca sulla voce per modificarla";  // the music line
};

// Design values of the prize table: the base values that also make it grow.
inline constexpr std::int32_t kBasePrize[7] = {0, 2, 6, 12, 30, 60, 120};  // rows 1..6

// lblDir followed by a path below it, e.g. Path(s, "/Brenvola/Natale/07.jpg").
std::string Path(const GameState& s, const std::string& relative);

}  // namespace brenvola
