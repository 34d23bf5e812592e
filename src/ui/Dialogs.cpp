/*
 * Builds each modal window on the stack as a QDialog that owns its child widgets, runs it with
 * exec, and reads the fields back only when the window was accepted. Most windows take their OK
 * and Annuleren buttons from OkCancel, which gives them fixed captions and object names. The
 * scenario window pushes every list selection straight into ScenarioKeuze, while the input windows
 * copy their record into edits and checkboxes and write the fields back on OK. FollowCheck and the
 * follow lambda in AskNewService keep edits enabled and coloured according to their checkbox, with
 * ShowFieldColour supplying the background.
 */
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <vector>

#include "client/windows/GesprekInvoer.h"
#include "host/ScenarioKeuze.h"
#include "ui/QtPorts.h"

namespace xolvan {

namespace {

// The button box is parented to the dialog, which deletes it; the caller still has to add it to a
// layout.
QDialogButtonBox* OkCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // Setting the captions replaces the standard button texts Qt would otherwise show.
  ok->setText(QStringLiteral("OK"));
  // Fixed object names make the buttons reachable through QObject::findChild.
  ok->setObjectName(QStringLiteral("okBut"));
  // As the default button, OK is pressed by Enter in a field.
  ok->setDefault(true);
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setText(QStringLiteral("Annuleren"));
  cancel->setObjectName(QStringLiteral("cancelBut"));
  // accepted and rejected close the window with the matching exec result.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

bool ShowScenarioDialog(QWidget* parent, ScenarioKeuze& keuze) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Scenario kiezen"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Beschikbare scenario's:"), &dialog));
  auto* list = new QListWidget(&dialog);
  // The list rows are in the order of keuze.Items(), so a row number is also the index that Select
  // receives.
  for (const std::string& item : keuze.Items()) list->addItem(ToQt(item));
  layout->addWidget(list);
  layout->addWidget(new QLabel(QStringLiteral("Beschrijving:"), &dialog));
  auto* description = new QPlainTextEdit(&dialog);
  description->setReadOnly(true);
  layout->addWidget(description);
  layout->addWidget(OkCancel(dialog));

  // Shows the description of whatever keuze has selected now and scrolls it back to the top.
  auto show = [&] {
    description->setPlainText(ToQt(keuze.Beschrijving()));
    description->moveCursor(QTextCursor::Start);
  };
  QObject::connect(list, &QListWidget::currentRowChanged, &dialog, [&](int row) {
    // Row −1, for no current item, is not passed on to Select.
    if (row < 0) return;
    keuze.Select(row);
    show();
  });
  // The handler is connected before the row is set, so the starting selection also reaches keuze;
  // with nothing selected yet, the first item is chosen.
  list->setCurrentRow(keuze.Selected() < 0 ? 0 : keuze.Selected());
  // Runs once more in case setting the row emitted no change, as with an empty list.
  show();
  dialog.resize(480, 360);
  // True only for OK; any selection made while the window was open stays in keuze even after
  // Annuleren.
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                               const QString& text) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolscStringInputForm"));
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  auto* inputLabel = new QLabel(label, &dialog);
  inputLabel->setObjectName(QStringLiteral("InputLabel"));
  layout->addWidget(inputLabel);
  auto* edit = new QLineEdit(text, &dialog);
  edit->setObjectName(QStringLiteral("InputEdit"));
  edit->setMinimumWidth(260);
  layout->addWidget(edit);
  layout->addWidget(OkCancel(dialog));
  // The whole starting text is selected so that typing replaces it.
  edit->selectAll();
  edit->setFocus();
  // Annuleren or closing the window gives none; the text is read before the dialog goes out of
  // scope.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return edit->text();
}

