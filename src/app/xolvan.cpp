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
#include "ui/InstalledFiles.h"
#include "ui/Instellingen.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Xolvan"));
  // Qt's own dialogs (files, questions) speak Dutch like the rest of the program; without the
  // translation they stay in English. Qt's own copy fits the Qt that runs; the copy installed
  // with the program serves where the system has none.
  QTranslator qtDutch;
  const QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
  for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                xolvan::TranslationsFolder(QApplication::applicationDirPath())}) {
    if (!folder.isEmpty() &&
        qtDutch.load(dutch, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
      QApplication::installTranslator(&qtDutch);
      break;
    }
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
