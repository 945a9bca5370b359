// The game-state record: everything the rules read or write, named for what it means.
// The window only mirrors these fields; no widget keeps state of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/combination.h"
#include "game/indexed.h"

namespace brenvola {

// A board cell's state: not marked, marked, or part of the combination its player reached
// at this draw (back to marked once the turn is verified).
enum class CellState : std::uint8_t { Unmarked, Marked, InCombination };

// The three players, in the order the game lists them everywhere: the turn, the standings
// files, ties in the ranking.
enum class Player : std::uint8_t { Lidia = 1, Human = 2, Massimo = 3 };
inline constexpr Player kPlayers[3] = {Player::Lidia, Player::Human, Player::Massimo};
// 1, 2, 3: a player's place in that order, and the player at a place.
constexpr int Index(Player p) { return static_cast<int>(p); }
constexpr Player PlayerAt(int index) { return static_cast<Player>(index); }

// One value for each player.
template <typename T>
class PerPlayer {
 public:
  T& operator()(Player p) { return values_(Index(p)); }
  const T& operator()(Player p) const { return values_(Index(p)); }
  void Fill(const T& v) { values_.Fill(v); }
  auto begin() { return values_.begin(); }
  auto end() { return values_.end(); }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }
  bool operator==(const PerPlayer&) const = default;

 private:
  Indexed<T, 1, 3> values_;
};

// A board cell: its number (0 for an empty cell, shown "") and its state.
inline constexpr int kPlaceholder = -1;  // the "X" a number cell shows before the first generation
struct BoardCell {
  int number = 0;
  CellState state = CellState::Unmarked;
  bool operator==(const BoardCell&) const = default;
};
// 81 cells, column by column: cell i is in column (i-1)/9+1 and row (i-1)%9+1.
using Board = Indexed<BoardCell, 1, 81>;

// One turn: the number drawn last and what it means for each player: the board cell
// that holds it (0 for none), whether that player reached the target at this draw, how many
// markings are still owed, and whether anybody reached the target.
struct Turn {
  int drawn = 0;                      // 0 before the first draw of the run
  PerPlayer<int> heldAt;
  int markingsOwed = 0;
  PerPlayer<bool> reachedTarget;
  bool someoneReachedTarget = false;
  // A new draw: nobody holds the number or has reached the target yet.
  void ClearHolders() {
    heldAt.Fill(0);
    reachedTarget.Fill(false);
  }
  bool operator==(const Turn&) const = default;
};

// A player's line of the standings: name, points, Granpieno wins ("T+") and Tombola wins ("T").
struct StandingsRow {
  std::string name;
  std::int32_t points = 0;
  std::int32_t granpienoWins = 0;
  std::int32_t tombolaWins = 0;
  bool operator==(const StandingsRow&) const = default;
};

// The three options: music "Sì"/"No", big board "Sì"/"No", background colour number 1..7.
struct OptionValues {
  bool music = false;
  bool showBigBoard = true;
  int backgroundColour = 1;
  bool operator==(const OptionValues&) const = default;
};

// The four menu buttons of the top bar, left to right: "Nuovo", "Regole", "Opzioni", "Esci".
enum class MenuButton : std::uint8_t { New = 1, Rules, Options, Exit };
// The two answers of the exit question: "Sì", "No".
enum class ExitAnswer : std::uint8_t { Yes = 1, No };
// The three options of the options panel, top to bottom: "Musiche:", "Cartellone:",
// "Colore sfondo:".
enum class Option : std::uint8_t { Music = 1, BigBoard, Background };
// 1, 2, 3 …: a button's, answer's or option's place in that order, and the one at a place.
constexpr int Index(MenuButton b) { return static_cast<int>(b); }
constexpr int Index(ExitAnswer a) { return static_cast<int>(a); }
constexpr int Index(Option o) { return static_cast<int>(o); }
constexpr MenuButton MenuButtonAt(int index) { return static_cast<MenuButton>(index); }
constexpr ExitAnswer ExitAnswerAt(int index) { return static_cast<ExitAnswer>(index); }
constexpr Option OptionAt(int index) { return static_cast<Option>(index); }

// How one menu button of the top bar looks: its caption and whether it stands pressed (the
// button of an open panel).
struct MenuButtonLook {
  std::string text;
  bool pressed = false;
};

// The window colour of each background option 1..7, by the number Opzioni.txt stores it
// under (blue × 65536 + green × 256 + red); the window paints it.
inline constexpr std::uint32_t kWindowColourNumbers[8] = {0,        13626110, 13824222, 15002622,
                                                          16381418, 14737632, 16312820, 16777215};

// What the middle of the window shows from a draw to its verification: nothing (the photo of
// Lidia and Massimo), the drawn number alone, or the big board, as the options say.
enum class DrawPanel : std::uint8_t { None, DrawnNumber, BigBoard };

