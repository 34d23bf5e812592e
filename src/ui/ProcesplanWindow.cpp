/*
 * Shows the process-plan window: an add button and two columns of frames, with one widget for each
 * plan frame of the ProcesplanVenster logic. Each ProcesplanFrameWidget sends the user's actions
 * through the Runner to its ProcesplanFrame, then mirrors the frame's selection, enabled actions,
 * history lines and automatic flag. The frame calls back through its OpVerversd and OpHertekenen
 * hooks. Pending lines are drawn by a delegate that asks the frame for each line's text and colour
 * at paint time. When the logic reports changed columns, RebuildColumns reuses the widgets of
 * surviving frames, makes widgets for new ones, and detaches the rest and deletes them later.
 */
#include "ui/ProcesplanWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <vector>

#include "client/windows/ProcesplanVenster.h"
#include "ui/CellFont.h"
#include "ui/QtPorts.h"

namespace xolvan {

namespace {

// Pixel height of every line in both lists; both delegates return it as their size hint's height.
constexpr int kItemHeight = 15;
constexpr int kHistListHeight = 87;
// A line with every column at its least width and all three flags.
constexpr int kLineCharacters = 58;

// The Rgb components go straight into QColor's red, green and blue.
QColor ToQColor(Rgb c) {
  return {c.R, c.G, c.B};
}

// One line of a plan list: black background, the text 2 pixels from the left and centred
// vertically. The selected line gets a dotted frame in its own colour, since the background
// never changes.
void PaintLine(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
               const QColor& colour) {
  // save and restore keep this item's font and pen from carrying over to the next item painted
  // with the same painter.
  painter->save();
  painter->fillRect(option.rect, ToQColor(kAchtergrond));
  painter->setFont(option.font);
  painter->setPen(colour);
  painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
  if (option.state & QStyle::State_Selected) {
    painter->setPen(QPen(colour, 1, Qt::DotLine));
    // Shrinking by one pixel on the right and bottom keeps the one-pixel dotted frame inside the
    // item's own rectangle.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

// Width is the space's advance times kLineCharacters plus 4 pixels. For example, a 7-pixel space
// gives 7 * 58 + 4 = 410 pixels. Height is always kItemHeight.
QSize LineSize(const QStyleOptionViewItem& option) {
  return {QFontMetrics(option.font).horizontalAdvance(QLatin1Char(' ')) * kLineCharacters + 4,
          kItemHeight};
}

// The pending lines: each item asks the logic what to draw, which also remembers the text.
class RegelDelegate : public QStyledItemDelegate {
 public:
  // frame_ is nulled by Detach once the logic's frame is gone; paint then draws nothing instead of
  // calling into it.
  RegelDelegate(ProcesplanFrame* frame, QObject* parent)
      : QStyledItemDelegate(parent), frame_(frame) {}
  void Detach() { frame_ = nullptr; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (frame_ == nullptr) return;
    // The row number is the index into the frame's lines. Painting therefore has an effect on the
    // logic, which remembers what it drew.
    const ProcesplanFrame::Item item = frame_->RegelTekenen(static_cast<std::size_t>(index.row()));
    PaintLine(painter, option, ToQt(item.Tekst), ToQColor(KleurRgb(item.Kleur)));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return LineSize(option);
  }

 private:
  ProcesplanFrame* frame_;
};

// The history view: its items hold their texts, drawn in teal.
class HistorieDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The text comes from the item itself, and the colour is always the frame's fixed history
  // colour.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    PaintLine(painter, option, index.data(Qt::DisplayRole).toString(),
              ToQColor(KleurRgb(ProcesplanFrame::kHistorieKleur)));
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return LineSize(option);
  }
};

// Base and Text are set in all three colour groups, so the list stays black when its window is
// inactive and when the list is disabled, as the history list always is.
void PaintBlack(QWidget* list, const QColor& text) {
  QPalette palette = list->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, ToQColor(kAchtergrond));
    palette.setColor(group, QPalette::Text, text);
  }
  list->setPalette(palette);
}

