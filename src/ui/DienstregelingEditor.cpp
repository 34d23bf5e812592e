/*
 * Builds the timetable editor and its sub-windows as modal QDialogs on the stack, over
 * window-logic objects (DienstregelingVenster, TreindienstVenster, PlanpuntVenster,
 * VerschijnItemVenster) that hold the data and answer the rules. The main window lists materieel,
 * trains and verschijn items; most of its buttons call a method of its venster, open a sub-window
 * where needed, and then refill all three lists, painting entries with check findings red. The
 * sub-windows store in different ways: the point window writes back only on OK, the train window
 * applies each add, edit and delete at once, and the verschijn item window passes every change to
 * its venster as it is typed. The lambdas capture locals by reference; each dialog's exec returns
 * before those locals go out of scope.
 */
#include "ui/DienstregelingEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>
#include <string>
#include <vector>

#include "editor/DienstregelingVenster.h"
#include "editor/PlanpuntVenster.h"
#include "editor/TreindienstVenster.h"
#include "editor/VerschijnItemVenster.h"
#include "ui/QtPorts.h"

namespace xolvan {

namespace {

// Sets the object name and hands back the same widget, so creating and naming fit in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

// A positive width is a maximum, so the layout can still make the field narrower.
QLineEdit* Edit(QWidget* parent, const char* name, const std::string& text, int width = 0) {
  QLineEdit* edit = Named(new QLineEdit(ToQt(text), parent), name);
  if (width > 0) edit->setMaximumWidth(width);
  return edit;
}

QLabel* Label(QWidget* parent, const char* text) {
  return new QLabel(QString::fromUtf8(text), parent);
}

// "OK" (default) and "Annuleren" under a window, with the names its form gives them.
QHBoxLayout* OkCancel(QDialog& dialog, const char* okName, const char* okCaption,
                      const char* cancelName) {
  auto* row = new QHBoxLayout;
  // The stretch pushes both buttons to the right.
  row->addStretch();
  QPushButton* ok = Button(&dialog, okName, okCaption);
  // As the default button, the first one is pressed by Enter.
  ok->setDefault(true);
  QPushButton* cancel = Button(&dialog, cancelName, "Annuleren");
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

// Clearing drops the current row, so the caller passes the row to restore; a negative or
// out-of-range row leaves nothing selected. Clearing and setting the row can emit
// currentRowChanged, which runs any connected handler.
void Fill(QListWidget* list, const std::vector<std::string>& lines, int selected) {
  list->clear();
  for (const std::string& line : lines) list->addItem(ToQt(line));
  if (selected >= 0 && selected < list->count()) list->setCurrentRow(selected);
}

// The current index after filling is left for the caller to set.
void Fill(QComboBox* combo, const std::vector<std::string>& names) {
  combo->clear();
  for (const std::string& name : names) combo->addItem(ToQt(name));
}

// "Treinnummer": none on "Annuleren".
std::optional<std::string> AskTreinnummer(QWidget* parent, const std::string& nummer) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolssTreinnrForm"));
  dialog.setWindowTitle(QStringLiteral("Treinnummer"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(Label(&dialog, "Treinnummer:"));
  QLineEdit* edit = Edit(&dialog, "treinnrEdit", nummer);
  layout->addWidget(edit);
  layout->addLayout(OkCancel(dialog, "okBut", "OK", "cancelBut"));
  // The whole number is selected so that typing replaces it.
  edit->selectAll();
  edit->setFocus();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQt(edit->text());
}

// "Kopiëren en herhalen": none on "Annuleren".
std::optional<KopieerInvoer> AskKopie(QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolssTreinCopyForm"));
  dialog.setWindowTitle(QStringLiteral("Kopiëren en herhalen"));
  auto* grid = new QGridLayout(&dialog);
  // A default KopieerInvoer supplies the starting texts; on OK all three texts come back exactly
  // as typed.
  const KopieerInvoer start;
  QLineEdit* count = Edit(&dialog, "countEdit", start.Aantal);
  QLineEdit* minutes = Edit(&dialog, "minEdit", start.Interval);
  QLineEdit* step = Edit(&dialog, "nrupedit", start.Ophoging);
  grid->addWidget(Label(&dialog, "Aantal herhalingen:"), 0, 0);
  grid->addWidget(count, 0, 1);
  grid->addWidget(Label(&dialog, "Interval in minuten:"), 1, 0);
  grid->addWidget(minutes, 1, 1);
  grid->addWidget(Label(&dialog, "Treinnr ophogen met:"), 2, 0);
  grid->addWidget(step, 2, 1);
  grid->addLayout(OkCancel(dialog, "okBut", "OK", "cancelBut"), 3, 0, 1, 2);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return KopieerInvoer{FromQt(count->text()), FromQt(minutes->text()), FromQt(step->text())};
}

// "Materieel laden": the chosen or typed base name, none on "Annuleren".
std::optional<std::string> AskMaterieel(QWidget* parent, const std::vector<std::string>& files) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolssAddMatForm"));
  dialog.setWindowTitle(QStringLiteral("Materieel laden"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(Label(&dialog, "Materieelbestand:"));
  QComboBox* combo = Named(new QComboBox(&dialog), "Matcombo");
  // Editable, so a name not in the list can be typed.
  combo->setEditable(true);
  Fill(combo, files);
  // Index −1 and an empty edit text open the window with no choice, so OK without typing returns
  // an empty name.
  combo->setCurrentIndex(-1);
  combo->setEditText(QString());
  layout->addWidget(combo);
  layout->addLayout(OkCancel(dialog, "OKBut", "Toevoegen", "CancelBut"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQt(combo->currentText());
}

// "Dienstregelingpunt bewerken": true on "OK", with the fields as the user left them.
bool AskPlanpunt(QWidget* parent, PlanpuntVenster& venster) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolssPlanpuntBewerkForm"));
  dialog.setWindowTitle(QStringLiteral("Dienstregelingpunt bewerken"));
  // v refers to the record inside venster, so both the toggle handler's writes and the final
  // write-back land in the PlanpuntVenster the caller passed.
  PlanpuntVelden& v = venster.velden;
  auto* grid = new QGridLayout(&dialog);
  auto check = [&](const char* name, const char* caption, bool on) {
    QCheckBox* box = Named(new QCheckBox(QString::fromUtf8(caption), &dialog), name);
    box->setChecked(on);
    return box;
  };
  QLineEdit* station = Edit(&dialog, "stationEdit", v.Station);
  QLineEdit* perron = Edit(&dialog, "perronEdit", v.Perron);
  QCheckBox* aank = check("aankCheck", "Aan-/Doorkomst:", v.Aankomst);
  QLineEdit* aanUur = Edit(&dialog, "aanUurEdit", v.AankomstUur, 40);
  QLineEdit* aanMin = Edit(&dialog, "aanMinEdit", v.AankomstMin, 40);
  QCheckBox* vertr = check("vertrCheck", "Vertrek:", v.Vertrek);
  QLineEdit* vertrUur = Edit(&dialog, "vertrUurEdit", v.VertrekUur, 40);
  QLineEdit* vertrMin = Edit(&dialog, "vertrMinEdit", v.VertrekMin, 40);
  QLineEdit* wachtMin = Edit(&dialog, "wachtMinEdit", v.WachtMin, 40);
  QLineEdit* wachtSec = Edit(&dialog, "wachtSecEdit", v.WachtSec, 40);
  QCheckBox* stop = check("StopCheck", "Stop bij dit station", v.Stop);
  QCheckBox* koppel = check("koppelCheck", "Koppelen", v.Koppelen);
  QCheckBox* keren = check("kerenCheck", "Kopmaken", v.Keren);
  QLineEdit* loskAantal = Edit(&dialog, "loskAantalEdit", v.LoskoppelAantal, 60);
  QLineEdit* loskNummer = Edit(&dialog, "loskTreinnrEdit", v.LoskoppelNummer);
  QCheckBox* loskKeren = check("loskKerenCheck", "Losgekoppelde wagons keren", v.LoskoppelKeren);
  QLineEdit* nieuwnr = Edit(&dialog, "nieuwnrEdit", v.NieuwNummer);

  // row is shared by the direct placements and by timeRow, which advances it, so the grid rows
  // follow the order of the code below.
  int row = 0;
  auto timeRow = [&](QWidget* caption, QLineEdit* a, QLineEdit* b, const char* unit) {
    grid->addWidget(caption, row, 0);
    auto* fields = new QHBoxLayout;
    fields->addWidget(a);
    fields->addWidget(Label(&dialog, ":"));
    fields->addWidget(b);
    fields->addWidget(Label(&dialog, unit));
    fields->addStretch();
    grid->addLayout(fields, row++, 1);
  };
  grid->addWidget(Label(&dialog, "Station:"), row, 0);
  grid->addWidget(station, row++, 1);
  grid->addWidget(Label(&dialog, "Perron:"), row, 0);
  grid->addWidget(perron, row++, 1);
  timeRow(aank, aanUur, aanMin, "(uu : mm)");
  timeRow(vertr, vertrUur, vertrMin, "(uu : mm)");
  // The stay duration uses minutes and seconds, unlike the two clock times above it.
  timeRow(Label(&dialog, "Minimale verblijfsduur:"), wachtMin, wachtSec, "(mm : ss)");
  grid->addWidget(stop, row++, 1);
  grid->addWidget(koppel, row++, 1);
  grid->addWidget(keren, row++, 1);
  auto* losk = new QGroupBox(QStringLiteral("Wagons loskoppelen:"), &dialog);
  auto* loskGrid = new QGridLayout(losk);
  loskGrid->addWidget(Label(losk, "Aantal:"), 0, 0);
  loskGrid->addWidget(loskAantal, 0, 1);
  loskGrid->addWidget(Label(losk, "Treinnummer:"), 1, 0);
  loskGrid->addWidget(loskNummer, 1, 1);
  loskGrid->addWidget(loskKeren, 2, 1);
  grid->addWidget(losk, row++, 0, 1, 2);
  grid->addWidget(Label(&dialog, "Nieuw treinnummer:"), row, 0);
  grid->addWidget(nieuwnr, row++, 1);
  grid->addLayout(OkCancel(dialog, "okBut", "OK", "cancelBut"), row, 0, 1, 2);

  // The three flags are stored into v before venster is asked which fields are active, so its
  // answers see the boxes as they are now; stop can itself be disabled by the answer.
  auto enable = [&] {
    v.Aankomst = aank->isChecked();
    v.Vertrek = vertr->isChecked();
    v.Stop = stop->isChecked();
    aanUur->setEnabled(venster.AankomstVeldenAan());
    aanMin->setEnabled(venster.AankomstVeldenAan());
    vertrUur->setEnabled(venster.VertrekVeldenAan());
    vertrMin->setEnabled(venster.VertrekVeldenAan());
    wachtMin->setEnabled(venster.WachtVeldenAan());
    wachtSec->setEnabled(venster.WachtVeldenAan());
    stop->setEnabled(venster.StopAan());
  };
  // stop is connected too, so changing it also updates which fields are enabled.
  for (QCheckBox* box : {aank, vertr, stop})
    QObject::connect(box, &QCheckBox::toggled, &dialog, enable);
  // Run once so the window opens with the right fields enabled.
  enable();
  // Annuleren or closing leaves the texts and the other boxes untouched, while Aankomst, Vertrek
  // and Stop keep whatever the toggles stored.
  if (dialog.exec() != QDialog::Accepted) return false;
  // Aankomst, Vertrek and Stop are not copied here, because enable stored them on every toggle.
  v.Station = FromQt(station->text());
  v.Perron = FromQt(perron->text());
  v.AankomstUur = FromQt(aanUur->text());
  v.AankomstMin = FromQt(aanMin->text());
  v.VertrekUur = FromQt(vertrUur->text());
  v.VertrekMin = FromQt(vertrMin->text());
  v.WachtMin = FromQt(wachtMin->text());
  v.WachtSec = FromQt(wachtSec->text());
  v.Koppelen = koppel->isChecked();
  v.Keren = keren->isChecked();
  v.LoskoppelAantal = FromQt(loskAantal->text());
  v.LoskoppelNummer = FromQt(loskNummer->text());
  v.LoskoppelKeren = loskKeren->isChecked();
  v.NieuwNummer = FromQt(nieuwnr->text());
  return true;
}

// "Dienstregeling van trein bewerken".
void ShowTreindienst(QWidget* parent, TreindienstVenster& venster, Gebruiker& gebruiker) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolssTreinDienstForm"));
  dialog.setWindowTitle(QStringLiteral("Dienstregeling van trein bewerken"));
  auto* layout = new QVBoxLayout(&dialog);
  QLabel* kop = Named(new QLabel(ToQt(venster.Kop()), &dialog), "TreinnrLabel");
  kop->setFont(QFont(QStringLiteral("Verdana"), 14, QFont::Bold));
  layout->addWidget(kop);
  QListWidget* punten = Named(new QListWidget(&dialog), "puntenList");
  // Point lines use the fixed-pitch system font.
  punten->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(punten);
  auto* buttons = new QHBoxLayout;
  QPushButton* add = Button(&dialog, "puntAddBut", "Toevoegen...");
  QPushButton* edit = Button(&dialog, "puntEditbut", "Bewerken...");
  QPushButton* del = Button(&dialog, "puntDelBut", "Verwijderen...");
  QPushButton* ok = Button(&dialog, "okBut", "&Sluiten");
  for (QPushButton* b : {add, edit, del}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);

  // Row 0 of Regels() is a heading made unselectable, and currentRow is passed to venster
  // unchanged, so its row numbers count the heading: the first point is row 1.
  auto refresh = [&](int selected) {
    Fill(punten, venster.Regels(), selected);
    // The heading cannot be chosen.
    punten->item(0)->setFlags(Qt::NoItemFlags);
  };
  QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
    // NieuwPunt gives a fresh point to fill in; it is added only on OK, and the list is refilled
    // either way.
    PlanpuntVenster punt = venster.NieuwPunt();
    if (AskPlanpunt(&dialog, punt)) venster.Toevoegen(punt, gebruiker);
    refresh(-1);
  });
  QObject::connect(edit, &QPushButton::clicked, &dialog, [&] {
    const int row = punten->currentRow();
    // Punt gives none for a row without a point, such as no selection, and then nothing happens,
    // not even a refresh.
    std::optional<PlanpuntVenster> punt = venster.Punt(row);
    if (!punt) return;
    if (AskPlanpunt(&dialog, *punt)) venster.Bewerken(row, *punt, gebruiker);
    // After an edit the same row stays selected; after an add or a delete nothing is.
    refresh(row);
  });
  QObject::connect(del, &QPushButton::clicked, &dialog, [&] {
    // The current row goes to Verwijderen as it is, −1 when nothing is selected.
    venster.Verwijderen(punten->currentRow());
    refresh(-1);
  });
  // Sluiten only closes the window; every change has already been applied.
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  refresh(-1);
  dialog.resize(760, 360);
  dialog.exec();
}

// "Verschijn-item bewerken": every field is stored as it changes.
void ShowVerschijnItem(QWidget* parent, VerschijnItemVenster& venster) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolssVerschijnpuntForm"));
  dialog.setWindowTitle(QStringLiteral("Verschijn-item bewerken"));
  auto* grid = new QGridLayout(&dialog);
  QLineEdit* nummer = Edit(&dialog, "treinnredit", venster.Treinnummer());
  QLineEdit* uur = Edit(&dialog, "uuredit", venster.Uur(), 40);
  QLineEdit* min = Edit(&dialog, "minedit", venster.Min(), 40);
  QComboBox* plaats = Named(new QComboBox(&dialog), "plaatsCombo");
  Fill(plaats, venster.Plaatsen());
  plaats->setCurrentIndex(venster.Plaats());
  QListWidget* wagons = Named(new QListWidget(&dialog), "matList");
  QComboBox* typen = Named(new QComboBox(&dialog), "matCombo");
  Fill(typen, venster.Typen());
  // No wagon type is chosen at first; pressing Toevoegen before choosing passes −1 to
  // WagonToevoegen.
  typen->setCurrentIndex(-1);
  QCheckBox* andersom =
      Named(new QCheckBox(QStringLiteral("Achterstevoren"), &dialog), "andersomCheck");
  QPushButton* toev = Button(&dialog, "matToevBut", "Toevoegen");
  QPushButton* del = Button(&dialog, "matDelBut", "Verwijderen");
  QPushButton* up = Button(&dialog, "hbut", "^");
  QPushButton* down = Button(&dialog, "lbut", "v");
  QLineEdit* vdwNummer = Edit(&dialog, "vdwTreinnrEdit", venster.Voorganger());
  QLineEdit* vdwWacht = Edit(&dialog, "vdwWachtEdit", venster.Wachttijd(), 60);
  QPushButton* ok = Button(&dialog, "okbut", "&Sluiten");

  int row = 0;
  grid->addWidget(Label(&dialog, "Treinnummer:"), row, 0);
  grid->addWidget(nummer, row++, 1);
  grid->addWidget(Label(&dialog, "Tijd:"), row, 0);
  auto* tijd = new QHBoxLayout;
  tijd->addWidget(uur);
  tijd->addWidget(Label(&dialog, ":"));
  tijd->addWidget(min);
  tijd->addWidget(Label(&dialog, "(uu : mm)"));
  tijd->addStretch();
  grid->addLayout(tijd, row++, 1);
  grid->addWidget(Label(&dialog, "Plaats:"), row, 0);
  grid->addWidget(plaats, row++, 1);
  grid->addWidget(Label(&dialog, "Wagons:"), row, 0);
  grid->addWidget(wagons, row++, 1);
  auto* choice = new QHBoxLayout;
  choice->addWidget(typen);
  choice->addWidget(andersom);
  grid->addLayout(choice, row++, 1);
  auto* wagonButtons = new QHBoxLayout;
  for (QPushButton* b : {toev, del, up, down}) wagonButtons->addWidget(b);
  grid->addLayout(wagonButtons, row++, 1);
  auto* vdw = new QGroupBox(QStringLiteral("Verdwijn-eis:"), &dialog);
  auto* vdwGrid = new QGridLayout(vdw);
  vdwGrid->addWidget(Label(vdw, "Treinnummer:"), 0, 0);
  vdwGrid->addWidget(vdwNummer, 0, 1);
  vdwGrid->addWidget(Label(vdw, "Wachttijd:"), 1, 0);
  vdwGrid->addWidget(vdwWacht, 1, 1);
  // Stored as the appearance counts it, in seconds.
  vdwGrid->addWidget(Label(vdw, "(seconden)"), 1, 2);
  grid->addWidget(vdw, row++, 0, 1, 2);
  grid->addWidget(ok, row, 1, Qt::AlignRight);

  auto showWagons = [&](int selected) { Fill(wagons, venster.Wagons(), selected); };
  // The edits got their texts before these connections, so the starting values are not sent back;
  // from here every change goes straight to venster, with no OK step.
  QObject::connect(nummer, &QLineEdit::textChanged, &dialog,
                   [&](const QString& text) { venster.TreinnummerGewijzigd(FromQt(text)); });
  // Hours and minutes always go together, whichever of the two edits changed.
  auto time = [&] { venster.TijdGewijzigd(FromQt(uur->text()), FromQt(min->text())); };
  QObject::connect(uur, &QLineEdit::textChanged, &dialog, time);
  QObject::connect(min, &QLineEdit::textChanged, &dialog, time);
  // activated fires only for a choice made by the user, not for the setCurrentIndex above.
  QObject::connect(plaats, &QComboBox::activated, &dialog,
                   [&](int index) { venster.PlaatsGekozen(index); });
  QObject::connect(toev, &QPushButton::clicked, &dialog, [&] {
    // WagonToevoegen gives the new wagon's row, or a negative value when nothing was added; only a
    // real addition refills the list, with the new wagon selected.
    const int added = venster.WagonToevoegen(typen->currentIndex(), andersom->isChecked());
    if (added >= 0) showWagons(added);
  });
  // The row that delete and the moves return is selected in the refilled list; a row out of range
  // selects nothing.
  QObject::connect(del, &QPushButton::clicked, &dialog,
                   [&] { showWagons(venster.WagonVerwijderen(wagons->currentRow())); });
  QObject::connect(up, &QPushButton::clicked, &dialog,
                   [&] { showWagons(venster.WagonOmhoog(wagons->currentRow())); });
  QObject::connect(down, &QPushButton::clicked, &dialog,
                   [&] { showWagons(venster.WagonOmlaag(wagons->currentRow())); });
  QObject::connect(vdwNummer, &QLineEdit::textChanged, &dialog,
                   [&](const QString& text) { venster.VoorgangerGewijzigd(FromQt(text)); });
  QObject::connect(vdwWacht, &QLineEdit::textChanged, &dialog,
                   [&](const QString& text) { venster.WachttijdGewijzigd(FromQt(text)); });
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  // The wagon list starts with nothing selected.
  showWagons(-1);
  dialog.exec();
}

// A list with the timetable check's reasons for its selected entry below it; faulty entries are
// shown in red.
struct CheckedList {
  QListWidget* list = nullptr;
  QPlainTextEdit* reasons = nullptr;
};

// The reasons box is read-only and kept at most 64 pixels high below the list it explains.
CheckedList MakeCheckedList(QWidget* parent, const char* listName, const char* reasonsName) {
  CheckedList c{Named(new QListWidget(parent), listName),
                Named(new QPlainTextEdit(parent), reasonsName)};
  c.reasons->setReadOnly(true);
  c.reasons->setMaximumHeight(64);
  return c;
}

}  // namespace

void ShowDienstregelingEditor(QWidget* parent, TpCore& core, Gebruiker& gebruiker) {
  // venster lives as long as the window and is what every handler below works on.
  DienstregelingVenster venster(core, gebruiker);
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("xolssDienstregForm"));
  dialog.setWindowTitle(QStringLiteral("Dienstregeling bewerken"));
  auto* layout = new QGridLayout(&dialog);

