#include "host/SimulatieBestand.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "client/diagram/TvGleisplan.h"

namespace xolvan {

namespace {

SimulationLoadResult Failed(std::string melding, std::string titel, int versie) {
  return {false, std::move(melding), std::move(titel), versie};
}

std::string RejectedLineMessage(std::int32_t lineNumber, std::string line,
                                const std::string& reason) {
  std::replace(line.begin(), line.end(), '\t', ' ');
  return "Regel: " + std::to_string(lineNumber) + " (" + line + ")\r\nFout: " + reason;
}

// The definition lines: the first two are the simulation's name and version. Returns false with
// the message filled in when a line is refused.
bool ReadDefinitionLines(RecordReader& file, TpCore& core, std::string& melding) {
  const std::int32_t count = ReadInteger(file);
  for (std::int32_t i = 1; i <= count; ++i) {
    std::string line = ReadString(file);
    if (i == 1) {
      core.SimNaam = std::move(line);
    } else if (i == 2) {
      core.SimVersie = std::move(line);
    } else if (!core.RegelVerwerken(line)) {
      melding = RejectedLineMessage(i, std::move(line), core.Foutmelding);
      return false;
    }
  }
  return true;
}

// A screen's size in cells; the diagram is sized by its last column and row, which a size out of
// range would carry past the integer's limit.
void CheckScreenSize(std::int32_t count, std::int32_t limit, const char* what) {
  if (count < 0 || count > limit) {
    throw EInOutError("Fout in simulatiebestand: ongeldige " + std::string(what) + " " +
                      std::to_string(count) + " (toegestaan: 0 tot en met " +
                      std::to_string(limit) + ").");
  }
}

void ReadScreens(RecordReader& file, int versie, const SimulationSectionReaders& readers) {
  for (;;) {
    FieldReader io(file, versie);
    ScreenHeader screen;
    io(screen.nummer);
    if (screen.nummer == 0) return;
    if (screen.nummer < 0) continue;
    ScreenHeaderFields(io, screen);
    CheckScreenSize(screen.breedte, TvGleisplan::kMaxColumns, "schermbreedte");
    CheckScreenSize(screen.hoogte, TvGleisplan::kMaxRows, "schermhoogte");
    if (readers.screen) readers.screen(screen, file);
  }
}

}  // namespace

SimulationLoadResult LoadSimulationFile(const std::string& path, TpCore& core,
                                        const SimulationSectionReaders& readers) {
  RecordReader file;
  if (!file.Open(path)) return Failed("Fout bij openen bestand.", "Fout", 0);

  int versie = 0;
  try {
    versie = VersionFromMagic(ReadString(file));
  } catch (const EInOutError&) {
    // Too short to hold a magic at all: just as foreign as a wrong one.
  }
  if (versie == 0) return Failed("Dit is geen geldig bestand.", "Fout", 0);

  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
  core.SimMap = (ec ? std::filesystem::path(path) : full).parent_path().string();

  try {
    std::string melding;
    if (!ReadDefinitionLines(file, core, melding)) {
      return Failed(std::move(melding), "Fout bij laden simulatie", versie);
    }
    if (readers.interlocking) readers.interlocking(file, versie);
    ReadScreens(file, versie, readers);
    if (readers.afterLoad) readers.afterLoad(versie);
  } catch (const EXolvanError& error) {
    return Failed(error.what(), "Fout", versie);
  }
  return {true, {}, {}, versie};
}

}  // namespace xolvan
