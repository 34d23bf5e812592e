// Saved games and timetable files: their headers, the order of the sections, the checks and the
// host's steps around them.

#include <algorithm>
#include <cctype>

#include "base/SavedGameVersion.h"
#include "base/StoredRange.h"
#include "client/diagram/DiagramFile.h"
#include "client/model/InterlockingFile.h"
#include "host/TxolvanMain.h"
#include "server/engines/xolpSeinbeelden.h"
#include "server/world/DienstregelingBestand.h"
#include "server/world/TpToestand.h"
#include "server/world/TpTrein.h"
#include "server/world/xolpFouten.h"

namespace xolvan {

namespace {

constexpr const char* kSaveMagic = "XOLVANSAVE.";
constexpr const char* kOpenFailed = "Fout bij openen bestand.";
constexpr const char* kWrongType = "Ongeldig bestandstype.";

// The saved-game version of a magic, 12 to 15; 0 when the magic is not one we read.
int SavedGameVersion(const std::string& magic) {
  const std::string prefix = kSaveMagic;
  if (magic.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string number = magic.substr(prefix.size());
  if (number.empty() || number.size() > 4) return 0;
  for (char c : number) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  }
  const int versie = std::stoi(number);
  return versie >= 12 && versie <= kSavedGameVersion ? versie : 0;
}

// Shows the busy cursor for as long as it lives.
class BusyScope {
 public:
  explicit BusyScope(Gebruiker& gebruiker) : gebruiker_(gebruiker) { gebruiker_.SetBusy(true); }
  ~BusyScope() { gebruiker_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Gebruiker& gebruiker_;
};

}  // namespace

// The game that a saved game is about to replace, kept to put back when the file is damaged.
struct TxolvanMain::Snapshot {
  RecordWriter bytes;
  bool klokGezet = false;
  GameState phase = GameState::Loaded;
  bool scenarioToegepast = false;
  // The game put back goes on numbering unknown trains where it was.
  std::int32_t sterTeller = 1;
};

std::string TxolvanMain::SimulationFolder() const {
  return server_ ? server_->Core().SimMap : std::string();
}

void TxolvanMain::ShowTimetableWarning(const std::string& text) {
  if (!text.empty()) gebruiker_.ShowWarning("Let op", text);
}

bool TxolvanMain::Refuse(const std::string& text) {
  gebruiker_.ShowError("Fout", text);
  return false;
}

// ---- Saved games

void TxolvanMain::WriteGame(RecordWriter& f) const {
  const TpCore& core = server_->Core();
  WriteString(f, kSaveMagic + std::to_string(kSavedGameVersion));
  WriteString(f, core.SimNaam);
  WriteString(f, core.SimVersie);
  core.DienstregelingSchrijven(f, true);
  WriteInteger(f, SimClock());
  WriteTrainList(f, core);
  ToestandSchrijven(f, core);
  client_.Logica().ToestandOpslaan(f);
  WriteElementStates(f, *client_.Model());
  WriteInteger(f, static_cast<std::int32_t>(scenario_.Regels().size()));
  for (const std::string& regel : scenario_.Regels()) WriteString(f, regel);
  client_.Procesplan().Opslaan(f);
}

// Everything after the header, into a world that was just reset.
void TxolvanMain::ReadGameBody(RecordReader& f, int versie) {
  TpCore& core = server_->Core();
  ShowTimetableWarning(core.DienstregelingLezen(f, true));
  const ClockValue klok = ReadInteger(f);
  if (klok < 0 || klok > kLatestStoredClock) {
    throw EInOutError("Fout in opgeslagen spel: ongeldige tijd " + std::to_string(klok) + ".");
  }
  SetSimClock(klok);
  klokGezet_ = true;
  try {
    ReadTrainList(f, core, versie);
  } catch (const ETreinWarning& warning) {
    // Every train has been read; the missing units are only reported.
    gebruiker_.ShowWarning("Let op", warning.what());
  }
  ToestandLezen(f, core);
  server_->MonteurPhysics().Herstellen(core.Monteur);
  client_.Logica().ToestandLaden(f);
  ReadElementStates(f, versie, *client_.Model());
  scenario_.Use({});
  const std::int32_t count = ReadInteger(f);
  if (count < 0) throw EInOutError("Onverwacht einde van het bestand.");
  for (std::int32_t i = 0; i < count; ++i) scenario_.Add(ReadString(f));
  client_.Procesplan().Laden(f, versie);
}

bool TxolvanMain::SaveGame(const std::string& path) {
  if (!server_) return false;
  BusyScope busy(gebruiker_);
  RecordWriter f;
  WriteGame(f);
  try {
    // Written beside the target first: a failed save leaves the previous file as it was.
    f.SaveToFile(path);
  } catch (const EInOutError&) {
    return Refuse(kOpenFailed);
  }
  return true;
}

bool TxolvanMain::OpenSavedGame(const std::string& path) {
  if (!LoadSavedGame(path)) return false;
  StartLoadedGame();
  return true;
}

void TxolvanMain::StartLoadedGame() {
  // The paths of the game it replaced are no part of this one.
  tijdweg_.Wissen();
  PrepareGame();
  TogglePause();
}

bool TxolvanMain::LoadSavedGame(const std::string& path) {
  if (!server_) return false;
  RecordReader f;
  if (!f.Open(path)) return Refuse(kOpenFailed);
  BusyScope busy(gebruiker_);
  int versie = 0;
  try {
    versie = SavedGameVersion(ReadString(f));
    if (versie == 0) return Refuse(kWrongType);
    const std::string naam = ReadString(f);
    if (naam != server_->Core().SimNaam) {
      return Refuse("Deze savegame is niet voor deze simulatie, maar voor de simulatie " + naam +
                    ".");
    }
    if (ReadString(f) != server_->Core().SimVersie) {
      return Refuse("Deze savegame is voor een andere versie van deze simulatie.");
    }
  } catch (const EInOutError&) {
    return Refuse(kWrongType);
  }

  // From here on the file replaces the game. The game in progress is kept in memory, in the
  // saved-game form, so that a damaged file does not cost it.
  std::unique_ptr<Snapshot> previous;
  if (SpelBezig()) {
    previous = std::make_unique<Snapshot>();
    WriteGame(previous->bytes);
    previous->klokGezet = klokGezet_;
    previous->phase = phase_;
    previous->scenarioToegepast = scenario_.Toegepast();
    previous->sterTeller = server_->Core().SterTeller;
  }
  ResetGame();
  try {
    ReadGameBody(f, versie);
  } catch (const std::exception& e) {
    gebruiker_.ShowError("Fout", e.what());
    ResetGame();
    if (previous) RestoreGame(*previous);
    return false;
  }
  // The server's scenario parameters again; the host's commands live on in the saved state.
  ApplyScenario(false);
  return true;
}

void TxolvanMain::RestoreGame(const Snapshot& snapshot) {
  RecordReader f(snapshot.bytes.Bytes());
  try {
    for (int i = 0; i < 3; ++i) ReadString(f);
    ReadGameBody(f, kSavedGameVersion);
  } catch (const std::exception& e) {
    // The game could not be put back (its rolling stock went missing meanwhile): start afresh.
    gebruiker_.ShowError("Fout", e.what());
    ResetGame();
    acties_.Enable(Actie::ScenOpen, true);
    acties_.DisableGame();
    ShowPausedControls();
    ShowStartPanel();
    return;
  }
  klokGezet_ = snapshot.klokGezet;
  server_->Core().SterTeller = snapshot.sterTeller;
  SetPhase(GameState::Prepared);
  if (snapshot.scenarioToegepast) ApplyScenario(false);
  if (IsStarted(snapshot.phase)) {
    // The game was under way: start the world again without a new seed or the host's scenario
    // commands, whose effects are part of the state that was put back.
    TpCore& core = server_->Core();
    const std::int32_t tickTeller = core.TickTeller;
    server_->CoreStap().Opstarten();
    core.TickTeller = tickTeller;
    client_.Logica().NietGestart = false;
    for (TTablist& scherm : client_.Logica().Schermen()) {
      scherm.Gleisplan->SetOnbekendeWisselsKnipperen(true);
    }
    // Put back paused: the command that loaded asks to go on where it wants that.
    SetPhase(snapshot.phase == GameState::Stopped ? GameState::Stopped : GameState::Paused);
  }
  ShowPausedControls();
}

// ---- Timetable files

bool TxolvanMain::TimetableRead() const {
  // A file read into a timetable the editor began is fine; a second file is not.
  return opname_.HasFile(kOpnameDienstregeling);
}

bool TxolvanMain::LoadTimetable(const std::string& path) {
  if (!server_ || Gestart()) return false;
  RecordReader f;
  if (!f.Open(path)) return Refuse(kOpenFailed);
  try {
    if (ReadString(f) != kTimetableMagic) return Refuse(kWrongType);
    BusyScope busy(gebruiker_);
    const std::string naam = ReadString(f);
    if (naam != server_->Core().SimNaam) {
      return Refuse("Deze dienstregeling is niet voor deze simulatie, maar voor de simulatie " +
                    naam + ".");
    }
    if (ReadString(f) != server_->Core().SimVersie &&
        !gebruiker_.AskYesNo("Waarschuwing",
                             "Deze dienstregeling is voor een andere versie van deze "
                             "simulatie.\r\nToch proberen deze in te laden?")) {
      return false;
    }
    // A missing or faulty rolling-stock file is reported and leaves the timetable unloaded.
    ShowTimetableWarning(server_->Core().DienstregelingLezen(f, false));
  } catch (const std::exception& e) {
    return Refuse(e.what());
  }
  acties_.Enable(Actie::DienstOpen, false);
  opname_.ForgetFiles(kOpnameDienstregeling);
  opname_.NoteFile(kOpnameDienstregeling, path);
  NoteTimetableAfterLoad();
  return true;
}

bool TxolvanMain::SaveTimetable(const std::string& path) {
  if (!server_) return false;
  RecordWriter f;
  FieldWriter io(f);
  io(std::string(kTimetableMagic));
  const TimetableHeader header{server_->Core().SimNaam, server_->Core().SimVersie};
  TimetableHeaderFields(io, header);
  server_->Core().DienstregelingSchrijven(f, false);
  try {
    f.SaveToFile(path);
  } catch (const EInOutError&) {
    return Refuse(kOpenFailed);
  }
  return true;
}

}  // namespace xolvan
