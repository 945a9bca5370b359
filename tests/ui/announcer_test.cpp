// What a player who cannot see the window hears without pressing a key: every draw and
// whether the player holds it, the player's own marks, the combinations, the end with the
// place, the exit question, the options; E and S on the board; checkable cells; the focus
// following the panels; and a window that does not flood the screen reader at every draw.
// Everything is read as a screen reader gets it: Qt's accessibility events and interfaces.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "tests/ui/window_fixture.h"
#include "game/text.h"
#include "ui/access/narration.h"

namespace brenvola::testing {
namespace {

// Listens as a screen reader does: every accessibility event of the program, with the
// notifications that appear (what is spoken) and the cells whose checked state changes.
class Listener {
 public:
  Listener() {
    // What the bridge does when a screen reader starts.
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
      platform->setActive(true);
    previous_ = QAccessible::installUpdateHandler(&Listener::Hear);
    current_ = this;
  }
  ~Listener() {
    QAccessible::installUpdateHandler(previous_);
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
      platform->setActive(false);
    current_ = nullptr;
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::vector<QString> heard;             // notifications as they appeared
  std::vector<QObject*> checkedChanges;   // objects whose checked state changed
  std::map<QAccessible::Event, int> events;  // every event by its type
  int ShowsAndHides() const { return Count(QAccessible::ObjectShow) + Count(QAccessible::ObjectHide); }
  int Count(QAccessible::Event e) const {
    auto it = events.find(e);
    return it == events.end() ? 0 : it->second;
  }
  int Total() const {
    int n = 0;
    for (const auto& [type, count] : events) n += count;
    return n;
  }
  void Clear() {
    heard.clear();
    checkedChanges.clear();
    events.clear();
  }
  QString Last() const { return heard.empty() ? QString() : heard.back(); }

 private:
  static void Hear(QAccessibleEvent* ev) {
    Listener* l = current_;
    if (!l) return;
    ++l->events[ev->type()];
    QAccessibleInterface* iface = ev->accessibleInterface();
    if (!iface) return;
    if (ev->type() == QAccessible::ObjectShow && iface->role() == QAccessible::Notification)
      l->heard.push_back(iface->text(QAccessible::Name));
    if (ev->type() == QAccessible::StateChanged &&
        static_cast<QAccessibleStateChangeEvent*>(ev)->changedStates().checked)
      l->checkedChanges.push_back(ev->object());
  }
  static inline Listener* current_ = nullptr;
  QAccessible::UpdateHandler previous_ = nullptr;
};

// A screen reader that listens from before the window is made.
struct Listening {
  Listener listener;
};

// The window shown and active, as a player meets it, with a screen reader listening.
struct HeardTable : Listening, ShownTable {
  QAccessible::State StateOf(const std::string& name) const {
    return QAccessible::queryAccessibleInterface(window->element(name))->state();
  }
  QStringList Actions(const std::string& name) const {
    return QAccessible::queryAccessibleInterface(window->element(name))->actionInterface()->actionNames();
  }
};

QString Where(int i) { return QStringLiteral("riga %1, colonna %2").arg((i - 1) % 9 + 1).arg((i - 1) / 9 + 1); }

// The first and second numbered cells of a board row, and a number the human does not hold.
struct Picks {
  int a = 0, b = 0;  // two cells of the human's board in the same row
  int missing = 0;   // a number on no cell of the human's board
};
Picks Pick(const GameState& s) {
  Picks p;
  for (int i = 1; i <= 81 && !p.b; ++i) {
    if (s.humanBoard(i).number < 1) continue;
    if (!p.a) {
      p.a = i;
      continue;
    }
    if ((i - 1) % 9 == (p.a - 1) % 9) p.b = i;
  }
  std::set<int> held;
  for (const BoardCell& c : s.humanBoard) held.insert(c.number);
  for (int n = 1; n <= 90 && !p.missing; ++n)
    if (!held.count(n)) p.missing = n;
  return p;
}

TEST(Announcer, ADrawAMarkACombinationAndTheEndAreSpokenWithoutAKey) {
  HeardTable t;
  ASSERT_TRUE(t.active);
  GameState& s = t.s;
  const Picks p = Pick(s);
  ASSERT_TRUE(p.a && p.b && p.missing);
  const int na = s.humanBoard(p.a).number, nb = s.humanBoard(p.b).number;
  s.standings(Player::Human).name = "Mario";
  const char* ranked[3] = {"Lidia", "Mario", "Massimo"};
  for (int r = 1; r <= 3; ++r) {
    s.rankedStandings(r).name = ranked[r - 1];
    s.rankedStandings(r).points = 120 - 43 * (r - 1);
  }
  s.currentDraw = 1;
  s.gameNumber = 4;

  // What the rules write at each moment, and what the player hears after the render.
  auto draw = [&](int n, int humanCell) {
    return [=, &s] {
      s.turn.drawn = n;
      s.alreadyDrawn(n) = true;
      s.numbersLeft -= 1;
      s.turn.ClearHolders();
      s.turn.heldAt(Player::Human) = humanCell;
    };
  };
  auto verify = [&](std::initializer_list<Player> reached, int nextTarget) {
    return [=, &s] {
      for (Player k : reached) s.turn.reachedTarget(k) = true;
      s.currentDraw += 1;
      s.target = CombinationNeeding(nextTarget);
    };
  };
  struct Moment {
    const char* what;
    std::function<void()> change;
    QString heard;  // "" = nothing is said
  };
  const QString none;
  const Moment moments[] = {
      {"a number the player holds", draw(na, p.a),
       QStringLiteral("Estratto %1: ce l'hai, %2.").arg(na).arg(Where(p.a))},
      {"the player's mark", [&] { s.humanBoard(p.a).state = CellState::Marked; },
       QStringLiteral("%1 segnato.").arg(na)},
      {"a verification nobody scored at", verify({}, 2), none},
      {"a number the player lacks", draw(p.missing, 0),
       QStringLiteral("Estratto %1: non ce l'hai.").arg(p.missing)},
      {"Lidia marks: nothing is said until the verification",
       [&] { s.screen.lidiaRemark = "Ambo!"; }, none},
      {"a second number the player holds, in the same row", draw(nb, p.b),
       QStringLiteral("Estratto %1: ce l'hai, %2.").arg(nb).arg(Where(p.b))},
      {"the mark that completes the target", [&] {
         s.humanBoard(p.a).state = s.humanBoard(p.b).state = CellState::InCombination;
         s.turn.reachedTarget(Player::Human) = true;
       }, QStringLiteral("%1 segnato. Ambo!").arg(nb)},
      {"the verification of two players", verify({Player::Massimo}, 3), QStringLiteral("Ambo per te e Massimo.")},
      {"all three at once", [&] {
         s.turn.ClearHolders();
         verify({Player::Lidia, Player::Human, Player::Massimo}, 4)();
       }, QStringLiteral("Terno per te, Lidia e Massimo.")},
      {"the target rises by itself: nothing to say", [&] {
         s.turn.ClearHolders();
         s.target = Combination::Granpieno;
       }, none},
      {"the end with the Granpieno of Lidia", [&] {
         s.turn.ClearHolders();
         verify({Player::Lidia}, 45)();
         s.gameOver = true;
         s.screen.gameOverCaptionVisible = true;
       }, QStringLiteral("Gioco terminato. Granpieno per Lidia. Sei al secondo posto con 77 punti.")},
      {"a new game", [&] {
         s.screen.gameOverCaptionVisible = false;
         s.gameNumber = 5;
         s.currentDraw = 1;
         s.numbersLeft = 90;
         s.turn.ClearHolders();
       }, QStringLiteral("Inizia il gioco numero 5.")},
      {"the end when the bag runs out", [&] {
         s.currentDraw += 1;
         s.screen.gameOverCaptionVisible = true;
       }, QStringLiteral("Gioco terminato. Nessun Granpieno. Sei al secondo posto con 77 punti.")},
      {"the exit question", [&] { s.menuPanels.exitQuestion = true; }, QStringLiteral("Vuoi davvero uscire?")},
      {"the farewell", [&] { s.exitConfirmed = true; s.screen.exitAnswersVisible = false; },
       QStringLiteral("Ciao Ciao!")},
  };
  t.window->render(s);
  t.listener.Clear();
  for (const Moment& m : moments) {
    m.change();
    t.window->render(s);
    if (m.heard.isEmpty()) {
      EXPECT_TRUE(t.listener.heard.empty()) << m.what << ": " << t.listener.Last().toStdString();
    } else {
      ASSERT_EQ(t.listener.heard.size(), 1u) << m.what;
      EXPECT_EQ(t.listener.heard[0], m.heard) << m.what;
      EXPECT_EQ(t.window->announcer().text(), m.heard);
    }
    t.listener.Clear();
    // A render with nothing new says nothing again.
    t.window->render(s);
    EXPECT_TRUE(t.listener.heard.empty()) << m.what << " again: " << t.listener.Last().toStdString();
  }
  // The dedication: its lines, headings ending with a stop.
  s.dedicationShown = true;
  t.window->render(s);
  ASSERT_EQ(t.listener.heard.size(), 1u);
  EXPECT_TRUE(t.listener.heard[0].startsWith(QStringLiteral("Grazie di cuore! Brenvola ")))
      << t.listener.heard[0].toStdString();
  EXPECT_TRUE(t.listener.heard[0].contains(QStringLiteral("Chi ha fatto Brenvola. Le voci")));
  EXPECT_TRUE(t.listener.heard[0].contains(QStringLiteral("Novembre 2019. Buone Feste a tutti!")));
  EXPECT_TRUE(t.listener.heard[0].endsWith(QStringLiteral("Clicca su 'Ok!' per chiudere il gioco.")));
}

TEST(Announcer, TheAnnouncerIsNeverSeenNorFocusedNorClicked) {
  HeardTable t;
  ASSERT_TRUE(t.active);
  const QImage before = t.Grab();
  t.Key(Qt::Key_S);
  ASSERT_FALSE(t.listener.heard.empty());
  EXPECT_EQ(t.Grab(), before);
  EXPECT_EQ(t.Focused(), t.Cell(1));
  const QAccessibleInterface* window = QAccessible::queryAccessibleInterface(t.window.get());
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), "Brenvola");
  // The announcer's notices are the window's notifications; one of them says the last thing
  // said, and none takes the focus.
  int notices = 0, saying = 0;
  for (int k = 0; k < window->childCount(); ++k) {
    QAccessibleInterface* child = window->child(k);
    if (child->role() != QAccessible::Notification) continue;
    ++notices;
    saying += child->text(QAccessible::Name) == t.listener.Last() ? 1 : 0;
    EXPECT_FALSE(child->state().focusable);
  }
  EXPECT_GE(notices, 1);
  EXPECT_EQ(saying, 1);
}

TEST(Announcer, NoticesInQuickSuccessionKeepTheirOwnWords) {
  // A screen reader that reads each notice a moment after it appears still finds its words.
  HeardTable t;
  ASSERT_TRUE(t.active);
  for (const char* words : {"first", "second", "third"}) t.window->announcer().Announce(words);
  EXPECT_EQ(t.listener.heard, (std::vector<QString>{"first", "second", "third"}));
  int found = 0;
  const QAccessibleInterface* window = QAccessible::queryAccessibleInterface(t.window.get());
  for (int k = 0; k < window->childCount(); ++k) {
    const QString name = window->child(k)->text(QAccessible::Name);
    found += name == "first" || name == "second" || name == "third" ? 1 : 0;
  }
  EXPECT_EQ(found, 3);
}

TEST(Announcer, AWholeGameIsHeardDrawByDrawToItsEnd) {
  HeardTable t;
  ASSERT_TRUE(t.active);
  t.Key(Qt::Key_N, Qt::AltModifier);
  std::vector<int> drawn;
  int marks = 0, ends = 0;
  for (int guard = 0; guard < 5000 && !t.s.screen.gameOverCaptionVisible; ++guard) {
    const std::size_t before = t.listener.heard.size();
    const int left = t.s.numbersLeft;
    const int holder = t.s.turn.heldAt(Player::Human);
    const bool owed = holder > 0 && t.game.MarkingOwed(holder);
    if (owed) {
      // The drawn number's cell by E, then Space: the focus is there, the mark is heard. E on
      // the cell that has the focus already says the draw again, as moving is silent there.
      const bool there = t.Focused() == t.Cell(holder);
      t.Key(Qt::Key_E);
      ASSERT_EQ(t.Focused(), t.Cell(holder));
      t.Key(Qt::Key_Space);
      ASSERT_NE(t.s.humanBoard(holder).state, CellState::Unmarked);
      ASSERT_EQ(t.listener.heard.size(), before + (there ? 2 : 1));
      const QString mark = QStringLiteral("%1 segnato").arg(t.s.humanBoard(holder).number);
      EXPECT_TRUE(t.listener.heard.back().startsWith(mark)) << t.listener.heard.back().toStdString();
      EXPECT_EQ(t.listener.heard.back().endsWith(QStringLiteral("!")),
                t.s.turn.reachedTarget(Player::Human));
      ++marks;
      continue;
    }
    ASSERT_TRUE(t.timers.RunNext());
    if (t.s.numbersLeft == left - 1) {
      // Exactly one announcement for the draw, with the number and whether it is held.
      ASSERT_EQ(t.listener.heard.size(), before + 1);
      const int n = t.s.turn.drawn;
      drawn.push_back(n);
      const int i = t.s.turn.heldAt(Player::Human);
      const QString expected = i ? QStringLiteral("Estratto %1: ce l'hai, %2.").arg(n).arg(Where(i))
                                 : QStringLiteral("Estratto %1: non ce l'hai.").arg(n);
      EXPECT_EQ(t.listener.heard.back(), expected);
    }
    for (std::size_t k = before; k < t.listener.heard.size(); ++k)
      ends += t.listener.heard[k].startsWith(QStringLiteral("Gioco terminato")) ? 1 : 0;
  }
  ASSERT_TRUE(t.s.screen.gameOverCaptionVisible);
  EXPECT_EQ(static_cast<int>(drawn.size()), 90 - t.s.numbersLeft);
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), drawn.size());
  int marked = 0;
  for (const BoardCell& c : t.s.humanBoard) marked += c.state != CellState::Unmarked ? 1 : 0;
  EXPECT_EQ(marks, marked);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(t.listener.Last().endsWith(Narration::Place(t.s) + "."));
  // Every combination of the game was heard, each at its verification.
  for (const char* name : {"Ambo per ", "Terno per ", "Quaterna per ", "Cinquina per ", "Tombola per "}) {
    int heard = 0;
    for (const QString& line : t.listener.heard) heard += line.contains(QString::fromUtf8(name)) ? 1 : 0;
    EXPECT_EQ(heard, 1) << name;
  }
}