// The dialog "Planregel bewerken" over the fields of `bewerking`; it closes on "Annuleren" or
// once "Opslaan" was accepted.
void EditLine(QWidget* parent, PlanregelBewerking& bewerking) {
  // The dialog lives on the stack and exec blocks. Every lambda below captures locals by
  // reference, which holds because the connections go with the dialog before this function
  // returns.
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolscPlanregelEditForm"));
  dialog.setWindowTitle(QStringLiteral("Planregel bewerken"));
  auto* grid = new QGridLayout(&dialog);
  // The dialog takes its layout's size hint and cannot be resized by the user.
  grid->setSizeConstraint(QLayout::SetFixedSize);
  int row = 0;
  // labelled puts the caption in column 0 and the field in column 1, then moves to the next row.
  // The buddy lets the caption's mnemonic move focus to the field. check instead puts a box alone
  // in column 1.
  auto labelled = [&](const char* label, QWidget* field) {
    auto* caption = new QLabel(QString::fromUtf8(label), &dialog);
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row++, 1);
  };
  auto edit = [&](const char* name, const std::string& text) {
    auto* field = new QLineEdit(ToQt(text), &dialog);
    field->setObjectName(QString::fromLatin1(name));
    return field;
  };
  auto check = [&](const char* name, const char* caption, bool checked) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), &dialog);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    grid->addWidget(box, row++, 1);
    return box;
  };

  QLineEdit* treinnr = edit("treinnrEdit", bewerking.Treinnummer);
  labelled("Treinnummer:", treinnr);
  auto* activiteit = new QComboBox(&dialog);
  activiteit->setObjectName(QStringLiteral("actBox"));
  for (const char* item : kActiviteitItems) activiteit->addItem(QString::fromUtf8(item));
  activiteit->setCurrentIndex(bewerking.Activiteit);
  labelled("Activiteit:", activiteit);
  QLineEdit* van = edit("vanEdit", bewerking.VanSpoor);
  labelled("Van spoor:", van);
  QLineEdit* naar = edit("naarEdit", bewerking.NaarSpoor);
  labelled("Naar spoor:", naar);
  auto* dwang = new QComboBox(&dialog);
  dwang->setObjectName(QStringLiteral("dwangBox"));
  // Leaves room for 24 characters even while the combo box is still empty; showVariants fills it
  // below.
  dwang->setMinimumContentsLength(24);
  labelled("Dwang:", dwang);
  QCheckBox* roz = check("rozCheck", "Rijden op Zicht", bewerking.ROZ);
  QCheckBox* hCriterium = check("HCheck", "H-criterium", bewerking.HCriterium);
  QLineEdit* uur = edit("instelUurEdit", bewerking.InstelUur);
  QLineEdit* minuut = edit("instelMinEdit", bewerking.InstelMin);
  for (QLineEdit* field : {uur, minuut}) field->setMaximumWidth(48);
  auto* tijd = new QWidget(&dialog);
  auto* tijdRow = new QHBoxLayout(tijd);
  tijdRow->setContentsMargins(0, 0, 0, 0);
  tijdRow->addWidget(uur);
  tijdRow->addWidget(new QLabel(QStringLiteral(":"), tijd));
  tijdRow->addWidget(minuut);
  tijdRow->addStretch(1);
  labelled("Insteltijd:", tijd);
  QLineEdit* nieuwNr = edit("nieuwNrEdit", bewerking.NieuwNummer);
  labelled("Nieuw nummer:", nieuwNr);
  QLineEdit* restNr = edit("RestNrEdit", bewerking.RestNummer);
  labelled("Nummer voor achterblijvend treindeel:", restNr);
  QLineEdit* combineerNr = edit("CombineerNrEdit", bewerking.CombineerNummer);
  labelled("Combineren met trein met nummer:", combineerNr);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* annuleren = new QPushButton(QStringLiteral("Annuleren"), &dialog);
  auto* opslaan = new QPushButton(QStringLiteral("Opslaan"), &dialog);
  opslaan->setDefault(true);
  buttons->addWidget(annuleren);
  buttons->addWidget(opslaan);
  grid->addLayout(buttons, row, 0, 1, 2);

  // The blocker stops clear and addItem from emitting currentIndexChanged. Otherwise the slot
  // below would overwrite bewerking.Dwang before the stored index is restored.
  auto showVariants = [&] {
    const QSignalBlocker block(dwang);
    dwang->clear();
    for (const std::string& item : bewerking.DwangItems()) dwang->addItem(ToQt(item));
    dwang->setCurrentIndex(bewerking.Dwang);
  };
  showVariants();
  // Each edit of either track copies both texts into bewerking, lets SporenGewijzigd recompute,
  // and then refills the Dwang list from DwangItems and the Dwang index.
  auto tracksChanged = [&] {
    bewerking.VanSpoor = FromQt(van->text());
    bewerking.NaarSpoor = FromQt(naar->text());
    bewerking.SporenGewijzigd();
    showVariants();
  };
  QObject::connect(van, &QLineEdit::textChanged, &dialog, tracksChanged);
  QObject::connect(naar, &QLineEdit::textChanged, &dialog, tracksChanged);
  QObject::connect(dwang, &QComboBox::currentIndexChanged, &dialog,
                   [&](int index) { bewerking.Dwang = index; });
  // Annuleren only rejects. Track texts and the Dwang index that the live handlers already wrote
  // into bewerking stay there.
  QObject::connect(annuleren, &QPushButton::clicked, &dialog, &QDialog::reject);
  // Copies every field back, then accepts only when bewerking.Opslaan() returns true. On false the
  // dialog stays open with the user's input.
  QObject::connect(opslaan, &QPushButton::clicked, &dialog, [&] {
    bewerking.Treinnummer = FromQt(treinnr->text());
    bewerking.Activiteit = activiteit->currentIndex();
    bewerking.VanSpoor = FromQt(van->text());
    bewerking.NaarSpoor = FromQt(naar->text());
    bewerking.Dwang = dwang->currentIndex();
    bewerking.ROZ = roz->isChecked();
    bewerking.HCriterium = hCriterium->isChecked();
    bewerking.InstelUur = FromQt(uur->text());
    bewerking.InstelMin = FromQt(minuut->text());
    bewerking.NieuwNummer = FromQt(nieuwNr->text());
    bewerking.RestNummer = FromQt(restNr->text());
    bewerking.CombineerNummer = FromQt(combineerNr->text());
    if (bewerking.Opslaan()) dialog.accept();
  });
  treinnr->setFocus();
  dialog.exec();
}

}  // namespace