  auto* tijden = new QGroupBox(QStringLiteral("Tijden"), &dialog);
  auto* tijdenGrid = new QGridLayout(tijden);
  QLineEdit* startUur = Edit(tijden, "startUurEdit", venster.StartUur(), 40);
  QLineEdit* startMin = Edit(tijden, "startMinEdit", venster.StartMin(), 40);
  QLineEdit* stopUur = Edit(tijden, "stopUurEdit", venster.StopUur(), 40);
  QLineEdit* stopMin = Edit(tijden, "stopMinEdit", venster.StopMin(), 40);
  tijdenGrid->addWidget(Label(tijden, "Begintijd:"), 0, 0);
  tijdenGrid->addWidget(startUur, 0, 1);
  tijdenGrid->addWidget(startMin, 0, 2);
  tijdenGrid->addWidget(Label(tijden, "Eindtijd:"), 1, 0);
  tijdenGrid->addWidget(stopUur, 1, 1);
  tijdenGrid->addWidget(stopMin, 1, 2);
  layout->addWidget(tijden, 0, 0);

  auto* materieel = new QGroupBox(QStringLiteral("Materieel"), &dialog);
  auto* materieelBox = new QVBoxLayout(materieel);
  QListWidget* matList = Named(new QListWidget(materieel), "matList");
  QPushButton* matLoad = Button(materieel, "matLoadBut", "Laden...");
  QPushButton* matDel = Button(materieel, "matDelBut", "Verwijderen");
  materieelBox->addWidget(matList);
  materieelBox->addWidget(matLoad);
  materieelBox->addWidget(matDel);
  layout->addWidget(materieel, 1, 0);

