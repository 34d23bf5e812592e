// The desktop program: the main window, given the program's arguments ("/L" switches the message
// log on; the first other argument is a simulation file to open).

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <string>
#include <vector>

#include "ui/CellFont.h"
#include "ui/Instellingen.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Xolvan"));
  // Qt's own dialogs (files, questions) speak Dutch like the rest of the program; without the
  // translation installed they stay in English.
  QTranslator qtDutch;
  if (qtDutch.load(QLocale(QLocale::Dutch, QLocale::Netherlands), QStringLiteral("qtbase"),
                   QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtDutch);
  }
  xolvan::LoadCellFont();
  std::vector<std::string> arguments;
  const QStringList all = QApplication::arguments();
  for (qsizetype i = 1; i < all.size(); ++i) arguments.push_back(all[i].toStdString());

  xolvan::Instellingen instellingen;
  xolvan::MainWindow window({.instellingen = &instellingen});
  // Without a window manager a request to maximise goes unanswered: fill the screen anyway.
  window.resize(window.screen()->availableGeometry().size());
  window.showMaximized();
  window.Start(arguments);
  return QApplication::exec();
}