// One column of frames: every frame gets an equal share of the height, the last one also what
// the division leaves over.
class PlanColumn : public QWidget {
 public:
  // Uses the logic only for FrameHoogte, so it holds it as a const reference.
  PlanColumn(const ProcesplanVenster& logica, ProcesplanVenster::Kolom kolom, QWidget* parent)
      : QWidget(parent), logica_(logica), kolom_(kolom) {}

  // Reparents each frame to this column and shows it, so a widget that moved from the other column
  // lands here. It then places the frames at once.
  void SetFrames(std::vector<QWidget*> frames) {
    frames_ = std::move(frames);
    for (QWidget* frame : frames_) {
      frame->setParent(this);
      frame->show();
    }
    Place();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    Place();
  }

 private:
  // Example: with three frames in a 700-pixel column and FrameHoogte returning 233, the tops are
  // 0, 233 and 466, and the last frame is 700 - 466 = 234 pixels high. An empty list places
  // nothing.
  void Place() {
    const int share = logica_.FrameHoogte(kolom_, height());
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const int top = static_cast<int>(i) * share;
      const int h = i + 1 == frames_.size() ? height() - top : share;
      frames_[i]->setGeometry(0, top, width(), h);
    }
  }

  const ProcesplanVenster& logica_;
  ProcesplanVenster::Kolom kolom_;
  std::vector<QWidget*> frames_;
};