  auto* treinen = new QGroupBox(QStringLiteral("Treinen"), &dialog);
  auto* treinenBox = new QVBoxLayout(treinen);
  const CheckedList trein = MakeCheckedList(treinen, "treinList", "treinMeldingen");
  treinenBox->addWidget(trein.list);
  treinenBox->addWidget(trein.reasons);
  QPushButton* newTrein = Button(treinen, "newTreinBut", "Nieuwe trein...");
  QPushButton* editTrein = Button(treinen, "editTreinBut", "Trein bewerken...");
  QPushButton* delTrein = Button(treinen, "delTreinBut", "Trein verwijderen");
  QPushButton* copyTrein = Button(treinen, "copyTreinBut", "Trein kopiëren...");
  QPushButton* treinNr = Button(treinen, "treinNrBut", "Treinnr wijzigen...");
  for (QPushButton* b : {newTrein, editTrein, delTrein, copyTrein, treinNr})
    treinenBox->addWidget(b);
  layout->addWidget(treinen, 0, 1, 2, 1);

  auto* verschijnen = new QGroupBox(QStringLiteral("Verschijnen van treinen"), &dialog);
  auto* verschijnenBox = new QVBoxLayout(verschijnen);
  const CheckedList item = MakeCheckedList(verschijnen, "verschijnList", "verschijnMeldingen");
  verschijnenBox->addWidget(item.list);
  verschijnenBox->addWidget(item.reasons);
  QPushButton* newItem = Button(verschijnen, "nieuwVerschijnBut", "Nieuw item...");
  QPushButton* editItem = Button(verschijnen, "editVerschijnBut", "Item bewerken...");
  QPushButton* delItem = Button(verschijnen, "delVerschijnBut", "Item verwijderen");
  QPushButton* copyItem = Button(verschijnen, "copyVerschijnBut", "Item kopiëren...");
  for (QPushButton* b : {newItem, editItem, delItem, copyItem}) verschijnenBox->addWidget(b);
  layout->addWidget(verschijnen, 0, 2, 2, 1);

