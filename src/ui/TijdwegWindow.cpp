/*
 * Builds the time-distance window: a tab with a LijnView for each line, a horizontal time
 * scrollbar, and buttons for zoom, now and save. All tabs share one view range, van_ as the first
 * second shown and duur_ as its span. Bijwerken runs every second while the window is visible: it
 * reloads the lines and planned paths for the host's current core, moves van_ when following the
 * clock, sets the scrollbar and repaints the shown tab. The views keep no data; on each paint and
 * mouse event they ask Inhoud for the content and Beeld for the view.
 */
#include "ui/TijdwegWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "base/TextCodec.h"
#include "graph/SvgCanvas.h"
#include "host/TxolvanMain.h"
#include "ui/TijdwegCanvasQt.h"

namespace xolvan {

namespace {

// Zoom limits on the shown span: 600 s up to 8 hours.
constexpr ClockValue kKortsteDuur = 600;
constexpr ClockValue kLangsteDuur = 8 * 3600;

QString TabText(const TijdwegLijn& lijn) {
  return QString::fromStdString(Cp1252ToUtf8(lijn.Naam));
}

// One line's diagram in a tab.
class LijnView : public QWidget {
 public:
  LijnView(TijdwegWindow& window, int lijn) : QWidget(nullptr), window_(window), lijn_(lijn) {
    setMouseTracking(true);
    setMinimumSize(400, 200);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    TijdwegInhoud inhoud;
    // Inhoud fails when there is no core or the core changed since the last Bijwerken; the view
    // then paints only white.
    if (!window_.Inhoud(lijn_, inhoud)) {
      painter.fillRect(rect(), Qt::white);
      return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    TijdwegCanvasQt canvas(painter);
    TijdwegTekenen(canvas, inhoud, window_.Beeld(width(), height()));
  }

  void mouseMoveEvent(QMouseEvent* event) override { ShowTrain(event); }
  void mousePressEvent(QMouseEvent* event) override { ShowTrain(event); }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (const std::optional<TijdwegTreffer> treffer = Hit(event)) {
      window_.TreinStatusOpenen(treffer->Treinnummer);
    }
  }

  void wheelEvent(QWheelEvent* event) override {
    // One wheel notch is 120; smaller deltas round to 0 and are ignored. Ctrl zooms, with forward
    // giving 0.8. Otherwise it scrolls a tenth of the span per notch, forward going earlier, so
    // with a span of 3600 one notch forward moves by -360 s.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) return;
    if (event->modifiers() & Qt::ControlModifier) {
      window_.Zoomen(notches > 0 ? 0.8 : 1.25);
    } else {
      window_.Schuiven(-notches * window_.Duur() / 10);
    }
    event->accept();
  }

 private:
  // Recomputes content and view on each call, so a hit always matches what is currently painted.
  std::optional<TijdwegTreffer> Hit(QMouseEvent* event) {
    TijdwegInhoud inhoud;
    if (!window_.Inhoud(lijn_, inhoud)) return std::nullopt;
    const QPointF p = event->position();
    return TijdwegZoeken(inhoud, window_.Beeld(width(), height()), {p.x(), p.y()});
  }

  void ShowTrain(QMouseEvent* event) {
    if (const std::optional<TijdwegTreffer> treffer = Hit(event)) {
      QToolTip::showText(event->globalPosition().toPoint(),
                         QString::fromStdString(TijdwegTreinTekst(*treffer)), this);
    } else {
      QToolTip::hideText();
    }
  }

  TijdwegWindow& window_;
  int lijn_;
};

}  // namespace

TijdwegWindow::TijdwegWindow(TxolvanMain& host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host) {
  setObjectName(QStringLiteral("TijdwegWindow"));
  setWindowTitle(QStringLiteral("Tijdwegdiagram"));
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto button = [&](const char* name, const QString& caption, auto work) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, work);
    row->addWidget(b);
  };
  button("inzoomen", QStringLiteral("Inzoomen"), [this] { Zoomen(0.5); });
  button("uitzoomen", QStringLiteral("Uitzoomen"), [this] { Zoomen(2); });
  button("nu", QStringLiteral("Nu"), [this] {
    volgen_ = true;
    Bijwerken();
  });
  row->addStretch();
  button("opslaan", QStringLiteral("Opslaan als afbeelding..."), [this] { SaveDialog(); });
  column->addLayout(row);
  tabs_ = new QTabWidget(this);
  column->addWidget(tabs_, 1);
  scroll_ = new QScrollBar(Qt::Horizontal, this);
  column->addWidget(scroll_);
  // sliderMoved fires only on a user drag, never on setValue, so dragging stops following the
  // clock and changes van_ directly.
  connect(scroll_, &QScrollBar::sliderMoved, this, [this](int value) {
    volgen_ = false;
    van_ = value;
    if (QWidget* view = tabs_->currentWidget()) view->update();
  });
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Ticks while the window is hidden do nothing; the next visible tick catches up.
    if (isVisible()) Bijwerken();
  });
  timer_.start();
  resize(900, 480);
}

void TijdwegWindow::RebuildTabs(const std::vector<TijdwegLijn>& lijnen) {
  // removeTab does not delete the widget, so each view is deleted here.
  while (tabs_->count() > 0) {
    QWidget* view = tabs_->widget(0);
    tabs_->removeTab(0);
    delete view;
  }
  for (std::size_t i = 0; i < lijnen.size(); ++i) {
    tabs_->addTab(new LijnView(*this, static_cast<int>(i)), TabText(lijnen[i]));
  }
}