// The frame of one plan: title, buttons, the history view and the pending lines with their popup
// menu. Every action goes through the frame's logic; afterwards the list shows the logic's
// selection and the actions its enabled state.
class ProcesplanFrameWidget : public QFrame {
 public:
  // frame_ is a pointer rather than a reference so that Detach can null it. The runner is the
  // window's own, moved into this widget.
  ProcesplanFrameWidget(ProcesplanFrame& frame, ProcesplanVenster& venster, Gebruiker& gebruiker,
                        Runner run, QWidget* parent)
      : QFrame(parent),
        frame_(&frame),
        venster_(venster),
        gebruiker_(gebruiker),
        run_(std::move(run)) {
    setObjectName(ToQt(frame.ComponentNaam()));
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    auto* titelPanel = new QWidget(this);
    titelPanel->setObjectName(QStringLiteral("TitelPanel"));
    auto* titelRow = new QHBoxLayout(titelPanel);
    titelRow->setContentsMargins(2, 0, 2, 0);
    auto* titelLabel = new QLabel(ToQt(frame.Titel()), titelPanel);
    titelLabel->setObjectName(QStringLiteral("titelLabel"));
    titelRow->addWidget(titelLabel);
    column->addWidget(titelPanel);

    // Every action starts disabled until ShowActions enables it. Triggering it hands `work` to
    // Act, which runs it through run_ on the current frame.
    auto action = [&](const char* name, const char* caption, auto work) {
      auto* a = new QAction(QString::fromUtf8(caption), this);
      a->setObjectName(QString::fromLatin1(name));
      a->setEnabled(false);
      connect(a, &QAction::triggered, this, [this, work] { Act(work); });
      return a;
    };
    voerNuUit_ = action("VoernuuitAct", "Voer nu uit", [](ProcesplanFrame& f) { f.VoerNuUit(); });
    geenARI_ =
        action("GeenARIAct", "Uitschakelen voor ARI", [](ProcesplanFrame& f) { f.GeenARI(); });
    verwerk_ =
        action("VVAct", "Verwerk vertraging", [](ProcesplanFrame& f) { f.VerwerkVertraging(); });
    // Without a core, Bewerk is not called. The line editor the frame gets is the modal EditLine
    // dialog.
    bewerk_ = action("BewerkAct", "Bewerk", [this](ProcesplanFrame& f) {
      if (TvCore* core = venster_.Core()) {
        f.Bewerk(*core, gebruiker_, [this](PlanregelBewerking& b) { EditLine(this, b); });
      }
    });
    verwijder_ =
        action("DelAct", "Verwijder", [this](ProcesplanFrame& f) { f.Verwijder(gebruiker_); });

    auto* btnPanel = new QWidget(this);
    btnPanel->setObjectName(QStringLiteral("btnPanel"));
    auto* buttons = new QHBoxLayout(btnPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Each button mirrors its action: a click triggers the action, and the action's enabledChanged
    // drives the button. It starts disabled, like the action.
    auto button = [&](const char* name, QAction* a) {
      auto* b = new QPushButton(a->text(), btnPanel);
      b->setObjectName(QString::fromLatin1(name));
      b->setEnabled(false);
      connect(b, &QPushButton::clicked, a, &QAction::trigger);
      connect(a, &QAction::enabledChanged, b, &QPushButton::setEnabled);
      buttons->addWidget(b);
    };
    button("ExecBut", voerNuUit_);
    ariCheck_ = new QCheckBox(QStringLiteral("Automatisch"), btnPanel);
    ariCheck_->setObjectName(QStringLiteral("ARICheck"));
    ariCheck_->setChecked(frame.Automatisch());
    buttons->addWidget(ariCheck_);
    button("EditBut", bewerk_);
    button("DelBut", verwijder_);
    buttons->addStretch(1);
    column->addWidget(btnPanel);
    // clicked fires only on user clicks. The setChecked calls that mirror the logic's flag
    // therefore never reach AutomatischGeklikt.
    connect(ariCheck_, &QCheckBox::clicked, this,
            [this] { Act([](ProcesplanFrame& f) { f.AutomatischGeklikt(); }); });

    histList_ = new QListWidget(this);
    histList_->setObjectName(QStringLiteral("HistList"));
    histList_->setFixedHeight(kHistListHeight);
    // Disabled, so the history cannot be selected. PaintBlack's Disabled group keeps it black with
    // teal text.
    histList_->setEnabled(false);
    // It cannot be scrolled anyway; the bars would only take the room of a line.
    histList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    histList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    histList_->setUniformItemSizes(true);
    histList_->setItemDelegate(new HistorieDelegate(histList_));
    PaintBlack(histList_, ToQColor(KleurRgb(ProcesplanFrame::kHistorieKleur)));
    column->addWidget(histList_);

    // Its items carry no text: the delegate draws each row from the frame, so the list only needs
    // the right number of items.
    regelList_ = new QListWidget(this);
    regelList_->setObjectName(QStringLiteral("RegelList"));
    regelList_->setUniformItemSizes(true);
    regelList_->setSelectionMode(QAbstractItemView::SingleSelection);
    regelDelegate_ = new RegelDelegate(&frame, regelList_);
    regelList_->setItemDelegate(regelDelegate_);
    PaintBlack(regelList_, Qt::white);
    regelList_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Filtering the viewport sees mouse presses before the list handles them; see eventFilter.
    regelList_->viewport()->installEventFilter(this);
    column->addWidget(regelList_, 1);

    // Enter edits the selected line as a double click does; Delete removes it.
    bewerk_->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    verwijder_->setShortcut(QKeySequence(QKeySequence::Delete));
    for (QAction* a : {bewerk_, verwijder_}) {
      // Widget shortcuts act only while this frame's list has focus. Return and Delete in another
      // frame's list reach that frame's actions instead.
      a->setShortcutContext(Qt::WidgetShortcut);
      regelList_->addAction(a);
    }

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("RegelPopup"));
    // The popup has its own items so that its captions can differ from the buttons. Each item
    // triggers its action and follows that action's enabled state.
    for (auto [a, caption] :
         {std::pair{voerNuUit_, "Voer nu uit"}, std::pair{geenARI_, "Uitschakelen voor ARI"},
          std::pair{verwerk_, "Vertraging verwerken"}, std::pair{bewerk_, "Bewerken..."},
          std::pair{verwijder_, "Verwijderen..."}}) {
      QAction* item = popup_->addAction(QString::fromUtf8(caption));
      item->setEnabled(false);
      connect(item, &QAction::triggered, a, &QAction::trigger);
      connect(a, &QAction::enabledChanged, item, &QAction::setEnabled);
    }

    // Forwards the list's current row to the logic. The setCurrentRow calls made under a
    // QSignalBlocker in Refresh and Act do not arrive here.
    connect(regelList_, &QListWidget::currentRowChanged, this, [this](int row) {
      if (frame_ == nullptr) return;
      frame_->Selecteer(row);
      ShowActions();
    });
    connect(regelList_, &QListWidget::itemDoubleClicked, bewerk_, &QAction::trigger);
    // Re-evaluates first, so the menu's enabled items match the selection at the moment it opens.
    connect(regelList_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
      Reevaluate();
      popup_->popup(regelList_->viewport()->mapToGlobal(pos));
    });