// The panels the menu buttons open. Each stays open until its button is clicked again, so
// the rules, the options and the exit question can all be open at once.
struct MenuPanels {
  bool rules = false;
  bool options = false;
  bool exitQuestion = false;
  bool operator==(const MenuPanels&) const = default;
};

// What the window shows that is not the game itself: prompts, captions, remarks, the pictures
// chosen and which of them can be seen. The rules set it; the window only mirrors it.
struct Screen {
  std::string gameNumberCaption = "Gioco N. ";
  bool gameNumberCaptionVisible = false;
  std::string drawCaption = "Per iniziare clicca su 'Nuovo'";
  bool drawCaptionVisible = true;
  std::string combinationTitle = "Combinazione";
  bool titlePictureVisible = true;
  std::string markPrompt;
  bool bigBoardPromptVisible = false;
  bool gameOverCaptionVisible = false;
  bool opponentsCaptionVisible = true;
  bool opponentsPictureVisible = true;
  bool taglineVisible = true;
  std::string numberPicture;          // picture path, "" = empty box
  std::string lidiaPortrait;
  std::string massimoPortrait;
  std::string lidiaRemark;
  std::string massimoRemark;
  // Lidia's and Massimo's name captions cheer from a combination until the turn is verified.
  PerPlayer<bool> nameCaptionCheering;
  bool exitAnswersVisible = true;      // "Sì" and "No" of the exit question, until one is given
  Indexed<bool, 1, 3> optionValueHighlighted;  // an option's value while its name is pressed
  std::string rulesText;
  std::string musicLine = "Clicca sulla voce per modificarla";
};

// The main window's record.
struct GameState {
  GameState();

  // --- Boards, big board, bag -------------------------------------------------------------
  Board lidiaBoard, humanBoard, massimoBoard;
  Indexed<bool, 1, 90> alreadyDrawn;  // the big board: which numbers have come out
  Indexed<int, 1, 90> bag;            // the undrawn numbers, ascending, 0 past the last

  // --- The game ---------------------------------------------------------------------------------
  Combination target = Combination::Ambo;
  Indexed<std::int32_t, 1, 6> prizes;  // points by prize row: Ambo .. Granpieno
  bool gameOver = false;
  std::int32_t gameNumber = 0;
  int currentDraw = 0;                // the draw the game is at, "Estrazione n. …"
  int numbersLeft = 90;
  Turn turn;
  std::string gameFolder;             // installation folder prefix ending in "/", or ""
  std::string playerName;
  OptionValues options;

  // --- Prize table (shown) ---------------------------------------------------------------------
  Indexed<bool, 1, 6> prizeRowHighlighted;  // the row of the target stands out

  // --- Standings: by player, and the ranked rows shown (1..3) -----------------------------------
  PerPlayer<StandingsRow> standings;
  Indexed<StandingsRow, 1, 3> rankedStandings;

  // --- What the window shows besides the game --------------------------------------------------
  Screen screen;
  bool newGameAllowed = true;         // "Nuovo" starts a game (none is running)
  // What keeps the data files from being saved or read, as the player is told it once
  // ("" while all is well).
  std::string dataProblem;

  // --- Panels -------------------------------------------------------------------------------------
  DrawPanel drawPanel = DrawPanel::None;
  MenuPanels menuPanels;
  bool dedicationShown = false;       // the dedication over the whole window, after the farewell

  // --- Menu, exit question, options panel ----------------------------------------------------------
  Indexed<MenuButtonLook, 1, 4> menuButton;
  bool exitConfirmed = false;
  std::uint32_t windowColourNumber = 13626110;  // the window's colour as Opzioni.txt stores it

  // --- Background music ----------------------------------------------------------------------------
  Indexed<int, 0, 7> musicOrder;       // (0) count while drawing the order, (1..7) the order
  Indexed<bool, 1, 7> musicPlaced;     // pieces already placed while drawing the order
  int musicPosition = 7;
  int musicSecondsLeft = 172;
};

// One column of the standings, in row order: compare names, points or wins at once.
template <typename T>
std::array<T, 3> Column(const Indexed<StandingsRow, 1, 3>& rows, T StandingsRow::*field) {
  return {rows(1).*field, rows(2).*field, rows(3).*field};
}
template <typename T>
std::array<T, 3> Column(const PerPlayer<StandingsRow>& rows, T StandingsRow::*field) {
  return {rows(Player::Lidia).*field, rows(Player::Human).*field, rows(Player::Massimo).*field};
}

// Design values of the prize table: the base values that also make it grow.
inline constexpr std::int32_t kBasePrize[7] = {0, 2, 6, 12, 30, 60, 120};  // rows 1..6

// The game folder followed by a path below it, e.g. Path(s, "/Brenvola/Natale/07.jpg").
std::string Path(const GameState& s, const std::string& relative);

}  // namespace brenvola
