// The timetable body: start and stop time, the rolling-stock files, the services and the appearance
// list. The host writes the file's header before it; a saved game begins with the same body in its
// saved-game form, which adds the run-time fields of points and items.

#include "server/world/TpCore.h"

namespace xolvan {
namespace {

std::string TimeForWarning(ClockValue t) {
  const ClockParts p = SplitClock(t);
  return std::to_string(p.hours) + ":" + std::to_string(p.minutes);
}

}  // namespace

void TpCore::DienstregelingSchrijven(RecordWriter& f, bool opgeslagen) const {
  WriteInteger(f, StartTijd);
  WriteInteger(f, StopTijd);
  WriteInteger(f, static_cast<std::int32_t>(MaterieelFiles.size()));
  for (const TpMaterieelFile& file : MaterieelFiles) WriteString(f, file.Naam);
  WriteInteger(f, static_cast<std::int32_t>(Treindiensten.size()));
  for (const TpTreindienst& dienst : Treindiensten) {
    WriteString(f, dienst.Naam);
    WritePlan(f, dienst.Punten, opgeslagen);
  }
  WriteInteger(f, static_cast<std::int32_t>(VerschijnItems.size()));
  for (const TpVerschijnItem& item : VerschijnItems) {
    WriteString(f, item.Treinnummer);
    WriteInteger(f, item.Tijd);
    WriteString(f, item.VerschijnPunt ? item.VerschijnPunt->Naam : std::string());
    WriteString(f, item.StartStation);
    WriteWagonList(f, item.Wagons);
    WriteString(f, item.Voorganger);
    WriteInteger(f, item.Wachttijd);
    if (opgeslagen) {
      WriteBoolean(f, item.Verschenen);
      WriteBoolean(f, item.VoorgangerWeg);
      WriteInteger(f, item.VoorgangerWegTijd);
    }
  }
}

std::string TpCore::DienstregelingLezen(RecordReader& f, bool opgeslagen) {
  // A load that fails part way takes back what it added, so the world is as it was before.
  const ClockValue oldStart = StartTijd;
  const ClockValue oldStop = StopTijd;
  const std::size_t oldFiles = MaterieelFiles.size();
  const std::size_t oldServices = Treindiensten.size();
  const std::size_t oldItems = VerschijnItems.size();
  std::string warnings;
  try {
    StartTijd = ReadInteger(f);
    StopTijd = ReadInteger(f);

    const std::int32_t fileCount = ReadInteger(f);
    for (std::int32_t i = 0; i < fileCount; ++i) {
      const std::string naam = ReadString(f);
      try {
        MaterieelLaden(naam);
      } catch (const EInOutError&) {
        throw EFysiekeError("Materieelbestand voor dienstregeling ontbreekt: " + naam);
      } catch (const EMatfileError& e) {
        throw EFysiekeError(e.what());
      }
    }

    const std::int32_t serviceCount = ReadInteger(f);
    for (std::int32_t i = 0; i < serviceCount; ++i) {
      TpTreindienst& dienst = Treindiensten.emplace_back();
      dienst.Naam = ReadString(f);
      ReadPlan(f, opgeslagen, dienst.Punten);
    }

    const std::int32_t itemCount = ReadInteger(f);
    for (std::int32_t i = 0; i < itemCount; ++i) {
      TpVerschijnItem& item = VerschijnItems.emplace_back();
      item.Treinnummer = ReadString(f);
      item.Tijd = ReadInteger(f);
      const std::string punt = ReadString(f);
      item.VerschijnPunt = punt.empty() ? nullptr : ZoekVerschijnPunt(punt);
      item.StartStation = ReadString(f);
      try {
        ReadWagonList(f, MaterieelFiles, item.Wagons);
      } catch (const ETreinWarning& w) {
        // A train that misses one of its units does not run at all.
        item.Wagons.clear();
        warnings += "Trein " + item.Treinnummer + " om " + TimeForWarning(item.Tijd) + ": " +
                    w.what() + "\r\n";
      }
      item.Voorganger = ReadString(f);
      item.Wachttijd = ReadInteger(f);
      if (opgeslagen) {
        item.Verschenen = ReadBoolean(f);
        item.VoorgangerWeg = ReadBoolean(f);
        item.VoorgangerWegTijd = ReadInteger(f);
      }
    }
  } catch (...) {
    VerschijnItems.resize(oldItems);
    Treindiensten.resize(oldServices);
    while (MaterieelFiles.size() > oldFiles) MaterieelFiles.pop_front();
    StartTijd = oldStart;
    StopTijd = oldStop;
    throw;
  }
  if (warnings.empty()) return {};
  return "Bij het inladen van de verschijnitems:\r\n" + warnings;
}

}  // namespace xolvan