  QPushButton* ok = Button(&dialog, "okBut", "Sluiten");
  layout->addWidget(ok, 2, 2, Qt::AlignRight);

  // Shows the findings of both lists' current rows together, whichever list changed.
  auto showReasons = [&] {
    trein.reasons->setPlainText(ToQt(venster.TreinBevindingen(trein.list->currentRow())));
    item.reasons->setPlainText(ToQt(venster.ItemBevindingen(item.list->currentRow())));
  };
  // Any entry whose findings text is not empty is painted red; Fill has just made new items, so
  // red from an earlier refresh does not linger.
  auto mark = [&](const CheckedList& c, auto&& faulty) {
    for (int i = 0; i < c.list->count(); ++i) {
      if (!faulty(i).empty()) c.list->item(i)->setForeground(Qt::red);
    }
  };
  // Each list is refilled with its current row kept: the row is read as an argument before Fill
  // clears the list. After deleting the last of five trains, row 4 is out of range in the four
  // left and nothing is selected. showReasons runs last so the reasons match the refilled lists.
  auto refresh = [&] {
    Fill(matList, venster.MaterieelLijst(), matList->currentRow());
    Fill(trein.list, venster.TreinLijst(), trein.list->currentRow());
    Fill(item.list, venster.VerschijnLijst(), item.list->currentRow());
    mark(trein, [&](int i) { return venster.TreinBevindingen(i); });
    mark(item, [&](int i) { return venster.ItemBevindingen(i); });
    showReasons();
  };
  QObject::connect(trein.list, &QListWidget::currentRowChanged, &dialog, showReasons);
  QObject::connect(item.list, &QListWidget::currentRowChanged, &dialog, showReasons);