TEST(Announcer, EGoesToTheDrawnNumbersCellAndSTellsHowTheGameStands) {
  HeardTable t;
  ASSERT_TRUE(t.active);
  t.Key(Qt::Key_E);
  EXPECT_EQ(t.listener.Last(), "Nessun numero estratto");
  t.Key(Qt::Key_S);
  EXPECT_TRUE(t.listener.Last().startsWith("Per iniziare clicca su 'Nuovo'.")) << t.listener.Last().toStdString();

  // A drawn number the player lacks: the focus stays, the player hears so.
  for (int guard = 0; guard < 500; ++guard) {
    if (t.s.numbersLeft < 90 && t.s.turn.heldAt(Player::Human) == 0) break;
    if (const int held = t.s.turn.heldAt(Player::Human); held && t.game.MarkingOwed(held)) {
      t.game.OnHumanCellClicked(held);  // the game waits for the player's marks
      t.window->render(t.s);
      continue;
    }
    ASSERT_TRUE(t.timers.RunNext());
  }
  ASSERT_EQ(t.s.turn.heldAt(Player::Human), 0);
  QWidget* was = t.Focused();
  t.Key(Qt::Key_E);
  EXPECT_EQ(t.Focused(), was);
  EXPECT_EQ(t.listener.Last(), QStringLiteral("Estratto %1: non ce l'hai").arg(t.s.turn.drawn));

  // One the player holds: E takes the focus there, from wherever it was.
  const int owed = t.RunToHumanMarking();
  ASSERT_GT(owed, 0);
  t.Key(Qt::Key_Tab);
  ASSERT_NE(t.Focused(), t.Cell(owed));
  t.Key(Qt::Key_E);
  EXPECT_EQ(t.Focused(), t.Cell(owed));
  EXPECT_TRUE(t.window->cell(ElementName("humanBoard", owed))->focusFrameShown());
  // E again, with the focus there already: no move a screen reader would hear, so the draw and
  // the cell's place are said.
  const std::size_t heardBefore = t.listener.heard.size();
  t.Key(Qt::Key_E);
  EXPECT_EQ(t.Focused(), t.Cell(owed));
  ASSERT_EQ(t.listener.heard.size(), heardBefore + 1);
  EXPECT_EQ(t.listener.Last(), QStringLiteral("Estratto %1: ce l'hai, %2").arg(t.s.turn.drawn).arg(Where(owed)));

  // S: the draw, the last number and its state, the target, the place and the points.
  t.s.standings(Player::Human).name = t.s.rankedStandings(3).name = "Mario";
  t.s.rankedStandings(3).points = 6;
  t.Key(Qt::Key_S);
  EXPECT_EQ(t.listener.Last(),
            QStringLiteral("%1. Ultimo numero %2, da segnare. Obiettivo: %3. Sei al terzo posto con 6 punti.")
                .arg(QString::fromStdString(t.s.screen.drawCaption))
                .arg(t.s.turn.drawn)
                .arg(QString::fromUtf8(CombinationName(t.s.target))));
  t.Key(Qt::Key_Space);
  t.Key(Qt::Key_S);
  EXPECT_TRUE(t.listener.Last().contains(QStringLiteral("Ultimo numero %1, segnato.").arg(t.s.turn.drawn)));
}

