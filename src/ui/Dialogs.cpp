#include "ui/Dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/ScenarioKeuze.h"
#include "ui/QtPorts.h"

namespace xolvan {

namespace {

QDialogButtonBox* OkCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuleren"));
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
  for (const std::string& item : keuze.Items()) list->addItem(ToQt(item));
  layout->addWidget(list);
  layout->addWidget(new QLabel(QStringLiteral("Beschrijving:"), &dialog));
  auto* description = new QPlainTextEdit(&dialog);
  description->setReadOnly(true);
  layout->addWidget(description);
  layout->addWidget(OkCancel(dialog));

  auto show = [&] {
    description->setPlainText(ToQt(keuze.Beschrijving()));
    description->moveCursor(QTextCursor::Start);
  };
  QObject::connect(list, &QListWidget::currentRowChanged, &dialog, [&](int row) {
    if (row < 0) return;
    keuze.Select(row);
    show();
  });
  list->setCurrentRow(keuze.Selected() < 0 ? 0 : keuze.Selected());
  show();
  dialog.resize(480, 360);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> AskText(QWidget* parent, const QString& caption, const QString& label,
                               const QString& text) {
  QDialog dialog(parent);
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(label, &dialog));
  auto* edit = new QLineEdit(text, &dialog);
  layout->addWidget(edit);
  layout->addWidget(OkCancel(dialog));
  edit->selectAll();
  edit->setFocus();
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
  big.setPointSize(big.pointSize() + 6);
  name->setFont(big);
  layout->addWidget(name);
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
  dialog.exec();
}

}  // namespace xolvan
