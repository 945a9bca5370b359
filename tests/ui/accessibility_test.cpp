// What a screen reader hears: every board cell as its number and state with its board named,
// the menu with its pressed state, the options with their values, the exit answers, "Ok!",
// the name box and what the pictures show, all read through Qt's accessibility interfaces
// after each render.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSet>
#include <QTest>
#include <filesystem>

#include "game/text.h"
#include "tests/support/doubles.h"
#include "tests/ui/window_fixture.h"
#include "ui/picture_names.h"
#include "ui/splash_window.h"

namespace brenvola::testing {
namespace {

QAccessibleInterface* Spoken(QWidget* w) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  EXPECT_NE(iface, nullptr);
  return iface;
}
QString Name(QWidget* w) { return Spoken(w)->text(QAccessible::Name); }
QString Description(QWidget* w) { return Spoken(w)->text(QAccessible::Description); }
QAccessible::Role Role(QWidget* w) { return Spoken(w)->role(); }

void ClickOn(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }

const QString kYes = QString::fromUtf8("S\xC3\xAC");

TEST(Accessibility, EveryBoardCellSaysItsNumberAndStateWithItsBoardNamed) {
  WindowTable t;
  struct Case {
    CellState colour;
    const char* spoken;
  };
  const Case cases[] = {{CellState::Unmarked, "non segnato"},
                        {CellState::Marked, "segnato"},
                        {CellState::InCombination, "combinazione"}};
  const struct {
    const char* array;
    Board GameState::*board;
    const char* name;
  } boards[] = {{"lidiaBoard", &GameState::lidiaBoard, "Cartella di Lidia"},
                {"humanBoard", &GameState::humanBoard, "La tua cartella"},
                {"massimoBoard", &GameState::massimoBoard, "Cartella di Massimo"}};
  for (const Case& c : cases) {
    for (const auto& b : boards)
      for (BoardCell& cell : t.s.*(b.board))
        if (cell.number > 0) cell.state = c.colour;
    t.window->render(t.s);
    for (const auto& b : boards) {
      int numbers = 0, empty = 0;
      for (int i = 1; i <= 81; ++i) {
        QWidget* w = t.window->element(ElementName(b.array, i));
        const int number = (t.s.*(b.board))(i).number;
        const QString expected = number == 0 ? QStringLiteral("vuota")
                                             : QString("%1, %2").arg(number).arg(c.spoken);
        ASSERT_EQ(Name(w), expected) << b.array << "(" << i << ")";
        ASSERT_EQ(Role(w), QAccessible::Cell);
        ASSERT_TRUE(Description(w).startsWith(QString::fromUtf8(b.name))) << Description(w).toStdString();
        (number == 0 ? empty : numbers)++;
      }
      EXPECT_EQ(numbers, 45) << b.array;
      EXPECT_EQ(empty, 36) << b.array;
    }
  }
  // The cell's place: cell 12 lies in the third row of the second column.
  EXPECT_EQ(Description(t.window->element("humanBoard(12)")), "La tua cartella, riga 3, colonna 2");
}

TEST(Accessibility, TheMarkedCellIsRenamedWhenTheClickMarksIt) {
  WindowTable t;
  const int index = t.RunToHumanMarking();
  ASSERT_GT(index, 0);
  QWidget* cell = t.window->element(ElementName("humanBoard", index));
  const QString number = QString::number(t.s.humanBoard(index).number);
  EXPECT_EQ(Name(cell), number + ", non segnato");
  // The big board tells which numbers are out.
  EXPECT_EQ(Name(t.window->element(ElementName("bigBoard", t.s.turn.drawn))), number + ", estratto");
  ClickOn(cell);
  ASSERT_NE(t.s.humanBoard(index).state, CellState::Unmarked);
  EXPECT_EQ(Name(cell), number + (t.s.humanBoard(index).state == CellState::Marked ? ", segnato"
                                                                             : ", combinazione"));
}

TEST(Accessibility, AScreenReadersPressDoesWhatAClickDoes) {
  WindowTable t;
  const int index = t.RunToHumanMarking();
  ASSERT_GT(index, 0);
  // Another cell: the same rule as a wrong click, nothing happens.
  const int other = index == 1 ? 2 : 1;
  const GameState before = t.s;
  QAccessibleActionInterface* wrong =
      Spoken(t.window->element(ElementName("humanBoard", other)))->actionInterface();
  ASSERT_NE(wrong, nullptr);
  ASSERT_TRUE(wrong->actionNames().contains(QAccessibleActionInterface::pressAction()));
  wrong->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(t.s.humanBoard, before.humanBoard);
  EXPECT_EQ(t.s.turn, before.turn);

  Spoken(t.window->element(ElementName("humanBoard", index)))
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_NE(t.s.humanBoard(index).state, CellState::Unmarked);
  // Lidia's board takes no clicks and offers no press.
  EXPECT_FALSE(Spoken(t.window->element("lidiaBoard(1)"))
                   ->actionInterface()
                   ->actionNames()
                   .contains(QAccessibleActionInterface::pressAction()));
}

TEST(Accessibility, MenuEntriesSayTheirCaptionAndWhetherTheyArePressed) {
  WindowTable t;
  const char* captions[] = {"Nuovo", "Regole", "Opzioni", "Esci"};
  const char* keys[] = {"Alt+N", "Alt+R", "Alt+O", "Alt+E"};
  for (int i = 1; i <= 4; ++i) {
    QWidget* b = t.window->element(ElementName("menuButton", i));
    EXPECT_EQ(Name(b), captions[i - 1]);
    EXPECT_EQ(Role(b), QAccessible::Button);
    EXPECT_EQ(Spoken(b)->text(QAccessible::Accelerator), keys[i - 1]);
    EXPECT_EQ(Spoken(b)->state().checkable, i > 1) << captions[i - 1];
    EXPECT_FALSE(Spoken(b)->state().checked);
  }
  for (int i = 2; i <= 4; ++i) {
    QWidget* b = t.window->element(ElementName("menuButton", i));
    ClickOn(b);
    EXPECT_EQ(Name(b), QString(captions[i - 1]) + ", premuto");
    EXPECT_TRUE(Spoken(b)->state().checked);
    ClickOn(b);
    EXPECT_EQ(Name(b), captions[i - 1]);
    EXPECT_FALSE(Spoken(b)->state().checked);
  }
  ClickOn(t.window->element("menuButton(1)"));
  EXPECT_EQ(Name(t.window->element("menuButton(1)")), "Gioca!");
}

TEST(Accessibility, OptionsSayTheirNameAndValue) {
  WindowTable t;
  ClickOn(t.window->element("menuButton(3)"));
  struct Case {
    int option;
    const char* before;
    const char* after;
  };
  const Case cases[] = {{1, "Musiche: No", "Musiche: S\xC3\xAC"},
                        {2, "Cartellone: S\xC3\xAC", "Cartellone: No"},
                        {3, "Colore sfondo: 1", "Colore sfondo: 2"}};
  for (const Case& c : cases) {
    QWidget* name = t.window->element(ElementName("optionName", c.option));
    QWidget* value = t.window->element(ElementName("optionValue", c.option));
    EXPECT_EQ(Name(name), QString::fromUtf8(c.before));
    EXPECT_EQ(Name(value), QString::fromUtf8(c.before));
    EXPECT_EQ(Role(name), QAccessible::Button);
    ClickOn(name);
    EXPECT_EQ(Name(name), QString::fromUtf8(c.after));
    EXPECT_EQ(Name(value), QString::fromUtf8(c.after));
    EXPECT_EQ(Spoken(name)->text(QAccessible::Value), t.window->cell(ElementName("optionValue", c.option))->text());
  }
}

TEST(Accessibility, ExitAnswersOkAndTheNameBox) {
  WindowTable t;
  for (auto [element, name] : {std::pair{"exitAnswer(1)", kYes}, std::pair{"exitAnswer(2)", QString("No")}}) {
    QWidget* answer = t.window->element(element);
    EXPECT_EQ(Name(answer), name);
    EXPECT_EQ(Role(answer), QAccessible::Button);
    EXPECT_EQ(Description(answer), "Vuoi davvero uscire?");
  }
  QWidget* ok = t.window->element("dedicationOk");
  EXPECT_EQ(Name(ok), "Ok!");
  EXPECT_EQ(Role(ok), QAccessible::Button);
  // The status line and other captions are read as they are shown.
  EXPECT_EQ(Name(t.window->element("drawCaption")), "Per iniziare clicca su 'Nuovo'");
  EXPECT_EQ(Role(t.window->element("drawCaption")), QAccessible::StaticText);

  SplashState state;
  SplashWindow splash(state, {});
  EXPECT_EQ(Name(splash.nameBox()), "Il tuo nome");
  EXPECT_EQ(Role(splash.nameBox()), QAccessible::EditableText);
  EXPECT_EQ(Description(splash.nameBox()).toStdString(), kSplashPrompt);
  state.prompt = std::string(kRefuseLidia);
  splash.render(state);
  EXPECT_EQ(Description(splash.nameBox()).toStdString(), kRefuseLidia);
}

}  // namespace
}  // namespace brenvola::testing