TEST(Announcer, ThePlayersCellsAreCheckableAndAMarkChecksTheFocusedCell) {
  HeardTable t;
  ASSERT_TRUE(t.active);
  for (int i = 1; i <= 81; ++i) {
    const bool numbered = t.s.humanBoard(i).number > 0;
    EXPECT_EQ(t.StateOf(ElementName("humanBoard", i)).checkable, numbered) << i;
    EXPECT_FALSE(t.StateOf(ElementName("humanBoard", i)).checked) << i;
    // Their click toggles them, which is what makes a screen reader say the checked state.
    EXPECT_EQ(t.Actions(ElementName("humanBoard", i)).contains("toggle"), numbered);
    // Lidia's and Massimo's boards are only looked at.
    EXPECT_FALSE(t.StateOf(ElementName("lidiaBoard", i)).checkable);
    EXPECT_FALSE(t.StateOf(ElementName("massimoBoard", i)).checkable);
    EXPECT_FALSE(t.Actions(ElementName("lidiaBoard", i)).contains("toggle"));
  }
  const int owed = t.RunToHumanMarking();
  ASSERT_GT(owed, 0);
  t.Key(Qt::Key_E);
  t.listener.Clear();
  t.Key(Qt::Key_Space);
  EXPECT_TRUE(t.StateOf(ElementName("humanBoard", owed)).checked);
  EXPECT_EQ(t.listener.checkedChanges, std::vector<QObject*>{t.Cell(owed)});
  // A new game clears the marks and the checks with them.
  t.turns.StartNewGame();
  t.window->render(t.s);
  EXPECT_FALSE(t.StateOf(ElementName("humanBoard", owed)).checked);
}