void ShowAboutDialog(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Info"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* name = new QLabel(QStringLiteral("Xolvan"), &dialog);
  QFont big = name->font();
  big.setBold(true);
  // Six points larger than the label's own font.
  big.setPointSize(big.pointSize() + 6);
  name->setFont(big);
  layout->addWidget(name);
  // XOLVAN_VERSION has to be a string literal, because it is joined to "Versie " by literal
  // concatenation inside QStringLiteral.
  layout->addWidget(new QLabel(QStringLiteral("Versie " XOLVAN_VERSION), &dialog));
  auto* text =
      new QLabel(QStringLiteral("Een simulator van een seinhuis in Nederlandse stijl.\n\n"
                                "Stel rijwegen in, bedien wissels, beantwoord de telefoon en\n"
                                "laat de treinen op tijd rijden."),
                 &dialog);
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  // The result is not used; the window only informs.
  dialog.exec();
}

bool AskWhomToCall(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolscTelefoonBelForm"));
  dialog.setWindowTitle(QStringLiteral("Opbellen..."));
  dialog.setMinimumWidth(280);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Wie wilt u opbellen:"), &dialog));
  auto* monteur = new QRadioButton(QStringLiteral("Storingsdienst"), &dialog);
  monteur->setObjectName(QStringLiteral("monteurRadio"));
  // The only choice starts checked, so OK always comes with it chosen.
  monteur->setChecked(true);
  layout->addWidget(monteur);
  layout->addWidget(OkCancel(dialog));
  // Annuleren or closing gives false; OK gives true only while the radio button is checked.
  return dialog.exec() == QDialog::Accepted && monteur->isChecked();
}

// Only the Base role, the background of edits and lists, is changed, and in all three colour
// groups, so a disabled field shows the same colour. FieldColour::Window takes the standard Base
// colour and any other value the standard Button colour.
void ShowFieldColour(QWidget* field, FieldColour colour) {
  QPalette palette = field->palette();
  // Colours come from the application's standard palette for this kind of widget, not from the
  // field's current palette, so repeated calls do not build on one another.
  const QPalette standard = QApplication::palette(field);
  const QColor background =
      standard.color(colour == FieldColour::Window ? QPalette::Base : QPalette::Button);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, background);
  }
  field->setPalette(palette);
}

namespace {

// A width of 0 leaves the width to the layout; a positive width is fixed.
QLineEdit* Edit(QDialog& dialog, const char* name, const std::string& text, int width = 0) {
  auto* edit = new QLineEdit(ToQt(text), &dialog);
  edit->setObjectName(QString::fromLatin1(name));
  if (width > 0) edit->setFixedWidth(width);
  return edit;
}

QCheckBox* Check(QDialog& dialog, const char* name, const char* caption, bool ticked) {
  // Captions are read as UTF-8 and object names as Latin-1.
  auto* check = new QCheckBox(QString::fromUtf8(caption), &dialog);
  check->setObjectName(QString::fromLatin1(name));
  check->setChecked(ticked);
  return check;
}

// An edit that only counts while its box is ticked.
void FollowCheck(QCheckBox* check, std::initializer_list<QLineEdit*> edits) {
  // The lambda keeps its own copy of the edit pointers, because the initializer list's array ends
  // when FollowCheck returns.
  auto follow = [check, edits = std::vector<QLineEdit*>(edits)] {
    for (QLineEdit* edit : edits) {
      edit->setEnabled(check->isChecked());
      ShowFieldColour(edit, check->isChecked() ? FieldColour::Window : FieldColour::ButtonFace);
    }
  };
  // The box itself is the context object, so the connection ends with the box.
  QObject::connect(check, &QCheckBox::toggled, check, follow);
  // Run once so that the edits start out matching the box.
  follow();
}

// The hours and minutes of a time, with their ":" between them.
QHBoxLayout* TimeRow(QLineEdit* hours, QLineEdit* minutes, QDialog& dialog) {
  // The layout has no parent here; the layout it is added to takes ownership.
  auto* row = new QHBoxLayout;
  row->addWidget(hours);
  row->addWidget(new QLabel(QStringLiteral(":"), &dialog));
  row->addWidget(minutes);
  return row;
}

}  // namespace