    // The hooks keep a QPointer, so a hook called after this widget is deleted does nothing.
    const QPointer<ProcesplanFrameWidget> self(this);
    frame.OpVerversd = [self] {
      if (self) self->Refresh();
    };
    frame.OpHertekenen = [self] {
      if (self) self->regelList_->viewport()->update();
    };
    Refresh();
  }

  ~ProcesplanFrameWidget() override {
    // The lists go after this part of the object: their last signals must not reach it.
    regelList_->blockSignals(true);
    histList_->blockSignals(true);
  }

  // The frame's logic is gone; the widget shows nothing more and is about to go.
  void Detach() {
    // With frame_ null, Refresh, Reevaluate, Act and the current-row slot all return early. The
    // delegate stops painting, and the widget is hidden.
    frame_ = nullptr;
    regelDelegate_->Detach();
    hide();
  }

  // The logic's items changed: as many pending items as lines, the history texts, the check box
  // and the actions.
  void Refresh() {
    // Trailing items are deleted, or empty ones appended, until the count equals RegelAantal. The
    // blocker keeps the removal of the current item and ShowSelection from calling Selecteer back
    // into the logic.
    if (frame_ == nullptr) return;
    {
      const QSignalBlocker block(regelList_);
      const int count = static_cast<int>(frame_->RegelAantal());
      while (regelList_->count() > count) delete regelList_->takeItem(regelList_->count() - 1);
      while (regelList_->count() < count) regelList_->addItem(new QListWidgetItem);
      ShowSelection();
    }
    const std::vector<std::string>& historie = frame_->HistorieItems();
    const int count = static_cast<int>(historie.size());
    while (histList_->count() > count) delete histList_->takeItem(histList_->count() - 1);
    while (histList_->count() < count) histList_->addItem(QString());
    for (int i = 0; i < count; ++i) {
      const QString text = ToQt(historie[static_cast<std::size_t>(i)]);
      // Only changed texts are set, so unchanged history lines raise no item change.
      if (histList_->item(i)->text() != text) histList_->item(i)->setText(text);
    }
    {
      const QSignalBlocker block(ariCheck_);
      ariCheck_->setChecked(frame_->Automatisch());
    }
    // Repaints every pending row, because the delegate fetches the texts only when it paints.
    regelList_->viewport()->update();
    ShowActions();
  }

 protected:
  // A right press on a line first makes that line current, so the context menu acts on it. Because
  // the filter runs before the list handles the press, a left press re-evaluates the previous row;
  // the new row then arrives through currentRowChanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == regelList_->viewport() && event->type() == QEvent::MouseButtonPress) {
      const auto* press = static_cast<QMouseEvent*>(event);
      const QModelIndex index = regelList_->indexAt(press->position().toPoint());
      if (press->button() == Qt::RightButton && index.isValid()) {
        regelList_->setCurrentRow(index.row());
      }
      // Every press re-evaluates the actions, also on the line that was already selected.
      Reevaluate();
    }
    return QFrame::eventFilter(watched, event);
  }

 private:
  // The lambda holds a reference to `work`, which lives only during this call. Afterwards the work
  // may have detached this widget, since RebuildColumns only deletes later, so frame_ is checked
  // again before mirroring the logic.
  template <typename Work>
  void Act(const Work& work) {
    run_([this, &work] {
      if (frame_ != nullptr) work(*frame_);
    });
    if (frame_ == nullptr) return;
    {
      const QSignalBlocker block(regelList_);
      ShowSelection();
      // Draw at once, so that the remembered texts are those of the lines now shown.
      regelList_->viewport()->repaint();
    }
    Reevaluate();
    const QSignalBlocker block(ariCheck_);
    ariCheck_->setChecked(frame_->Automatisch());
  }

  // Pushes the list's current row, which is -1 when none is current, to the logic and then mirrors
  // the enabled actions it reports.
  void Reevaluate() {
    if (frame_ == nullptr) return;
    frame_->Selecteer(regelList_->currentRow());
    ShowActions();
  }

  // The list's current item follows the logic's selection.
  void ShowSelection() {
    // A negative or out-of-range index from the logic clears the list's current row.
    const int index = frame_->GeselecteerdeIndex();
    if (index >= 0 && index < regelList_->count()) {
      regelList_->setCurrentRow(index);
    } else {
      regelList_->setCurrentRow(-1);
    }
  }

  // Each flag enables one action; the buttons and popup items follow through enabledChanged. The
  // callers must have checked that frame_ is not null.
  void ShowActions() {
    const ActieStatus& acties = frame_->Acties();
    voerNuUit_->setEnabled(acties.VoerNuUit);
    geenARI_->setEnabled(acties.GeenARI);
    verwerk_->setEnabled(acties.VerwerkVertraging);
    bewerk_->setEnabled(acties.Bewerk);
    verwijder_->setEnabled(acties.Verwijder);
  }

  ProcesplanFrame* frame_;
  ProcesplanVenster& venster_;
  Gebruiker& gebruiker_;
  Runner run_;
  QAction* voerNuUit_;
  QAction* geenARI_;
  QAction* verwerk_;
  QAction* bewerk_;
  QAction* verwijder_;
  QCheckBox* ariCheck_;
  QListWidget* histList_;
  QListWidget* regelList_;
  RegelDelegate* regelDelegate_;
  QMenu* popup_;
};

