#include "server/world/TpToestand.h"

#include "base/StoredEnum.h"

namespace xolvan {

namespace {

template <typename List>
void WriteCount(RecordWriter& f, const List& list) {
  WriteInteger(f, static_cast<std::int32_t>(list.size()));
}

// Reads a count and calls `read` that many times; a negative count is a damaged file.
template <typename Read>
void ReadEach(RecordReader& f, Read&& read) {
  const std::int32_t count = ReadInteger(f);
  if (count < 0) throw EInOutError("Onverwacht einde van het bestand.");
  for (std::int32_t i = 0; i < count; ++i) read();
}

// A stored state code as its value; a number that stands for no value is a damaged file.
template <typename E, typename N>
E StoredCode(N number, E last, const char* what, const std::string& of) {
  if (const std::optional<E> value = EnumFromNumber(number, last)) return *value;
  throw EInOutError("Fout in opgeslagen spel: ongeldige " + std::string(what) + " " +
                    std::to_string(number) + " van " + of + ".");
}

}  // namespace

void ToestandSchrijven(RecordWriter& f, const TpCore& core) {
  WriteCount(f, core.Meetpunten);
  for (const TpMeetpunt& m : core.Meetpunten) {
    WriteString(f, m.Naam);
    WriteString(f, m.Treinnummer);
    WriteBoolean(f, m.Defect);
    WriteByte(f, m.Richting);
  }
  WriteCount(f, core.Erlaubnissen);
  for (const TpErlaubnis& e : core.Erlaubnissen) {
    WriteString(f, e.Naam);
    WriteByte(f, e.Richting);
    WriteBoolean(f, e.Vergrendeld);
    WriteBoolean(f, e.Geclaimd);
  }
  WriteCount(f, core.Seinen);
  for (const TpSein& s : core.Seinen) {
    WriteString(f, s.Naam);
    WriteInteger(f, static_cast<std::int32_t>(s.Bediening));
    WriteBoolean(f, s.Beeld.Veilig);
    WriteBoolean(f, s.Beeld.Onbeperkt);
    WriteInteger(f, s.Beeld.Snelheid);
    WriteBoolean(f, s.GroenDefect);
    WriteInteger(f, s.GroenDefectTot);
    WriteBoolean(f, s.GeelDefect);
    WriteInteger(f, s.GeelDefectTot);
  }
  WriteCount(f, core.Wissels);
  for (const TpWissel& w : core.Wissels) {
    WriteString(f, w.Naam);
    WriteByte(f, static_cast<std::uint8_t>(w.Stand));
    WriteByte(f, static_cast<std::uint8_t>(w.DoelStand));
    WriteInteger(f, w.KlaarTijd);
    WriteByte(f, static_cast<std::uint8_t>(w.Defect));
    WriteBoolean(f, w.Monteur != nullptr);
  }
  WriteCount(f, core.Overwegen);
  for (const TpOverweg& o : core.Overwegen) {
    WriteString(f, o.Naam);
    WriteByte(f, static_cast<std::uint8_t>(o.Toestand));
    WriteInteger(f, o.Tijd);
  }
  WriteCount(f, core.TreinInfos);
  for (const TpTreinInfo& info : core.TreinInfos) {
    WriteString(f, info.Treinnummer);
    WriteInteger(f, info.Vertraging);
    WriteByte(f, info.Soort == DelayKind::Measured ? 1 : 2);
    WriteString(f, info.Post);
  }
  WriteByte(f, core.Monteur.Toestand);
  WriteInteger(f, core.Monteur.Tijd);
  WriteByte(f, core.Monteur.Opdracht.Soort);
  WriteString(f, core.Monteur.Opdracht.Naam);
  for (std::int32_t counter : {core.Punct0, core.Punct3, core.PunctN, core.DelayAd, core.DelayRm,
                               core.PlatfJ, core.PlatfN, core.TickTeller}) {
    WriteInteger(f, counter);
  }
}

void ToestandLezen(RecordReader& f, TpCore& core) {
  ReadEach(f, [&] {
    const std::string naam = ReadString(f);
    std::string treinnummer = ReadString(f);
    const bool defect = ReadBoolean(f);
    const std::uint8_t richting = ReadByte(f);
    if (TpMeetpunt* m = core.ZoekMeetpunt(naam)) {
      m->Treinnummer = std::move(treinnummer);
      m->Defect = defect;
      m->Richting = richting;
    }
  });
  ReadEach(f, [&] {
    const std::string naam = ReadString(f);
    const std::uint8_t richting = ReadByte(f);
    const bool vergrendeld = ReadBoolean(f);
    const bool geclaimd = ReadBoolean(f);
    if (TpErlaubnis* e = core.ZoekErlaubnis(naam)) {
      e->Richting = richting;
      e->Vergrendeld = vergrendeld;
      e->Geclaimd = geclaimd;
      e->RichtingGewijzigd = true;
    }
  });
  ReadEach(f, [&] {
    const std::string naam = ReadString(f);
    const SignalCommand bediening = StoredCode(
        ReadInteger(f), SignalCommand::ProceedOntoOccupiedTrack, "bediening", "sein " + naam);
    TpBeeld beeld;
    beeld.Veilig = ReadBoolean(f);
    beeld.Onbeperkt = ReadBoolean(f);
    beeld.Snelheid = ReadInteger(f);
    const bool groenDefect = ReadBoolean(f);
    const ClockValue groenTot = ReadInteger(f);
    const bool geelDefect = ReadBoolean(f);
    const ClockValue geelTot = ReadInteger(f);
    if (TpSein* s = core.ZoekSein(naam)) {
      s->Bediening = bediening;
      s->Beeld = beeld;
      s->GroenDefect = groenDefect;
      s->GroenDefectTot = groenTot;
      s->GeelDefect = geelDefect;
      s->GeelDefectTot = geelTot;
    }
  });
  ReadEach(f, [&] {
    const std::string naam = ReadString(f);
    const PointPosition stand =
        StoredCode(ReadByte(f), PointPosition::Moving, "stand", "wissel " + naam);
    // A point only ever moves to one of its two positions.
    const PointPosition doelStand =
        StoredCode(ReadByte(f), PointPosition::Diverging, "doelstand", "wissel " + naam);
    const ClockValue klaarTijd = ReadInteger(f);
    const PointFault defect =
        StoredCode(ReadByte(f), PointFault::NeedsTechnician, "storing", "wissel " + naam);
    const bool monteur = ReadBoolean(f);
    if (TpWissel* w = core.ZoekWissel(naam)) {
      w->Stand = stand;
      w->DoelStand = doelStand;
      w->KlaarTijd = klaarTijd;
      w->Defect = defect;
      if (monteur) w->Monteur = &core.Monteur;
    }
  });
  ReadEach(f, [&] {
    const std::string naam = ReadString(f);
    const CrossingState toestand =
        StoredCode(ReadByte(f), CrossingState::Opening, "toestand", "overweg " + naam);
    const ClockValue tijd = ReadInteger(f);
    if (TpOverweg* o = core.ZoekOverweg(naam)) {
      o->Toestand = toestand;
      o->Tijd = tijd;
    }
  });
  ReadEach(f, [&] {
    const std::string nummer = ReadString(f);
    const std::int32_t vertraging = ReadInteger(f);
    const std::uint8_t soort = ReadByte(f);
    std::string post = ReadString(f);
    TpTreinInfo& info = core.GeefTreinInfo(nummer);
    info.Vertraging = vertraging;
    info.Post = std::move(post);
    info.Soort = soort == 1 ? DelayKind::Measured : DelayKind::Estimated;
    info.Gewijzigd = true;
  });
  core.Monteur.Toestand = ReadByte(f);
  core.Monteur.Tijd = ReadInteger(f);
  core.Monteur.Opdracht.Soort = ReadByte(f);
  core.Monteur.Opdracht.Naam = ReadString(f);
  for (std::int32_t* counter : {&core.Punct0, &core.Punct3, &core.PunctN, &core.DelayAd,
                                &core.DelayRm, &core.PlatfJ, &core.PlatfN, &core.TickTeller}) {
    *counter = ReadInteger(f);
  }
}

}  // namespace xolvan