bool AskNewService(QWidget* parent, NieuweDienstInvoer& invoer) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolscNieuweDienstForm"));
  dialog.setWindowTitle(QStringLiteral("Andere dienstregeling"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* grid = new QGridLayout;
  QLineEdit* treinnr = Edit(dialog, "treinnrEdit", invoer.Treinnummer, 160);
  QCheckBox* van = Check(dialog, "vanCheck", "Van station:", invoer.Van);
  QLineEdit* vanEdit = Edit(dialog, "vanEdit", invoer.VanStation, 160);
  grid->addWidget(new QLabel(QStringLiteral("Treinnummer:"), &dialog), 0, 0);
  grid->addWidget(treinnr, 0, 1);
  grid->addWidget(van, 1, 0);
  grid->addWidget(vanEdit, 1, 1);
  layout->addLayout(grid);
  layout->addWidget(OkCancel(dialog));
  // Instead of the box's state alone, the record's own rules decide whether the station field is
  // active and how it is coloured, so the box's state is stored into invoer.Van first.
  auto follow = [&invoer, van, vanEdit] {
    invoer.Van = van->isChecked();
    vanEdit->setEnabled(invoer.VanStationActief());
    ShowFieldColour(vanEdit, invoer.VanStationKleur());
  };
  QObject::connect(van, &QCheckBox::toggled, &dialog, follow);
  // Run once so the station field starts out matching the box.
  follow();
  treinnr->setFocus();
  // invoer.Van follows every toggle, even when the window is then cancelled; only the two texts
  // wait for OK.
  if (dialog.exec() != QDialog::Accepted) return false;
  invoer.Treinnummer = FromQt(treinnr->text());
  invoer.VanStation = FromQt(vanEdit->text());
  return true;
}

bool AskNewPoint(QWidget* parent, NieuwPlanpuntInvoer& invoer) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolscNieuwPlanpuntForm"));
  dialog.setWindowTitle(QStringLiteral("Nieuw dienstregelingpunt"));
  // Makes labels parented to the dialog; the labels inside the group box are made separately with
  // the box as parent.
  auto label = [&](const char* text) { return new QLabel(QString::fromUtf8(text), &dialog); };
  // Pixel widths: the narrow one for hours, minutes and the wagon count, the wide one for names
  // and numbers.
  constexpr int kTimeWidth = 36;
  constexpr int kNameWidth = 140;

  QLineEdit* invStation = Edit(dialog, "invStationEdit", invoer.InvStation, kNameWidth);
  QLineEdit* station = Edit(dialog, "stationEdit", invoer.Station, kNameWidth);
  QLineEdit* perron = Edit(dialog, "perronEdit", invoer.Perron, kNameWidth);
  QCheckBox* aank = Check(dialog, "aankCheck", "Aan-/Doorkomst:", invoer.Aank);
  QLineEdit* aanUur = Edit(dialog, "aanUurEdit", invoer.AanUur, kTimeWidth);
  QLineEdit* aanMin = Edit(dialog, "aanMinEdit", invoer.AanMin, kTimeWidth);
  QCheckBox* vertr = Check(dialog, "vertrCheck", "Vertrek:", invoer.Vertr);
  QLineEdit* vertrUur = Edit(dialog, "vertrUurEdit", invoer.VertrUur, kTimeWidth);
  QLineEdit* vertrMin = Edit(dialog, "vertrMinEdit", invoer.VertrMin, kTimeWidth);
  QCheckBox* stop = Check(dialog, "StopCheck", "Stop bij dit station", invoer.Stop);
  QCheckBox* koppel = Check(dialog, "koppelCheck", "Koppelen", invoer.Koppel);
  QCheckBox* keren = Check(dialog, "kerenCheck", "Kopmaken", invoer.Keren);
  QLineEdit* loskAantal = Edit(dialog, "loskAantalEdit", invoer.LoskAantal, kTimeWidth);
  QLineEdit* loskTreinnr = Edit(dialog, "loskTreinnrEdit", invoer.LoskTreinnr, kNameWidth);
  QCheckBox* loskKeren =
      Check(dialog, "loskKerenCheck", "Losgekoppelde wagons keren", invoer.LoskKeren);
  QLineEdit* nieuwnr = Edit(dialog, "nieuwnrEdit", invoer.Nieuwnr, kNameWidth);

  auto* layout = new QVBoxLayout(&dialog);
  auto* grid = new QGridLayout;
  grid->addWidget(label("Invoegen na station:"), 0, 0);
  // With a fixed-width edit, AlignLeft keeps it at the left of its grid cell.
  grid->addWidget(invStation, 0, 1, Qt::AlignLeft);
  grid->addWidget(label("Station:"), 1, 0);
  grid->addWidget(station, 1, 1, Qt::AlignLeft);
  grid->addWidget(label("Perron:"), 2, 0);
  grid->addWidget(perron, 2, 1, Qt::AlignLeft);
  grid->addWidget(aank, 3, 0);
  QHBoxLayout* aankRow = TimeRow(aanUur, aanMin, dialog);
  aankRow->addWidget(label("(uu : mm)"));
  aankRow->addStretch(1);
  grid->addLayout(aankRow, 3, 1);
  grid->addWidget(vertr, 4, 0);
  QHBoxLayout* vertrRow = TimeRow(vertrUur, vertrMin, dialog);
  vertrRow->addStretch(1);
  grid->addLayout(vertrRow, 4, 1);
  // These checkboxes span both columns.
  grid->addWidget(stop, 5, 0, 1, 2);
  grid->addWidget(koppel, 6, 0, 1, 2);
  grid->addWidget(keren, 7, 0, 1, 2);
  layout->addLayout(grid);

  auto* losk = new QGroupBox(QStringLiteral("Wagons loskoppelen:"), &dialog);
  // The group box's grid takes over the losk widgets as they are added.
  auto* loskGrid = new QGridLayout(losk);
  loskGrid->addWidget(new QLabel(QStringLiteral("Aantal:"), losk), 0, 0);
  loskGrid->addWidget(loskAantal, 0, 1, Qt::AlignLeft);
  loskGrid->addWidget(new QLabel(QStringLiteral("Treinnummer:"), losk), 1, 0);
  loskGrid->addWidget(loskTreinnr, 1, 1, Qt::AlignLeft);
  loskGrid->addWidget(loskKeren, 2, 0, 1, 2);
  layout->addWidget(losk);

  auto* nieuwRow = new QHBoxLayout;
  nieuwRow->addWidget(label("Nieuw treinnummer:"));
  nieuwRow->addWidget(nieuwnr);
  nieuwRow->addStretch(1);
  layout->addLayout(nieuwRow);
  layout->addWidget(OkCancel(dialog));
  // Only the time edits follow a box, enabled while it is ticked; every other field stays enabled.
  FollowCheck(aank, {aanUur, aanMin});
  FollowCheck(vertr, {vertrUur, vertrMin});
  invStation->setFocus();
  // Annuleren or closing leaves the record as it was.
  if (dialog.exec() != QDialog::Accepted) return false;

  // Every field is written back on OK, including the times under an unticked box, which keep
  // whatever their edits hold.
  invoer.InvStation = FromQt(invStation->text());
  invoer.Station = FromQt(station->text());
  invoer.Perron = FromQt(perron->text());
  invoer.Aank = aank->isChecked();
  invoer.AanUur = FromQt(aanUur->text());
  invoer.AanMin = FromQt(aanMin->text());
  invoer.Vertr = vertr->isChecked();
  invoer.VertrUur = FromQt(vertrUur->text());
  invoer.VertrMin = FromQt(vertrMin->text());
  invoer.Stop = stop->isChecked();
  invoer.Koppel = koppel->isChecked();
  invoer.Keren = keren->isChecked();
  invoer.LoskAantal = FromQt(loskAantal->text());
  invoer.LoskTreinnr = FromQt(loskTreinnr->text());
  invoer.LoskKeren = loskKeren->isChecked();
  invoer.Nieuwnr = FromQt(nieuwnr->text());
  return true;
}

}  // namespace xolvan
