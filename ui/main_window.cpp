// Building the main window from its table, placing and scaling it, and the render pass that
// mirrors the record.
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <algorithm>
#include <stdexcept>

#include "game/text.h"

namespace brenvola {

namespace {

void Show(QWidget* w, bool visible) {
  if (w->isHidden() == visible) w->setVisible(visible);
}

// "" for an empty cell, "X" for a number cell before the boards are generated, else the number.
const QString& CellText(int number) {
  static const std::array<QString, 92> texts = [] {
    std::array<QString, 92> t;
    t[0] = QString();
    t[1] = QStringLiteral("X");
    for (int n = 1; n <= 90; ++n) t[static_cast<std::size_t>(n + 1)] = QString::number(n);
    return t;
  }();
  if (number < 1 || number > 90) return number == kPlaceholder ? texts[1] : texts[0];
  return texts[static_cast<std::size_t>(number + 1)];
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

MainWindow::MainWindow(const GameState& s, Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      s_(s),
      handlers_(std::move(handlers)),
      layout_(MainWindowLayout()),
      back_(layout_.window.back) {
  setObjectName(QStringLiteral("frmBrenvola"));
  setWindowTitle(QStringLiteral("Brenvola"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  Build();
  ApplyLayout();
  render(s_);
}

void MainWindow::Build() {
  widgets_ = BuildElements(layout_, *this);

  for (int k = 0; k < 3; ++k) {
    const char* array = k == 0 ? "lblL" : k == 1 ? "lblG" : "lblM";
    for (int i = 1; i <= 81; ++i) boards_[k][i - 1] = Typed<TextCell>(ElementName(array, i));
  }
  for (int n = 1; n <= 90; ++n) bigBoard_[n - 1] = Typed<TextCell>(ElementName("lblN", n));
  const char* columns[5] = {"lblClassN", "lblClassNome", "lblClassPunti", "lblClassTombsa",
                            "lblClassTomb"};
  for (int i = 1; i <= 3; ++i)
    for (int c = 0; c < 5; ++c) standings_[i - 1][c] = Typed<TextCell>(ElementName(columns[c], i));
  for (int k = 1; k <= 6; ++k) {
    combNome_[k - 1] = Typed<TextCell>(ElementName("lblCombNome", k));
    combPunti_[k - 1] = Typed<TextCell>(ElementName("lblCombPunti", k));
    punti_[k - 1] = Typed<TextCell>(ElementName("lblPunti", k));
  }
  for (int i = 1; i <= 4; ++i) {
    pulsante_[i - 1] = Typed<TextCell>(ElementName("lblPulsante", i));
    shpPulsanti_[i - 1] = Typed<ShapeItem>(ElementName("ShpPulsanti", i));
  }
  for (int i = 1; i <= 3; ++i) voceOpzioni_[i - 1] = Typed<TextCell>(ElementName("lblVoceOpzioni", i));
  answers_ = {element("lblESci(1)"), element("ShpEsci(1)"), element("lblESci(2)"),
              element("ShpEsci(2)")};
  nameCaptions_ = {Typed<TextCell>("lblScritteVarie(0)"), Typed<TextCell>("lblScritteVarie(1)")};
  for (const Element& e : layout_.elements)
    if (e.kind == ElementKind::Picture && !e.picture.empty())
      designPictures_.emplace_back(Typed<PictureBox>(e.name), e.picture);

  lblTitolo_ = Typed<TextCell>("lblTitolo");
  lblCommentoLidia_ = Typed<TextCell>("lblCommentoLidia");
  lblCommentoMassimo_ = Typed<TextCell>("lblCommentoMassimo");
  lblUnGioco_ = Typed<TextCell>("lblUnGioco");
  lblScrittaNumeroGioco_ = Typed<TextCell>("lblScrittaNumeroGioco");
  lblGiocoTerminato_ = Typed<TextCell>("lblGiocoTerminato");
  lblLidiaeMassimo_ = Typed<TextCell>("lblLidiaeMassimo");
  lblNumeroEstrazione_ = Typed<TextCell>("lblNumeroEstrazione");
  lblCommento_ = Typed<TextCell>("lblCommento");
  lblEstratto_ = Typed<TextCell>("lblEstratto");
  lblEstratto2_ = Typed<TextCell>("lblEstratto2");
  lblCommento2_ = Typed<TextCell>("lblCommento2");
  lblCommento3_ = Typed<TextCell>("lblCommento3");
  lblCiaoCiao_ = Typed<TextCell>("lblCiaoCiao");
  musicLine_ = Typed<TextCell>("lblScritteVarie(6)");
  imgTitolo_ = Typed<PictureBox>("imgTitolo");
  ImgLidia_ = Typed<PictureBox>("ImgLidia");
  ImgMassimo_ = Typed<PictureBox>("ImgMassimo");
  ImgNatale_ = Typed<PictureBox>("ImgNatale");
  ImgLidiaeMassimo_ = Typed<PictureBox>("ImgLidiaeMassimo");
  FraEstratto_ = Typed<PanelFrame>("FraEstratto");
  FraCartellone_ = Typed<PanelFrame>("FraCartellone");
  FraRegole_ = Typed<PanelFrame>("FraRegole");
  FraOpzioni_ = Typed<PanelFrame>("FraOpzioni");
  FraEsci_ = Typed<PanelFrame>("FraEsci");
  FraPubblicita_ = Typed<PanelFrame>(kFraPubblicita);
  TxtCaratteristiche_ = Typed<QPlainTextEdit>("TxtCaratteristiche");

  // Clicks. Lidia's and Massimo's boards have no handler: they ignore the mouse.
  for (int i = 1; i <= 81; ++i)
    boards_[1][i - 1]->onClick = [this, i] {
      if (handlers_.lblG_Click) handlers_.lblG_Click(i);
      After();
    };
  for (int i = 1; i <= 4; ++i)
    pulsante_[i - 1]->onClick = [this, i] {
      if (handlers_.lblPulsante_Click) handlers_.lblPulsante_Click(i);
      After();
    };
  for (int i = 1; i <= 2; ++i)
    Typed<TextCell>(ElementName("lblESci", i))->onClick = [this, i] {
      if (handlers_.lblESci_Click) handlers_.lblESci_Click(i);
      After();
    };
  for (int i = 1; i <= 3; ++i) {
    TextCell* option = Typed<TextCell>(ElementName("lblOpzione", i));
    option->onPress = [this, i] {
      if (handlers_.lblOpzione_MouseDown) handlers_.lblOpzione_MouseDown(i);
      After();
    };
    option->onRelease = [this, i] {
      if (handlers_.lblOpzione_MouseUp) handlers_.lblOpzione_MouseUp(i);
      After();
    };
    option->onClick = [this, i] {
      if (handlers_.lblOpzione_Click) handlers_.lblOpzione_Click(i);
      After();
    };
  }
  QObject::connect(Typed<QPushButton>("cmdOk"), &QPushButton::clicked, this, [this] {
    if (handlers_.cmdOk_Click) handlers_.cmdOk_Click();
    After();
  });
}

template <typename T>
T* MainWindow::Typed(const std::string& name) const {
  auto* w = dynamic_cast<T*>(element(name));
  if (!w) throw std::logic_error("layout element missing or of another kind: " + name);
  return w;
}

QWidget* MainWindow::element(const std::string& name) const {
  auto it = widgets_.find(name);
  return it == widgets_.end() ? nullptr : it->second;
}

TextCell* MainWindow::cell(const std::string& name) const {
  return dynamic_cast<TextCell*>(element(name));
}

void MainWindow::ApplyLayout() { PlaceElements(*this, layout_, widgets_); }

void MainWindow::PlacePanels() {
  brenvola::PlacePanels(layout_);
  ApplyLayout();
}

void MainWindow::ScaleMainWindow(ScreenPixels screen) {
  brenvola::ScaleMainWindow(layout_, screen);
  ApplyLayout();
}

void MainWindow::After() { render(s_); }

void MainWindow::paintEvent(QPaintEvent* ev) {
  QPainter p(this);
  p.fillRect(ev->rect(), ToQColor(back_));
}

void MainWindow::closeEvent(QCloseEvent* ev) {
  // The window never closes by itself: the close command asks the exit question, and the
  // program ends from the dedication's "Ok!".
  ev->ignore();
  if (handlers_.CloseRequested) handlers_.CloseRequested();
  After();
}

void MainWindow::render(const GameState& s) {
  if (s.backColor != back_) {
    back_ = s.backColor;
    update();
  }
  if (s.lblDir != lblDir_) {
    lblDir_ = s.lblDir;
    for (auto& [box, relative] : designPictures_) box->SetPicture(s.lblDir + relative);
  }

  // Top bar.
  for (int i = 1; i <= 4; ++i) {
    const MenuButton& b = s.lblPulsante(i);
    pulsante_[i - 1]->SetText(Q(b.text));
    pulsante_[i - 1]->SetFore(b.fore);
    shpPulsanti_[i - 1]->SetFill(b.shape);
  }
  Show(imgTitolo_, s.imgTitoloVisible);
  lblTitolo_->SetText(Q(s.lblTitolo));

  // Standings and prize table.
  for (int i = 1; i <= 3; ++i) {
    auto& row = standings_[i - 1];
    row[0]->SetText(Q(s.lblClassN(i)));
    row[1]->SetText(Q(s.lblClassNome(i)));
    row[2]->SetText(QString::number(s.lblClassPunti(i)));
    row[3]->SetText(QString::number(s.lblClassTombsa(i)));
    row[4]->SetText(QString::number(s.lblClassTomb(i)));
  }
  for (int k = 1; k <= 6; ++k) {
    combPunti_[k - 1]->SetText(QString::number(s.lblCombPunti(k)));
    const Rgb c = ToRgb(s.combRow(k));
    combNome_[k - 1]->SetBack(c);
    combPunti_[k - 1]->SetBack(c);
    punti_[k - 1]->SetBack(c);
  }

  // Lidia's and Massimo's columns.
  lblCommentoLidia_->SetText(Q(s.lblCommentoLidia));
  lblCommentoMassimo_->SetText(Q(s.lblCommentoMassimo));
  ImgLidia_->SetPicture(s.ImgLidia);
  ImgMassimo_->SetPicture(s.ImgMassimo);
  for (int k = 0; k < 2; ++k) {
    nameCaptions_[k]->SetBack(s.lblScritteVarie(k).back);
    nameCaptions_[k]->SetFore(s.lblScritteVarie(k).fore);
  }

  // The three boards.
  const Board* boards[3] = {&s.lblL, &s.lblG, &s.lblM};
  for (int k = 0; k < 3; ++k)
    for (int i = 1; i <= 81; ++i) {
      const BoardCell& c = (*boards[k])(i);
      TextCell* w = boards_[k][i - 1];
      w->SetText(CellText(c.number));
      w->SetBack(ToRgb(c.back));
    }

  // Middle column.
  Show(lblUnGioco_, s.lblUnGiocoVisible);
  lblScrittaNumeroGioco_->SetText(Q(s.lblScrittaNumeroGioco));
  Show(lblScrittaNumeroGioco_, s.lblScrittaNumeroGiocoVisible);
  Show(lblGiocoTerminato_, s.lblGiocoTerminatoVisible);
  Show(lblLidiaeMassimo_, s.lblLidiaeMassimoVisible);
  Show(ImgLidiaeMassimo_, s.ImgLidiaeMassimoVisible);
  lblNumeroEstrazione_->SetText(Q(s.lblNumeroEstrazione));
  Show(lblNumeroEstrazione_, s.lblNumeroEstrazioneVisible);
  ImgNatale_->SetPicture(s.ImgNatale);

  // The drawn number and the big board.
  lblCommento_->SetText(Q(s.lblCommento));
  lblEstratto_->SetText(CellText(s.lblEstratto));
  lblEstratto2_->SetText(CellText(s.lblEstratto2));
  Show(lblCommento2_, s.lblCommento2Visible);
  Show(lblCommento3_, s.lblCommento3Visible);
  for (int n = 1; n <= 90; ++n) bigBoard_[n - 1]->SetBack(ToRgb(s.lblN(n)));

  // Exit question and options.
  for (QWidget* w : answers_) Show(w, s.lblESciVisible);
  Show(lblCiaoCiao_, s.lblCiaoCiaoVisible);
  voceOpzioni_[0]->SetText(Q(YesNo(s.lblVoceOpzioni.musiche)));
  voceOpzioni_[1]->SetText(Q(YesNo(s.lblVoceOpzioni.cartellone)));
  voceOpzioni_[2]->SetText(QString::number(s.lblVoceOpzioni.coloreSfondo));
  for (int i = 1; i <= 3; ++i) voceOpzioni_[i - 1]->SetOpaque(s.lblVoceOpzioniOpaque(i));
  musicLine_->SetText(Q(s.lblScritteVarie6));
  if (s.TxtCaratteristiche != rules_) {
    rules_ = s.TxtCaratteristiche;
    TxtCaratteristiche_->setPlainText(Q(rules_));
  }

  // Panels.
  Show(FraEstratto_, s.FraEstrattoVisible);
  Show(FraCartellone_, s.FraCartelloneVisible);
  Show(FraRegole_, s.FraRegoleVisible);
  Show(FraOpzioni_, s.FraOpzioniVisible);
  Show(FraEsci_, s.FraEsciVisible);
  Show(FraPubblicita_, s.FraPubblicitaVisible);
}

}  // namespace brenvola