namespace brenvola::testing {
namespace {

// The pictures of the game's own tree, as the build drew them.
std::string TreeParent() { return std::filesystem::path(BRENVOLA_TREE_DIR).parent_path().string(); }

TEST(Accessibility, PicturesSayWhatTheyShowAndAnEmptyBoxSaysNothing) {
  WindowTable t;
  t.s.gameFolder = TreeParent();
  t.s.screen.numberPicture = Path(t.s, "/Brenvola/Natale/23.jpg");
  t.s.screen.lidiaPortrait = Path(t.s, "/Brenvola/Immagini/Lidia4.jpg");
  t.s.screen.massimoPortrait = Path(t.s, "/Brenvola/Immagini/Massimo5.jpg");
  t.window->render(t.s);
  const std::pair<const char*, const char*> pictures[] = {
      {"numberPicture", "23, Lo scemo (\xC2\xAB'O scemo\xC2\xBB)"},
      {"lidiaPortrait", "Lidia, esultante"},
      {"massimoPortrait", "Massimo, trionfante"},
      {"titlePicture", "Brenvola - Tombola di Natale"},
      {"opponentsPicture", "Lidia e Massimo accanto all'albero"},
      {"exitPicture", "Lidia e Massimo salutano"},
      {"dedicationPhoto", "Buon Natale!"},
      {"creditsPhoto", "Grazie! di aver giocato con noi"},
  };
  for (const auto& [element, name] : pictures) {
    QWidget* box = t.window->element(element);
    ASSERT_NE(box, nullptr) << element;
    EXPECT_EQ(Name(box), QString::fromUtf8(name)) << element;
    EXPECT_EQ(Role(box), QAccessible::Graphic) << element;
  }
  // The next card renames the box; a card that cannot be read leaves it empty and silent.
  t.s.screen.numberPicture = Path(t.s, "/Brenvola/Natale/90.jpg");
  t.window->render(t.s);
  EXPECT_EQ(Name(t.window->element("numberPicture")), QString::fromUtf8("90, La paura (\xC2\xAB'A paura\xC2\xBB)"));
  t.s.screen.numberPicture = "/nowhere/Brenvola/Natale/24.jpg";
  t.window->render(t.s);
  EXPECT_EQ(Name(t.window->element("numberPicture")), "");
}

TEST(PictureNames, EveryCardHasItsNumberAndAMeaningOfItsOwn) {
  QSet<QString> names;
  for (int n = 1; n <= 90; ++n) {
    const QString name = DescribePicture(TreeParent() + "/Brenvola/Natale/" + TwoDigits(n) + ".jpg");
    EXPECT_TRUE(name.startsWith(QString::number(n) + ", ")) << n << ": " << name.toStdString();
    EXPECT_GT(name.size(), QString::number(n).size() + 8) << n << ": " << name.toStdString();
    // A meaning without a saying of its own is said without an empty pair of quotes.
    EXPECT_FALSE(name.contains(QString::fromUtf8("\xC2\xAB\xC2\xBB"))) << n << ": " << name.toStdString();
    names.insert(name.section(", ", 1));
  }
  EXPECT_EQ(names.size(), 90);
  // Decoration, other files and impossible cards have no name.
  for (const char* path : {"/g/Brenvola/Immagini/Splash.jpg", "/g/Brenvola/Immagini/Lidia6.jpg",
                           "/g/Brenvola/Natale/00.jpg", "/g/Brenvola/Natale/91.jpg", "", "/g/x.jpg",
                           "/g/Brenvola/Natale/5.jpg", "/g/Brenvola/Natale/005.jpg", "Natale/05.jpg",
                           "/g/Brenvola/xNatale/05.jpg", "/g/Brenvola/Natale/05.jpeg",
                           "/g/Brenvola/Immagini/Lidia.jpg", "/g/Brenvola/Immagini/Lidia12.jpg",
                           "/g/Brenvola/Immagini/.jpg", "/g/Brenvola/MyImmagini/Esci.jpg",
                           "/g/Brenvola/Immagini/Esci.jpg/", "/g/Brenvola/Immagini/Dedica1.JPG"})
    EXPECT_EQ(DescribePicture(path), "") << path;
  // Only the last folder counts, whatever comes before it.
  const std::pair<const char*, const char*> named[] = {
      {"/g/Brenvola/Immagini/Lidia3.jpg", "Lidia, contenta"},
      {"/g/Brenvola/Immagini/Massimo5.jpg", "Massimo, trionfante"},
      {"/Natale/Immagini/Esci.jpg", "Lidia e Massimo salutano"},
      {"/Immagini/Natale/07.jpg", "7, "},
  };
  for (const auto& [path, start] : named)
    EXPECT_TRUE(DescribePicture(path).startsWith(QString::fromUtf8(start))) << path << ": " << DescribePicture(path).toStdString();
}

}  // namespace
}  // namespace brenvola::testing