  // Both start edits send hours and minutes together on any change, and likewise both stop edits.
  auto start = [&] { venster.StartGewijzigd(FromQt(startUur->text()), FromQt(startMin->text())); };
  auto stop = [&] { venster.StopGewijzigd(FromQt(stopUur->text()), FromQt(stopMin->text())); };
  for (QLineEdit* e : {startUur, startMin})
    QObject::connect(e, &QLineEdit::textChanged, &dialog, start);
  for (QLineEdit* e : {stopUur, stopMin})
    QObject::connect(e, &QLineEdit::textChanged, &dialog, stop);

  QObject::connect(matLoad, &QPushButton::clicked, &dialog, [&] {
    // The materieel files are listed anew each time the window opens; Annuleren adds nothing, but
    // the lists are refilled either way.
    if (const auto naam = AskMaterieel(&dialog, venster.MaterieelBestanden())) {
      venster.MaterieelToevoegen(*naam);
    }
    refresh();
  });
  QObject::connect(matDel, &QPushButton::clicked, &dialog, [&] {
    venster.MaterieelVerwijderen(matList->currentRow());
    refresh();
  });

  QObject::connect(newTrein, &QPushButton::clicked, &dialog, [&] {
    // A new train starts from an empty number.
    if (const auto nummer = AskTreinnummer(&dialog, "")) venster.NieuweTrein(*nummer);
    refresh();
  });
  QObject::connect(editTrein, &QPushButton::clicked, &dialog, [&] {
    // Dienst gives null when no train is selected; otherwise the train window edits the service
    // through a TreindienstVenster made for it, and Controleren runs after it closes, before
    // refresh reads the findings.
    if (TpTreindienst* dienst = venster.Dienst(trein.list->currentRow())) {
      TreindienstVenster dienstVenster(*dienst);
      ShowTreindienst(&dialog, dienstVenster, gebruiker);
      venster.Controleren();
    }
    refresh();
  });
  QObject::connect(treinNr, &QPushButton::clicked, &dialog, [&] {
    const int row = trein.list->currentRow();
    const TpTreindienst* dienst = venster.Dienst(row);
    // Without a train selected, the number window does not open and nothing is refilled.
    if (dienst == nullptr) return;
    // The current number is offered as the starting text.
    if (const auto nummer = AskTreinnummer(&dialog, dienst->Naam)) {
      venster.TreinnummerWijzigen(row, *nummer);
    }
    refresh();
  });
  QObject::connect(delTrein, &QPushButton::clicked, &dialog, [&] {
    venster.TreinVerwijderen(trein.list->currentRow());
    refresh();
  });
  QObject::connect(copyTrein, &QPushButton::clicked, &dialog, [&] {
    const int row = trein.list->currentRow();
    // Without a train selected, the copy window does not open and nothing is refilled.
    if (venster.Dienst(row) == nullptr) return;
    if (const auto invoer = AskKopie(&dialog)) venster.TreinKopieren(row, *invoer);
    refresh();
  });

