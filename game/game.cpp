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

// Photo mood of each target size; its title and comment are its name with "!".
struct Combination {
  int target;
  int photo;  // the computer players' photo number when they reach it
  std::string title() const { return std::string(CombinationName(target)) + "!"; }
};
constexpr Combination kCombinations[6] = {{2, 3}, {3, 4}, {4, 3}, {5, 4}, {15, 3}, {45, 5}};

const Combination* CombinationFor(int target) {
  for (const Combination& c : kCombinations)
    if (c.target == target) return &c;
  return nullptr;
}

// The target after the one reached: 2 → 3 → 4 → 5 → 15 → 45, which stays.
int NextTarget(int target) {
  switch (target) {
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 15;
    case 15: return 45;
    default: return target;
  }
}

bool Marked(const BoardCell& c) { return c.back == StateColour::Pink; }

}  // namespace

Game::Game(GameState& s, RandomGenerator& rng, Clock& clock, Sounds& sounds, Timers& timers,
           DataFiles& files)
    : s_(s), rng_(rng), clock_(clock), sounds_(sounds), timers_(timers), files_(files) {}

int Game::RandomChoice(int n) { return brenvola::RandomChoice(n, rng_, clock_); }

Board& Game::BoardOf(int k) { return k == kLidia ? s_.lblL : k == kHuman ? s_.lblG : s_.lblM; }

// ---------------------------------------------------------------------------------------------
// Boards

void Game::cmdCreaCartelle_Click() {
  for (int i = 1; i <= 81; ++i) {
    s_.lblL(i).back = StateColour::White;
    s_.lblG(i).back = StateColour::White;
    s_.lblM(i).back = StateColour::White;
  }
  // The big board doubles as the used set while a board is filled, so it is emptied
  // before each board.
  s_.lblN.Fill(StateColour::White);
  GenerateBoard(s_.lblL);
  s_.lblN.Fill(StateColour::White);
  GenerateBoard(s_.lblM);
  s_.lblN.Fill(StateColour::White);
  GenerateBoard(s_.lblG);
  for (int k = 1; k <= 90; ++k) {
    s_.lblN(k) = StateColour::White;
    s_.lblRimanenti(k) = k;
  }
  s_.lblNumeriRimasti = 90;
  s_.lblNEstratti = 0;
  s_.lblEstratto = 0;
  s_.lblEstratto2 = 0;
  for (int k = 1; k <= 3; ++k) s_.lblPresenza(k) = PresenceCell{};
  s_.lblPresenza(0) = PresenceCell{};
}

