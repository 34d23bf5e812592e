#pragma once
// Where the files that come with the program lie: the sample area and Qt's Dutch translations.
// They are looked for relative to the program's own folder, so that an installed tree keeps
// working after it was moved, and a program run from the build tree finds the build's sample.

#include <QString>

namespace xolvan {

// The folder of the bundled sample area, or an empty text when neither an installed nor a built
// sample lies beside the program in `programFolder`.
QString SampleFolder(const QString& programFolder);

// The folder of the Qt translations installed with the program, or an empty text.
QString TranslationsFolder(const QString& programFolder);

}  // namespace xolvan