  // Serves both new and existing items: the item window works on the item in place, and
  // ItemGesloten runs after it closes, before the lists are refilled.
  auto editItemWindow = [&](TpVerschijnItem& verschijnItem) {
    VerschijnItemVenster itemVenster(core, verschijnItem);
    ShowVerschijnItem(&dialog, itemVenster);
    venster.ItemGesloten();
    refresh();
  };
  QObject::connect(newItem, &QPushButton::clicked, &dialog,
                   [&] { editItemWindow(venster.NieuwItem()); });
  // Without an item selected, nothing opens and no refresh follows.
  QObject::connect(editItem, &QPushButton::clicked, &dialog, [&] {
    if (TpVerschijnItem* selected = venster.Item(item.list->currentRow()))
      editItemWindow(*selected);
  });
  QObject::connect(delItem, &QPushButton::clicked, &dialog, [&] {
    venster.ItemVerwijderen(item.list->currentRow());
    refresh();
  });
  QObject::connect(copyItem, &QPushButton::clicked, &dialog, [&] {
    const int row = item.list->currentRow();
    if (venster.Item(row) == nullptr) return;
    if (const auto invoer = AskKopie(&dialog)) venster.ItemKopieren(row, *invoer);
    refresh();
  });
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

  // Fills the lists once before the window is shown.
  refresh();
  dialog.resize(900, 520);
  dialog.exec();
}

}  // namespace xolvan