TEST(Announcer, TheFocusFollowsThePanelsAndAnOptionsNewValueIsSpoken) {
  HeardTable t;
  ASSERT_TRUE(t.active);
  struct Step {
    Qt::Key key;
    const char* focused;  // the element with the focus after Alt+key
  };
  const Step steps[] = {{Qt::Key_O, "optionName(1)"}, {Qt::Key_O, "humanBoard(1)"},
                        {Qt::Key_R, "rulesText"}, {Qt::Key_R, "humanBoard(1)"},
                        {Qt::Key_E, "exitAnswer(2)"}};
  for (const Step& s : steps) {
    t.Key(s.key, Qt::AltModifier);
    EXPECT_EQ(t.Focused(), t.window->element(s.focused)) << s.focused;
  }
  // The exit question is heard as it opens, after the focus has moved to "No".
  EXPECT_EQ(t.listener.Last(), "Vuoi davvero uscire?");
  t.Key(Qt::Key_Escape);
  EXPECT_EQ(t.Focused(), t.Cell(1));

  t.Key(Qt::Key_O, Qt::AltModifier);
  t.listener.Clear();
  t.Key(Qt::Key_Space);  // on "Musiche:", where Alt+O put the focus
  EXPECT_EQ(t.listener.Last(), QString::fromUtf8("Musiche: S\xC3\xAC."));
  struct Option {
    int index;
    const char* heard;
  };
  for (const Option& o : {Option{1, "Musiche: No."}, Option{2, "Cartellone: No."}, Option{3, "Colore sfondo: 2."}}) {
    QTest::mouseClick(t.window->element(ElementName("optionName", o.index)), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(t.listener.Last(), QString::fromUtf8(o.heard));
  }
  EXPECT_EQ(t.listener.heard.size(), 4u);
}

TEST(Announcer, OpeningTheWindowTellsTheScreenReaderLittleMoreThanThatItOpened) {
  HeardTable t;
  ASSERT_TRUE(t.active);
  std::cout << "events as the window opens: " << t.listener.Total()
            << " (show/hide " << t.listener.ShowsAndHides() << ")\n";
  EXPECT_LE(t.listener.Total(), 40);
  EXPECT_LE(t.listener.ShowsAndHides(), 4);
}

TEST(Announcer, ADrawDoesNotFloodTheScreenReader) {
  HeardTable t;
  ASSERT_TRUE(t.active);
  // From the draw to the next one: the bag tick shows the big board, the verification hides
  // it. The panel appears and disappears as one object, not as its ninety numbers.
  const int owed = t.RunToHumanMarking();
  ASSERT_GT(owed, 0);
  t.Key(Qt::Key_E);
  t.Key(Qt::Key_Space);
  const int left = t.s.numbersLeft;
  t.listener.Clear();
  while (t.s.numbersLeft == left) ASSERT_TRUE(t.timers.RunNext());
  std::cout << "events from a verification to the next draw: " << t.listener.Total()
            << " (show/hide " << t.listener.ShowsAndHides() << ")\n";
  EXPECT_LE(t.listener.ShowsAndHides(), 12) << "show/hide events for one draw";
  EXPECT_LE(t.listener.Total(), 60) << "events for one draw";
  EXPECT_EQ(t.listener.heard.size(), 1u);
}

}  // namespace
}  // namespace brenvola::testing
