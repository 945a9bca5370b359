// The rules of a game: boards, the draw, combination detection, the markings and the
// turn verification, each handler doing its steps in the order the game needs them.
#include "game/game.h"

#include <cmath>

#include "game/board_pattern.h"
#include "game/random.h"
#include "game/standings.h"
#include "game/text.h"

namespace brenvola {

namespace {

// The title and the remark of a combination: its name with "!".
std::string Title(Combination c) { return std::string(CombinationName(c)) + "!"; }
// The mood of Lidia's and Massimo's photo when they reach it.
int PhotoFor(Combination c) {
  constexpr int kPhotos[7] = {0, 3, 4, 3, 4, 3, 5};
  return kPhotos[PrizeRow(c)];
}

bool Marked(const BoardCell& c) { return c.state == CellState::Marked; }

}  // namespace

Game::Game(GameState& s, RandomGenerator& rng, Clock& clock, Sounds& sounds, Timers& timers,
           DataFiles& files)
    : s_(s), rng_(rng), clock_(clock), sounds_(sounds), timers_(timers), files_(files) {}

int Game::RandomChoice(int n) { return brenvola::RandomChoice(n, rng_, clock_); }

Board& Game::BoardOf(Player p) {
  return p == Player::Lidia ? s_.lidiaBoard : p == Player::Human ? s_.humanBoard : s_.massimoBoard;
}

// ---------------------------------------------------------------------------------------------
// Boards

void Game::ClearDraws() {
  for (Board* b : {&s_.lidiaBoard, &s_.humanBoard, &s_.massimoBoard})
    for (BoardCell& cell : *b) cell.state = CellState::Unmarked;
  for (int k = 1; k <= 90; ++k) {
    s_.alreadyDrawn(k) = false;
    s_.bag(k) = k;
  }
  s_.numbersLeft = 90;
  s_.currentDraw = 0;
  s_.turn.ClearHolders();
  s_.turn.markingsOwed = 0;
}

void Game::MakeBoards() {
  GenerateBoard(s_.lidiaBoard);
  GenerateBoard(s_.massimoBoard);
  GenerateBoard(s_.humanBoard);
  ClearDraws();
  s_.turn = Turn{};
}

void Game::GenerateBoard(Board& board) {
  // A number goes on a board once: the numbers already placed on this board, 1 to 90.
  Indexed<bool, 1, 90> onBoard;
  onBoard.Fill(false);
  auto place = [&](int c, int& placed, int n) {
    onBoard(n) = true;
    board(kPatternCells[c - 1][placed]).number = n;
    ++placed;
  };
  for (int c = 1; c <= 9; ++c) {
    int placed = 0;
    for (int attempt = 0; attempt < 500 && placed < 5; ++attempt) {
      const int n = 10 * (c - 1) + RandomChoice(10);
      if (onBoard(n)) continue;  // already on this board
      place(c, placed, n);
    }
    // Five hundred picks that keep meeting numbers already placed (a generator stuck on a
    // few values) must not leave the column short, its cells showing a placeholder or the
    // numbers of an earlier board, and Granpieno out of reach: the rest of the column is
    // picked among its numbers still free.
    while (placed < 5) {
      int free[10];
      int count = 0;
      for (int n = 10 * (c - 1) + 1; n <= 10 * c; ++n)
        if (!onBoard(n)) free[count++] = n;
      place(c, placed, free[RandomChoice(count) - 1]);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The draw

void Game::DrawNextNumber() {
  if (s_.options.showBigBoard) {
    s_.drawPanel = DrawPanel::BigBoard;
  } else {
    s_.drawPanel = DrawPanel::DrawnNumber;
  }
  s_.screen.opponentsCaptionVisible = false;
  s_.screen.gameOverCaptionVisible = false;
  s_.screen.opponentsPictureVisible = false;
  timers_.SetEnabled(TimerId::Bag, false);
  if (!s_.gameOver) DrawNumber();
}

void Game::DrawNumber() {
  if (s_.numbersLeft == 0) return;
  s_.turn.ClearHolders();
  s_.turn.markingsOwed = 0;

  const int n = s_.numbersLeft;
  const int c = RandomChoice(n);
  const int drawn = s_.bag(c);
  s_.turn.drawn = drawn;
  s_.alreadyDrawn(drawn) = true;

  // The bag stays compact and sorted: the undrawn numbers in ascending order.
  s_.bag.Fill(0);
  int counter = 0;
  for (int k = 1; k <= 90; ++k)
    if (!s_.alreadyDrawn(k)) s_.bag(++counter) = k;
  s_.numbersLeft = n - 1;

  sounds_.PlaySound(sound::Number(drawn));
  LocateDrawnNumber();
  s_.screen.numberPicture = Path(s_, "/Brenvola/Natale/" + TwoDigits(drawn) + ".jpg");
  s_.screen.taglineVisible = false;
  s_.screen.gameNumberCaptionVisible = true;

  if (s_.turn.markingsOwed != 0) {
    const int p = RandomChoice(6);
    timers_.SetInterval(TimerId::LidiaMarks, delay::kComputerDelays[p - 1][0]);
    timers_.SetInterval(TimerId::MassimoMarks, delay::kComputerDelays[p - 1][1]);
    if (s_.turn.heldAt(Player::Lidia) != 0) timers_.SetEnabled(TimerId::LidiaMarks, true);
    if (s_.turn.heldAt(Player::Massimo) != 0) timers_.SetEnabled(TimerId::MassimoMarks, true);
    // The human, if holding it, has been prompted and answers by clicking, without limit.
  } else {
    timers_.SetEnabled(TimerId::NobodyHolds, true);
  }
}

void Game::LocateDrawnNumber() {
  for (Player k : kPlayers) {
    const Board& b = BoardOf(k);
    for (int i = 1; i <= 81; ++i) {
      if (b(i).number <= 0 || b(i).number != s_.turn.drawn) continue;
      s_.turn.heldAt(k) = i;
      s_.turn.markingsOwed += 1;
      if (k == Player::Human) {
        s_.screen.markPrompt = "Clicca il numero estratto sulla tua cartella!";
        s_.screen.bigBoardPromptVisible = true;
      }
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Combination detection

void Game::CheckTarget(Player k) {
  switch (s_.target) {
    case Combination::Ambo:
    case Combination::Terno:
    case Combination::Quaterna:
    case Combination::Cinquina: CheckLines(k, NumbersNeeded(s_.target)); break;
    case Combination::Tombola: CheckCards(k); break;
    case Combination::Granpieno: CheckFullBoard(k); break;
  }
}

// The marked cells of every line (or card) reached at this check become cells of the
// combination together, once all lines are counted: a cell turned early would no longer
// count as marked for a line that crosses it.
void Game::MarkCombination(Board& b, const CellSet& inReachedLine) {
  for (int i = 1; i <= 81; ++i)
    if (inReachedLine[static_cast<std::size_t>(i)]) b(i).state = CellState::InCombination;
}

void Game::CheckLines(Player k, int t) {
  Board& b = BoardOf(k);
  CellSet inReachedLine{};
  auto unit = [&](auto cellOf) {
    int count = 0;
    for (int j = 1; j <= 9; ++j) count += Marked(b(cellOf(j))) ? 1 : 0;
    if (count != t) return;
    s_.turn.reachedTarget(k) = true;
    for (int j = 1; j <= 9; ++j)
      if (Marked(b(cellOf(j)))) inReachedLine[static_cast<std::size_t>(cellOf(j))] = true;
  };
  for (int c = 1; c <= 9; ++c) unit([c](int r) { return CellAt(c, r); });
  for (int r = 1; r <= 9; ++r) unit([r](int c) { return CellAt(c, r); });
  MarkCombination(b, inReachedLine);
}

void Game::CheckCards(Player k) {
  Board& b = BoardOf(k);
  CellSet inReachedLine{};
  auto card = [&](int c0, int c1, int r0, int r1) {
    int count = 0;
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) count += Marked(b(CellAt(c, r))) ? 1 : 0;
    if (count != 15) return;
    s_.turn.reachedTarget(k) = true;
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r)
        if (Marked(b(CellAt(c, r)))) inReachedLine[static_cast<std::size_t>(CellAt(c, r))] = true;
  };
  for (int v = 1; v <= 3; ++v) card(3 * v - 2, 3 * v, 1, 9);
  for (int h = 1; h <= 3; ++h) card(1, 9, 3 * h - 2, 3 * h);
  MarkCombination(b, inReachedLine);
}

void Game::CheckFullBoard(Player k) {
  Board& b = BoardOf(k);
  CellSet inReachedLine{};
  int count = 0;
  for (int i = 1; i <= 81; ++i) count += Marked(b(i)) ? 1 : 0;
  if (count == 45) {
    s_.turn.reachedTarget(k) = true;
    for (int i = 1; i <= 81; ++i)
      if (Marked(b(i))) inReachedLine[static_cast<std::size_t>(i)] = true;
  }
  MarkCombination(b, inReachedLine);
}

// ---------------------------------------------------------------------------------------------
// Markings

bool Game::MarkingOwed(int index) const {
  if (index < 1 || index > 81) return false;
  // Once the exit is confirmed the game is over, even for a marking it still owed.
  if (s_.exitConfirmed) return false;
  const BoardCell& cell = s_.humanBoard(index);
  return cell.number > 0 && cell.number == s_.turn.drawn &&
         s_.turn.heldAt(Player::Human) == index && cell.state == CellState::Unmarked;
}

void Game::CloseMarkingWindow() {
  if (s_.turn.markingsOwed != 0) return;
  if (s_.turn.someoneReachedTarget)
    timers_.SetInterval(TimerId::WaitBeforeVerify, delay::kVerifyWaitAfterCombination);
  timers_.SetEnabled(TimerId::WaitBeforeVerify, true);
}

void Game::OnHumanCellClicked(int index) {
  // A click marks only the cell of the drawn number while its marking is still owed;
  // any other click, or a second click on the same cell, does nothing at all.
  if (!MarkingOwed(index)) return;
  s_.humanBoard(index).state = CellState::Marked;
  s_.turn.markingsOwed -= 1;
  CheckTarget(Player::Human);
  if (s_.turn.reachedTarget(Player::Human)) {
    s_.turn.someoneReachedTarget = true;
    sounds_.PlaySound(sound::kCombination);
    s_.screen.combinationTitle = Title(s_.target);
    s_.screen.titlePictureVisible = false;
  } else {
    sounds_.PlaySound(sound::kClick);
  }
  CloseMarkingWindow();
}

void Game::ComputerMarks(Player k) {
  timers_.SetEnabled(k == Player::Lidia ? TimerId::LidiaMarks : TimerId::MassimoMarks, false);
  const int index = s_.turn.heldAt(k);
  if (index < 1 || index > 81) return;  // only a draw that found the number starts the timer
  s_.turn.markingsOwed -= 1;
  Board& b = BoardOf(k);
  b(index).state = CellState::Marked;
  CheckTarget(k);
  const bool lidia = k == Player::Lidia;
  if (s_.turn.reachedTarget(k)) {
    s_.turn.someoneReachedTarget = true;
    std::string& comment = lidia ? s_.screen.lidiaRemark : s_.screen.massimoRemark;
    std::string& photo = lidia ? s_.screen.lidiaPortrait : s_.screen.massimoPortrait;
    const std::string who = lidia ? "Lidia" : "Massimo";
    if (s_.target == Combination::Granpieno) {
      sounds_.PlaySound(lidia ? sound::kLidiaGranpieno : sound::kMassimoGranpieno);
      comment = "Granpieno!";
      photo = Path(s_, "/Brenvola/Immagini/" + who + "5.jpg");
    } else {
      const int p = RandomChoice(6);
      sounds_.PlaySound((lidia ? sound::kLidiaRemarkFirst : sound::kMassimoRemarkFirst) + p - 1);
      s_.screen.nameCaptionCheering(k) = true;
      comment = Title(s_.target);
      photo = Path(s_, "/Brenvola/Immagini/" + who + std::to_string(PhotoFor(s_.target)) + ".jpg");
    }
  } else {
    sounds_.PlaySound(sound::kClick);
  }
  CloseMarkingWindow();
}

// ---------------------------------------------------------------------------------------------
// Turn verification

void Game::VerifyTurn() {
  s_.currentDraw += 1;
  s_.screen.drawCaption = "Estrazione n. " + Text(s_.currentDraw);
  s_.drawPanel = DrawPanel::None;

  if (s_.turn.someoneReachedTarget) {
    int count = 0;
    for (Player p : kPlayers) count += s_.turn.reachedTarget(p) ? 1 : 0;
    const Combination reached = s_.target;
    const std::int32_t prize = s_.prizes(PrizeRow(reached));
    auto award = [&](Player w, std::int32_t points) {
      s_.standings(w).points = SaturatingAdd(s_.standings(w).points, points);
      if (reached == Combination::Tombola) s_.standings(w).tombolaWins = SaturatingAdd(s_.standings(w).tombolaWins, 1);
      if (reached == Combination::Granpieno) s_.standings(w).granpienoWins = SaturatingAdd(s_.standings(w).granpienoWins, 1);
    };
    if (count == 1) {
      for (Player p : kPlayers) {
        if (!s_.turn.reachedTarget(p)) continue;
        award(p, prize);
        break;
      }
    } else if (count == 2) {
      // Half each, rounded to the nearest whole number with halves to even.
      const auto half = static_cast<std::int32_t>(std::nearbyint(prize / 2.0));
      for (Player p : kPlayers)
        if (s_.turn.reachedTarget(p)) award(p, half);
    }
    if (reached == Combination::Granpieno && count >= 1) s_.gameOver = true;
    SortStandings(s_);

    // Raise the target and move the pink row of the prize table with it.
    const Combination next = Next(reached);
    if (next != reached) {
      s_.prizeRowHighlighted(PrizeRow(reached)) = false;
      s_.prizeRowHighlighted(PrizeRow(next)) = true;
      s_.target = next;
    }
    for (Board* b : {&s_.lidiaBoard, &s_.humanBoard, &s_.massimoBoard})
      for (BoardCell& cell : *b)
        if (cell.state == CellState::InCombination) cell.state = CellState::Marked;
    s_.turn.someoneReachedTarget = false;
  }

  s_.screen.markPrompt.clear();
  s_.screen.bigBoardPromptVisible = false;
  s_.screen.lidiaRemark.clear();
  s_.screen.massimoRemark.clear();
  s_.screen.titlePictureVisible = true;
  files_.SaveStandings(s_);

  // A bag that has run out while the game still runs closes the game without points,
  // so that "Nuovo" works again.
  if (!s_.gameOver && s_.numbersLeft == 0) s_.gameOver = true;

  if (s_.gameOver) {
    ShowEndOfGame();
    return;
  }

  const int r = RandomChoice(3);
  timers_.SetInterval(TimerId::Bag, delay::kBag[r - 1]);
  sounds_.PlaySound(sound::kShuffleFirst + r - 1);
  timers_.SetEnabled(TimerId::Bag, true);
  s_.screen.nameCaptionCheering.Fill(false);
  const int photos = RandomChoice(4);
  s_.screen.lidiaPortrait = Path(s_, photos <= 2 ? "/Brenvola/Immagini/Lidia1.jpg" : "/Brenvola/Immagini/Lidia2.jpg");
  s_.screen.massimoPortrait = Path(s_, photos % 2 == 1 ? "/Brenvola/Immagini/Massimo1.jpg"
                                           : "/Brenvola/Immagini/Massimo2.jpg");
}

void Game::ShowEndOfGame() {
  sounds_.PlaySound(sound::kEndOfGame);
  s_.screen.gameNumberCaptionVisible = false;
  s_.drawPanel = DrawPanel::None;
  s_.screen.bigBoardPromptVisible = false;
  s_.screen.markPrompt.clear();
  s_.screen.opponentsPictureVisible = true;
  s_.screen.taglineVisible = true;
  s_.screen.gameOverCaptionVisible = true;
  s_.screen.drawCaption = "Per iniziare clicca su 'Nuovo'";
  s_.newGameAllowed = true;
  s_.menuButton(1).text = "Nuovo";
  s_.screen.lidiaPortrait = Path(s_, "/Brenvola/Immagini/Lidia1.jpg");
  s_.screen.massimoPortrait = Path(s_, "/Brenvola/Immagini/Massimo1.jpg");
}

}  // namespace brenvola