void TijdwegWindow::Bijwerken() {
  const TpCore* core = host_.Core();
  core_ = core;
  if (!core) {
    gepland_.clear();
    RebuildTabs({});
    return;
  }
  const std::vector<TijdwegLijn>& lijnen = host_.Tijdweg().Lijnen(*core);
  // Tabs are rebuilt only when the count or a name differs, so the selected tab survives the
  // updates each second.
  bool same = tabs_->count() == static_cast<int>(lijnen.size());
  for (std::size_t i = 0; same && i < lijnen.size(); ++i) {
    same = tabs_->tabText(static_cast<int>(i)) == TabText(lijnen[i]);
  }
  if (!same) RebuildTabs(lijnen);
  gepland_.clear();
  // gepland_ is rebuilt on each update, one entry per line, in tab order, as Inhoud expects.
  for (const TijdwegLijn& lijn : lijnen) gepland_.push_back(GeplandePaden(*core, lijn));
  if (volgen_) {
    // The clock stays in the first three quarters of the window.
    const ClockValue nu = SimClock();
    // With a span of 3600 and van_ at 0, a clock at 2800 is past 2700, so van_ becomes 1900 and
    // the clock sits a quarter into the view.
    if (nu < van_ || nu > van_ + duur_ * 3 / 4) van_ = nu - duur_ / 4;
  }
  ShowRange();
  if (QWidget* view = tabs_->currentWidget()) view->update();
}

void TijdwegWindow::ShowRange() {
  if (!core_) return;
  const ClockValue nu = SimClock();
  // The range is widened to include van_ and the clock, so a view scrolled past the timetable
  // keeps its value instead of being clamped. The blocker keeps these calls from emitting
  // scrollbar signals.
  const ClockValue first = std::min({core_->StartTijd, van_, nu - duur_});
  const ClockValue last = std::max({core_->StopTijd - duur_, van_, nu});
  const QSignalBlocker blocker(scroll_);
  scroll_->setRange(first, last);
  scroll_->setPageStep(duur_);
  scroll_->setSingleStep(duur_ / 10);
  scroll_->setValue(van_);
}

bool TijdwegWindow::Inhoud(int lijn, TijdwegInhoud& inhoud) {
  const TpCore* core = host_.Core();
  // A different core means gepland_ belongs to old data, so nothing is drawn until Bijwerken runs.
  if (!core || core != core_) return false;
  const std::vector<TijdwegLijn>& lijnen = host_.Tijdweg().Lijnen(*core);
  const auto index = static_cast<std::size_t>(lijn);
  // Both lists are checked because the lines can change between two updates.
  if (index >= lijnen.size() || index >= gepland_.size()) return false;
  inhoud = {&lijnen[index], &gepland_[index], &host_.Tijdweg().Gereden(index)};
  return true;
}

TijdwegBeeld TijdwegWindow::Beeld(double breedte, double hoogte) const {
  TijdwegBeeld beeld;
  beeld.van = van_;
  beeld.tot = van_ + duur_;
  beeld.breedte = breedte;
  beeld.hoogte = hoogte;
  // Before the game has started there is no clock line, and kNoTime is passed instead.
  beeld.nu = host_.Gestart() ? SimClock() : kNoTime;
  return beeld;
}

void TijdwegWindow::Zoomen(double factor) {
  const ClockValue midden = van_ + duur_ / 2;
  // Zooming keeps the middle in place: van_ 0, span 3600 and factor 0.5 give a middle of 1800, a
  // span of 1800 and van_ 900. The span is clamped to the zoom limits.
  duur_ = std::clamp(static_cast<ClockValue>(duur_ * factor), kKortsteDuur, kLangsteDuur);
  van_ = midden - duur_ / 2;
  Bijwerken();
}

void TijdwegWindow::Schuiven(ClockValue seconden) {
  volgen_ = false;
  van_ += seconden;
  Bijwerken();
}

void TijdwegWindow::TreinStatusOpenen(const std::string& treinnummer) {
  if (host_.Gestart()) host_.TreinStatus().Openen(treinnummer);
}

bool TijdwegWindow::Opslaan(const QString& bestand) {
  TijdwegInhoud inhoud;
  if (!Inhoud(tabs_->currentIndex(), inhoud)) return false;
  const QWidget* view = tabs_->currentWidget();
  const TijdwegBeeld beeld = Beeld(view->width(), view->height());
  // A .svg suffix, in any case, is written through SvgCanvas at the view's size; any other name
  // becomes a raster image.
  if (bestand.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    SvgCanvas svg;
    if (!svg.Openen(bestand.toStdString(), beeld.breedte, beeld.hoogte)) return false;
    TijdwegTekenen(svg, inhoud, beeld);
    return svg.Sluiten();
  }
  QImage image(view->size(), QImage::Format_RGB32);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TijdwegCanvasQt canvas(painter);
    TijdwegTekenen(canvas, inhoud, beeld);
  }
  // A name with a dot lets QImage pick the format from its suffix; a name without a dot is saved
  // as PNG.
  const bool known = bestand.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ||
                     bestand.contains(QLatin1Char('.'));
  return image.save(bestand, known ? nullptr : "PNG");
}

void TijdwegWindow::SaveDialog() {
  const QString bestand = QFileDialog::getSaveFileName(
      this, QStringLiteral("Opslaan als afbeelding"), QString(),
      QStringLiteral("PNG-afbeelding (*.png);;SVG-afbeelding (*.svg)"));
  // The name is empty when the user cancels the file dialog.
  if (bestand.isEmpty()) return;
  if (!Opslaan(bestand)) {
    QMessageBox::warning(this, QStringLiteral("Fout"),
                         QStringLiteral("De afbeelding kan niet worden opgeslagen."));
  }
}

}  // namespace xolvan
