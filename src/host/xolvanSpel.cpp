// Saved games and timetable files: their headers, the order of the sections, the checks and the
// host's steps around them.

#include <cctype>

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
constexpr int kSaveVersion = 15;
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
  return versie >= 12 && versie <= kSaveVersion ? versie : 0;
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
  bool gestart = false;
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
  WriteString(f, kSaveMagic + std::to_string(kSaveVersion));
  WriteString(f, core.SimNaam);
  WriteString(f, core.SimVersie);
  core.DienstregelingSchrijven(f, true);
  WriteInteger(f, SimClock());
  WriteTrainList(f, core);
  ToestandSchrijven(f, core);
  client_.Logica().ToestandOpslaan(f);
  WriteElementStates(f, *client_.Model());
  WriteInteger(f, static_cast<std::int32_t>(ScenarioRegels.size()));
  for (const std::string& regel : ScenarioRegels) WriteString(f, regel);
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
  KlokGezet = true;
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
  ScenarioRegels.clear();
  const std::int32_t count = ReadInteger(f);
  if (count < 0) throw EInOutError("Onverwacht einde van het bestand.");
  for (std::int32_t i = 0; i < count; ++i) ScenarioRegels.push_back(ReadString(f));
  client_.Procesplan().Laden(f, versie);
}

bool TxolvanMain::SaveGameCommand() {
  if (!server_ || client_.Sender().Waiting()) return false;
  const bool wasRunning = Running();
  if (wasRunning) PauseCommand();
  const std::optional<std::string> path = view_.ChooseFileToSave("Spel opslaan", ".xvo");
  if (!path) {
    if (wasRunning) PauseCommand();
    return false;
  }
  if (!SaveGame(*path)) return false;
  AddMessage("Stand opgeslagen in " + *path + ".");
  if (wasRunning) PauseCommand();
  return true;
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

void TxolvanMain::OpenSavedGameCommand() {
  if (!server_ || client_.Sender().Waiting()) return;
  const bool wasRunning = Running();
  if (SpelBezig) {
    if (wasRunning) PauseCommand();
    if (!gebruiker_.AskYesNo("Opgeslagen stand openen",
                             "Weet u zeker dat u de simulatie wilt beëindigen?")) {
      if (wasRunning) PauseCommand();
      return;
    }
  }
  const std::optional<std::string> path = view_.ChooseFileToOpen("Opgeslagen spel openen", ".xvo");
  if (path) NoteSavedGame(*path);
  if (path && LoadSavedGame(*path)) {
    StartLoadedGame();
    AddMessage("Stand geladen uit " + *path + ".");
  } else if (wasRunning && Gestart) {
    PauseCommand();
  }
}

void TxolvanMain::NoteSavedGame(const std::string& path) {
  PlayerAction();
  // Loading forgets the time the game was started at.
  SettleStartTime(opname_);
  voorafStart_.reset();
  // A replay loads the file through its event, and finds its entry in the files it checked.
  if (!inAfspelen_) NoteFile(kOpnameOpgeslagen, path);
  Noteer(OpnameSoort::Laden, path);
}

bool TxolvanMain::OpenSavedGame(const std::string& path) {
  NoteSavedGame(path);
  if (!LoadSavedGame(path)) return false;
  StartLoadedGame();
  return true;
}

void TxolvanMain::StartLoadedGame() {
  SpelBezig = true;
  view_.ShowPanel(Paneel::Start, false);
  EnableGameActions();
  PauseCommand();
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
  if (SpelBezig) {
    previous = std::make_unique<Snapshot>();
    WriteGame(previous->bytes);
    previous->klokGezet = KlokGezet;
    previous->gestart = Gestart;
    previous->scenarioToegepast = ScenarioToegepast;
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
    ReadGameBody(f, kSaveVersion);
  } catch (const std::exception& e) {
    // The game could not be put back (its rolling stock went missing meanwhile): start afresh.
    gebruiker_.ShowError("Fout", e.what());
    ResetGame();
    Enable(Actie::ScenOpen, true);
    DisableGameActions();
    ShowPausedControls();
    ShowStartPanel();
    return;
  }
  KlokGezet = snapshot.klokGezet;
  server_->Core().SterTeller = snapshot.sterTeller;
  SpelBezig = true;
  if (snapshot.scenarioToegepast) ApplyScenario(false);
  if (snapshot.gestart) {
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
    Gestart = true;
  }
  ShowPausedControls();
}

// ---- Timetable files

bool TxolvanMain::LoadTimetableCommand() {
  if (client_.Sender().Waiting()) return false;
  const std::optional<std::string> path = view_.ChooseFileToOpen("Dienstregeling openen", ".xvd");
  return path && LoadTimetable(*path);
}

bool TxolvanMain::LoadTimetable(const std::string& path) {
  if (!server_ || Gestart) return false;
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
  Enable(Actie::DienstOpen, false);
  ForgetFiles(kOpnameDienstregeling);
  NoteFile(kOpnameDienstregeling, path);
  NoteTimetableAfterLoad();
  return true;
}

void TxolvanMain::SaveTimetableCommand() {
  if (!server_ || client_.Sender().Waiting()) return;
  const std::optional<std::string> path = view_.ChooseFileToSave("Dienstregeling opslaan", ".xvd");
  if (path) SaveTimetable(*path);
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

void TxolvanMain::EditTimetableCommand() {
  if (!server_ || client_.Sender().Waiting()) return;
  const bool wasRunning = Running();
  if (wasRunning) PauseCommand();
  ShowRecordedTimetableEditor();
  if (wasRunning) PauseCommand();
}

void TxolvanMain::StartWithTimetableCommand() {
  if (client_.Sender().Waiting()) return;
  const std::optional<std::string> path = view_.ChooseFileToOpen("Dienstregeling openen", ".xvd");
  if (!path || !LoadTimetable(*path)) return;
  const TpCore& core = server_->Core();
  const std::optional<ClockValue> tijd = view_.ChooseStartTime(core.StartTijd, core.StopTijd);
  // Cancelled: no game starts; the timetable is read again when the player starts once more.
  if (!tijd || *tijd < core.StartTijd || *tijd > core.StopTijd) return;
  view_.ShowPanel(Paneel::Start, false);
  EnableGameActions();
  if (*tijd == core.StartTijd) {
    PauseCommand();
  } else {
    StartAt(*tijd);
  }
}

bool TxolvanMain::StartWithTimetable(const std::string& path) {
  if (!LoadTimetable(path)) return false;
  view_.ShowPanel(Paneel::Start, false);
  EnableGameActions();
  PauseCommand();
  return true;
}

void TxolvanMain::EditTimetableFirstCommand() {
  if (!server_ || SpelBezig || client_.Sender().Waiting()) return;
  SpelBezig = true;
  EnableGameActions();
  view_.ShowPanel(Paneel::Start, false);
  ShowPausedControls();
  // The game has not started, so nothing runs while the editor is open.
  ShowRecordedTimetableEditor();
}

}  // namespace xolvan
