// The desktop program finds the sample and Qt's Dutch translations from its own folder: in an
// installed tree wherever that tree was moved to, and in the build tree.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "ui/InstalledFiles.h"

namespace xolvan::test {

class InstalledFilesTest : public QObject {
  Q_OBJECT

  // The folder at a path relative to the program's folder.
  static QString Beside(const QDir& program, const char* relative) {
    return QDir::cleanPath(program.filePath(QString::fromUtf8(relative)));
  }

 private slots:
  void findsTheSampleBesideTheProgram() {
    struct Case {
      const char* name;
      bool installed;  // the sample where `cmake --install` puts it
      bool built;      // the sample where the build tree has it
      const char* found;
    };
    const Case cases[] = {
        {"installed tree", true, false, XOLVAN_INSTALLED_SAMPLE_DIR},
        {"build tree", false, true, XOLVAN_BUILD_SAMPLE_DIR},
        {"an installed program ignores a build tree beside it", true, true,
         XOLVAN_INSTALLED_SAMPLE_DIR},
        {"no sample", false, false, nullptr},
    };
    for (const Case& c : cases) {
      const QTemporaryDir root;
      QVERIFY(root.isValid());
      const QDir program(root.filePath(QStringLiteral("moved/a/b")));
      QVERIFY(program.mkpath(QStringLiteral(".")));
      if (c.installed) QVERIFY(QDir().mkpath(Beside(program, XOLVAN_INSTALLED_SAMPLE_DIR)));
      if (c.built) QVERIFY(QDir().mkpath(Beside(program, XOLVAN_BUILD_SAMPLE_DIR)));
      const QString expected = c.found != nullptr ? Beside(program, c.found) : QString();
      QVERIFY2(SampleFolder(program.path()) == expected, c.name);
    }
  }

  void findsTheInstalledTranslations() {
    const QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir program(root.filePath(QStringLiteral("bin")));
    QVERIFY(program.mkpath(QStringLiteral(".")));
    QVERIFY(TranslationsFolder(program.path()).isEmpty());
    const QString installed = Beside(program, XOLVAN_INSTALLED_TRANSLATIONS_DIR);
    QVERIFY(QDir().mkpath(installed));
    QCOMPARE(TranslationsFolder(program.path()), installed);
  }
};

}  // namespace xolvan::test

QTEST_MAIN(xolvan::test::InstalledFilesTest)
#include "InstalledFilesTest.moc"