// Qt::Window makes this a top-level window even though it has a parent.
ProcesplanWindow::ProcesplanWindow(ProcesplanVenster& logica, Gebruiker& gebruiker, Runner run,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window), logica_(logica), gebruiker_(gebruiker), run_(std::move(run)) {
  setObjectName(QStringLiteral("xolscProcesplanForm"));
  setWindowTitle(QStringLiteral("Procesplan Rijwegen"));
  // The whole window uses the cell font. The delegates measure with option.font, so LineSize
  // follows this font.
  setFont(CellFont());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* toevoegen = new QPushButton(QStringLiteral("Procesplan toevoegen"), this);
  toevoegen->setObjectName(QStringLiteral("toevoegBut"));
  column->addWidget(toevoegen);
  auto* columns = new QHBoxLayout;
  columns->setSpacing(0);
  liPanel_ = new PlanColumn(logica_, ProcesplanVenster::Kolom::Links, this);
  liPanel_->setObjectName(QStringLiteral("LiPanel"));
  rePanel_ = new PlanColumn(logica_, ProcesplanVenster::Kolom::Rechts, this);
  rePanel_->setObjectName(QStringLiteral("RePanel"));
  // Equal stretch: once the right column shows, it takes half the width.
  columns->addWidget(liPanel_, 1);
  columns->addWidget(rePanel_, 1);
  column->addLayout(columns, 1);
  connect(toevoegen, &QPushButton::clicked, this, [this] { AddPlan(); });

  const QPointer<ProcesplanWindow> self(this);
  // Guarded by a QPointer like the frames' hooks, so a column change reported after the window is
  // gone does nothing.
  logica_.OpKolommenGewijzigd = [self] {
    if (self) self->RebuildColumns();
  };
  RebuildColumns();
  resize(1000, 700);
}

void ProcesplanWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // OnClosed runs only when the close was accepted and a handler is set.
  if (event->isAccepted() && OnClosed) OnClosed();
}

void ProcesplanWindow::AddPlan() {
  // Without a StartFolder hook, the empty folder lets QFileDialog pick its own start. Only an
  // existing .xvp file can be chosen.
  QFileDialog dialog(this, QStringLiteral("Open Procesplan"),
                     StartFolder ? StartFolder() : QString(),
                     QStringLiteral("XolVan Procesplan (*.xvp)"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("xvp"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string bestand = FromQt(dialog.selectedFiles().front());
  bool added = false;
  // The plan is added through the runner. OnPlanAdded hears of the file only when PlanToevoegen
  // returned a frame.
  run_([this, &bestand, &added] { added = logica_.PlanToevoegen(bestand, gebruiker_) != nullptr; });
  if (added && OnPlanAdded) OnPlanAdded(dialog.selectedFiles().front());
}

void ProcesplanWindow::RebuildColumns() {
  // kept maps every frame still shown to its widget. What stays in frames_ afterwards is only the
  // widgets whose frames vanished.
  std::map<const ProcesplanFrame*, ProcesplanFrameWidget*> kept;
  auto widgetsFor = [&](const ProcesplanVenster::Frames& kolom) {
    std::vector<QWidget*> widgets;
    for (const auto& frame : kolom) {
      ProcesplanFrameWidget* widget = nullptr;
      const auto found = frames_.find(frame.get());
      // A frame without hooks is a new one, even where an old one lived at the same address.
      if (found != frames_.end() && frame->OpVerversd) {
        widget = found->second;
        frames_.erase(found);
      } else {
        // A new widget sets the frame's hooks in its constructor, which is why a frame with
        // OpVerversd already set counts as one that a widget serves.
        widget = new ProcesplanFrameWidget(*frame, logica_, gebruiker_, run_, this);
      }
      kept[frame.get()] = widget;
      widgets.push_back(widget);
    }
    return widgets;
  };
  // A widget found for the left column may have been in the right one before; SetFrames reparents
  // it.
  liPanel_->SetFrames(widgetsFor(logica_.Links()));
  rePanel_->SetFrames(widgetsFor(logica_.Rechts()));
  // Later, not now: a column may change while one of the frame's own actions still runs.
  for (auto& [frame, widget] : frames_) {
    widget->Detach();
    widget->deleteLater();
  }
  // From now on frames_ holds exactly the widgets shown in either column.
  frames_ = std::move(kept);
  // The right column hides when the logic says so; the equal stretch then gives the left column
  // the whole width.
  rePanel_->setVisible(logica_.RechtsZichtbaar());
}

}  // namespace xolvan
