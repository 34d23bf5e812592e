#include "ui/InstalledFiles.h"

#include <QDir>
#include <QFileInfo>
#include <initializer_list>

namespace xolvan {

namespace {

QString FirstFolder(const QString& programFolder, std::initializer_list<const char*> relatives) {
  const QDir program(programFolder);
  for (const char* relative : relatives) {
    const QString folder = QDir::cleanPath(program.filePath(QString::fromUtf8(relative)));
    if (QFileInfo(folder).isDir()) return folder;
  }
  return {};
}

}  // namespace

QString SampleFolder(const QString& programFolder) {
  // The installed place comes first: an installed program must not pick up a build tree that
  // happens to lie next to its prefix.
  return FirstFolder(programFolder, {XOLVAN_INSTALLED_SAMPLE_DIR, XOLVAN_BUILD_SAMPLE_DIR});
}

QString TranslationsFolder(const QString& programFolder) {
  return FirstFolder(programFolder, {XOLVAN_INSTALLED_TRANSLATIONS_DIR});
}

}  // namespace xolvan