void Game::GenerateBoard(Board& board) {
  auto place = [&](int c, int& placed, int n) {
    s_.lblN(n) = StateColour::Pink;
    board(kPatternCells[c - 1][placed]).number = n;
    ++placed;
  };
  for (int c = 1; c <= 9; ++c) {
    int placed = 0;
    for (int attempt = 0; attempt < 500 && placed < 5; ++attempt) {
      const int n = 10 * (c - 1) + RandomChoice(10);
      if (s_.lblN(n) == StateColour::Pink) continue;  // already on this board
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
        if (s_.lblN(n) != StateColour::Pink) free[count++] = n;
      place(c, placed, free[RandomChoice(count) - 1]);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The draw

void Game::TmrSacchetto_Timer() {
  if (s_.lblVoceOpzioni.cartellone) {
    s_.FraCartelloneVisible = true;
  } else {
    s_.FraEstrattoVisible = true;
  }
  s_.lblLidiaeMassimoVisible = false;
  s_.lblGiocoTerminatoVisible = false;
  s_.ImgLidiaeMassimoVisible = false;
  timers_.SetEnabled(TimerId::TmrSacchetto, false);
  if (!s_.lblFineGioco) cmdEStrai_Click();
}

void Game::cmdEStrai_Click() { DrawNumber(); }

void Game::DrawNumber() {
  if (s_.lblNumeriRimasti == 0) return;
  for (int k = 1; k <= 3; ++k) s_.lblPresenza(k) = PresenceCell{};
  s_.lblPresenza(0).value = 0;

  const int n = s_.lblNumeriRimasti;
  const int c = RandomChoice(n);
  const int drawn = s_.lblRimanenti(c);
  s_.lblEstratto = drawn;
  s_.lblEstratto2 = drawn;
  s_.lblN(drawn) = StateColour::Pink;

  // The bag stays compact and sorted: the undrawn numbers in ascending order.
  s_.lblRimanenti.Fill(0);
  int counter = 0;
  for (int k = 1; k <= 90; ++k)
    if (s_.lblN(k) == StateColour::White) s_.lblRimanenti(++counter) = k;
  s_.lblNumeriRimasti = n - 1;

  sounds_.PlaySound(drawn);  // elements 1..90 speak the numbers
  LocateDrawnNumber();
  s_.ImgNatale = Path(s_, "/Brenvola/Natale/" + TwoDigits(drawn) + ".jpg");
  s_.lblUnGiocoVisible = false;
  s_.lblScrittaNumeroGiocoVisible = true;

  if (s_.lblPresenza(0).value != 0) {
    const int p = RandomChoice(6);
    timers_.SetInterval(TimerId::TimerLidia, delay::kComputerDelays[p - 1][0]);
    timers_.SetInterval(TimerId::TimerMassimo, delay::kComputerDelays[p - 1][1]);
    if (s_.lblPresenza(kLidia).value != 0) timers_.SetEnabled(TimerId::TimerLidia, true);
    if (s_.lblPresenza(kMassimo).value != 0) timers_.SetEnabled(TimerId::TimerMassimo, true);
    // The human, if holding it, has been prompted and answers by clicking, without limit.
  } else {
    timers_.SetEnabled(TimerId::TmrNessunaSegnatura, true);
  }
}

void Game::LocateDrawnNumber() {
  for (int k : {kLidia, kHuman, kMassimo}) {
    const Board& b = BoardOf(k);
    for (int i = 1; i <= 81; ++i) {
      if (b(i).number <= 0 || b(i).number != s_.lblEstratto) continue;
      s_.lblPresenza(k).value = i;
      s_.lblPresenza(0).value += 1;
      if (k == kHuman) {
        s_.lblCommento = "Clicca il numero estratto sulla tua cartella!";
        s_.lblCommento2Visible = true;
        s_.lblCommento3Visible = true;
      }
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Combination detection

void Game::CheckTarget(int k) {
  switch (s_.lblObiettivo) {
    case 2:
    case 3:
    case 4:
    case 5: CheckLines(k, s_.lblObiettivo); break;
    case 15: CheckCards(k); break;
    case 45: CheckFullBoard(k); break;
    default: break;
  }
}

void Game::HighlightFlagged(Board& b) {
  for (int i = 1; i <= 81; ++i) {
    if (!b(i).flag) continue;
    b(i).flag = false;
    b(i).back = StateColour::Yellow;
  }
}

void Game::CheckLines(int k, int t) {
  Board& b = BoardOf(k);
  auto unit = [&](auto cellOf) {
    int count = 0;
    for (int j = 1; j <= 9; ++j) count += Marked(b(cellOf(j))) ? 1 : 0;
    if (count != t) return;
    s_.lblPresenza(k).back = StateColour::Yellow;
    for (int j = 1; j <= 9; ++j)
      if (Marked(b(cellOf(j)))) b(cellOf(j)).flag = true;
  };
  for (int c = 1; c <= 9; ++c) unit([c](int r) { return CellAt(c, r); });
  for (int r = 1; r <= 9; ++r) unit([r](int c) { return CellAt(c, r); });
  HighlightFlagged(b);
}

void Game::CheckCards(int k) {
  Board& b = BoardOf(k);
  auto card = [&](int c0, int c1, int r0, int r1) {
    int count = 0;
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) count += Marked(b(CellAt(c, r))) ? 1 : 0;
    if (count != 15) return;
    s_.lblPresenza(k).back = StateColour::Yellow;
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r)
        if (Marked(b(CellAt(c, r)))) b(CellAt(c, r)).flag = true;
  };
  for (int v = 1; v <= 3; ++v) card(3 * v - 2, 3 * v, 1, 9);
  for (int h = 1; h <= 3; ++h) card(1, 9, 3 * h - 2, 3 * h);
  HighlightFlagged(b);
}

void Game::CheckFullBoard(int k) {
  Board& b = BoardOf(k);
  int count = 0;
  for (int i = 1; i <= 81; ++i) count += Marked(b(i)) ? 1 : 0;
  if (count == 45) {
    s_.lblPresenza(k).back = StateColour::Yellow;
    for (int i = 1; i <= 81; ++i)
      if (Marked(b(i))) b(i).flag = true;
  }
  HighlightFlagged(b);
}

// ---------------------------------------------------------------------------------------------
// Markings

bool Game::MarkingOwed(int index) const {
  if (index < 1 || index > 81) return false;
  // Once the exit is confirmed the game is over, even for a marking it still owed.
  if (s_.lblCiaoCiaoVisible) return false;
  const BoardCell& cell = s_.lblG(index);
  return cell.number > 0 && cell.number == s_.lblEstratto &&
         s_.lblPresenza(kHuman).value == index && cell.back == StateColour::White;
}

void Game::CloseMarkingWindow() {
  if (s_.lblPresenza(0).value != 0) return;
  if (s_.lblPresenza(0).back == StateColour::Yellow)
    timers_.SetInterval(TimerId::TmrAspettaVerifica, delay::kVerifyWaitAfterCombination);
  timers_.SetEnabled(TimerId::TmrAspettaVerifica, true);
}

void Game::lblG_Click(int index) {
  // A click marks only the cell of the drawn number while its marking is still owed;
  // any other click, or a second click on the same cell, does nothing at all.
  if (!MarkingOwed(index)) return;
  s_.lblG(index).back = StateColour::Pink;
  s_.lblPresenza(0).value -= 1;
  CheckTarget(kHuman);
  if (s_.lblPresenza(kHuman).back == StateColour::Yellow) {
    s_.lblPresenza(0).back = StateColour::Yellow;
    sounds_.PlaySound(sound::kCombination);
    if (const Combination* c = CombinationFor(s_.lblObiettivo)) s_.lblTitolo = c->title();
    s_.imgTitoloVisible = false;
  } else {
    sounds_.PlaySound(sound::kClick);
  }
  CloseMarkingWindow();
}

void Game::TimerLidia_Timer() { ComputerMarks(kLidia, TimerId::TimerLidia); }
void Game::TimerMassimo_Timer() { ComputerMarks(kMassimo, TimerId::TimerMassimo); }

void Game::ComputerMarks(int k, TimerId timer) {
  timers_.SetEnabled(timer, false);
  const int index = s_.lblPresenza(k).value;
  if (index < 1 || index > 81) return;  // only a draw that found the number starts the timer
  s_.lblPresenza(0).value -= 1;
  Board& b = BoardOf(k);
  b(index).back = StateColour::Pink;
  CheckTarget(k);
  const bool lidia = k == kLidia;
  if (s_.lblPresenza(k).back == StateColour::Yellow) {
    s_.lblPresenza(0).back = StateColour::Yellow;
    const Combination* c = CombinationFor(s_.lblObiettivo);
    std::string& comment = lidia ? s_.lblCommentoLidia : s_.lblCommentoMassimo;
    std::string& photo = lidia ? s_.ImgLidia : s_.ImgMassimo;
    const std::string who = lidia ? "Lidia" : "Massimo";
    if (s_.lblObiettivo == 45) {
      sounds_.PlaySound(lidia ? sound::kLidiaGranpieno : sound::kMassimoGranpieno);
      comment = "Granpieno!";
      photo = Path(s_, "/Brenvola/Immagini/" + who + "5.jpg");
    } else {
      const int p = RandomChoice(6);
      sounds_.PlaySound((lidia ? sound::kLidiaRemarkFirst : sound::kMassimoRemarkFirst) + p - 1);
      CaptionColours& memory = lidia ? s_.lblMemLidia : s_.lblMemMassimo;
      CaptionColours& caption = s_.lblScritteVarie(lidia ? 0 : 1);
      memory = caption;
      caption = CaptionColours{kRed, kWhite};
      if (c) {
        comment = c->title();
        photo = Path(s_, "/Brenvola/Immagini/" + who + std::to_string(c->photo) + ".jpg");
      }
    }
  } else {
    sounds_.PlaySound(sound::kClick);
  }
  CloseMarkingWindow();
}

// ---------------------------------------------------------------------------------------------
// Turn verification

void Game::VerifyTurn() {
  s_.lblNEstratti += 1;
  s_.lblNumeroEstrazione = "Estrazione n. " + Text(s_.lblNEstratti);
  s_.FraEstrattoVisible = false;
  s_.FraCartelloneVisible = false;

  if (s_.lblPresenza(0).back == StateColour::Yellow) {
    int count = 0;
    for (int i = 1; i <= 3; ++i) count += s_.lblPresenza(i).back == StateColour::Yellow ? 1 : 0;
    const int k = s_.lblCombPunti(0);
    const std::int32_t prize = (k >= 1 && k <= 6) ? s_.lblCombPunti(k) : 0;
    auto award = [&](int w, std::int32_t points) {
      s_.lblClassPunti2(w) = SaturatingAdd(s_.lblClassPunti2(w), points);
      if (k == 5) s_.lblClassTomb2(w) = SaturatingAdd(s_.lblClassTomb2(w), 1);
      if (k == 6) s_.lblClassTombsa2(w) = SaturatingAdd(s_.lblClassTombsa2(w), 1);
    };
    if (count == 1) {
      for (int i = 1; i <= 3; ++i) {
        if (s_.lblPresenza(i).back != StateColour::Yellow) continue;
        award(i, prize);
        break;
      }
    } else if (count == 2) {
      // Half each, rounded to the nearest whole number with halves to even.
      const auto half = static_cast<std::int32_t>(std::nearbyint(prize / 2.0));
      for (int i = 1; i <= 3; ++i)
        if (s_.lblPresenza(i).back == StateColour::Yellow) award(i, half);
    }
    if (k == 6 && count >= 1) s_.lblFineGioco = true;
    SortStandings(s_);

    // Raise the target and move the pink row of the prize table with it.
    const int next = NextTarget(s_.lblObiettivo);
    if (next != s_.lblObiettivo) {
      const int row = s_.lblCombPunti(0);
      s_.combRow(row) = StateColour::White;
      s_.combRow(row + 1) = StateColour::Pink;
      s_.lblObiettivo = next;
      s_.lblCombPunti(0) = row + 1;
    }
    for (Board* b : {&s_.lblL, &s_.lblG, &s_.lblM})
      for (BoardCell& cell : *b)
        if (cell.back == StateColour::Yellow) cell.back = StateColour::Pink;
    s_.lblPresenza(0).back = StateColour::White;
  }

  s_.lblCommento.clear();
  s_.lblCommento2Visible = false;
  s_.lblCommento3Visible = false;
  s_.lblCommentoLidia.clear();
  s_.lblCommentoMassimo.clear();
  s_.imgTitoloVisible = true;
  files_.SaveStandings(s_);

  // A bag that has run out while the game still runs closes the game without points,
  // so that "Nuovo" works again.
  if (!s_.lblFineGioco && s_.lblNumeriRimasti == 0) s_.lblFineGioco = true;

  if (s_.lblFineGioco) {
    ShowEndOfGame();
    return;
  }

  const int r = RandomChoice(3);
  timers_.SetInterval(TimerId::TmrSacchetto, delay::kBag[r - 1]);
  sounds_.PlaySound(sound::kShuffleFirst + r - 1);
  timers_.SetEnabled(TimerId::TmrSacchetto, true);
  s_.lblScritteVarie(0) = s_.lblMemLidia;
  s_.lblScritteVarie(1) = s_.lblMemMassimo;
  const int photos = RandomChoice(4);
  s_.ImgLidia = Path(s_, photos <= 2 ? "/Brenvola/Immagini/Lidia1.jpg" : "/Brenvola/Immagini/Lidia2.jpg");
  s_.ImgMassimo = Path(s_, photos % 2 == 1 ? "/Brenvola/Immagini/Massimo1.jpg"
                                           : "/Brenvola/Immagini/Massimo2.jpg");
}

void Game::ShowEndOfGame() {
  sounds_.PlaySound(sound::kEndOfGame);
  s_.lblScrittaNumeroGiocoVisible = false;
  s_.FraEstrattoVisible = false;
  s_.FraCartelloneVisible = false;
  s_.lblCommento2Visible = false;
  s_.lblCommento3Visible = false;
  s_.lblCommento.clear();
  s_.ImgLidiaeMassimoVisible = true;
  s_.lblUnGiocoVisible = true;
  s_.lblGiocoTerminatoVisible = true;
  s_.lblNumeroEstrazione = "Per iniziare clicca su 'Nuovo'";
  s_.cmdIniziaEnabled = true;
  s_.lblPulsante(1).text = "Nuovo";
  s_.ImgLidia = Path(s_, "/Brenvola/Immagini/Lidia1.jpg");
  s_.ImgMassimo = Path(s_, "/Brenvola/Immagini/Massimo1.jpg");
}

}  // namespace brenvola
