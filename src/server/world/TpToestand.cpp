/*
 * Saves and restores the world's state block. Writing copies the core's sections, direction
 * fields, signals, points, crossings, train delays, technician and score counters into plain
 * records. One field list then writes them, and the same list reads them back, so both directions
 * keep the same file order. Reading first fills a separate StoredWorld and checks every stored
 * code and clock. Only then does it apply each record to the core element found by its name. A
 * refused file therefore changes nothing in the core.
 */
#include "server/world/TpToestand.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "base/RecordFields.h"
#include "base/StoredEnum.h"
#include "base/StoredRange.h"

namespace xolvan {

namespace {

// The block as it stands in the file: one record per stored element, found again by its name.

struct StoredSection {
  std::string naam;
  std::string treinnummer;
  bool defect = false;
  std::uint8_t richting = 0;
};

struct StoredField {
  std::string naam;
  std::uint8_t richting = 0;
  bool vergrendeld = false;
  bool geclaimd = false;
};

struct StoredSignal {
  std::string naam;
  std::int32_t bediening = 0;
  TpBeeld beeld;
  bool groenDefect = false;
  ClockValue groenDefectTot = 0;
  bool geelDefect = false;
  ClockValue geelDefectTot = 0;
};

struct StoredPoint {
  std::string naam;
  std::uint8_t stand = 0;
  std::uint8_t doelStand = 0;
  ClockValue klaarTijd = 0;
  std::uint8_t defect = 0;
  bool monteur = false;
};

struct StoredCrossing {
  std::string naam;
  std::uint8_t toestand = 0;
  ClockValue tijd = 0;
};

// The delay kind is stored as 1 for measured, 2 for estimated.
struct StoredDelay {
  std::string treinnummer;
  std::int32_t vertraging = 0;
  std::uint8_t soort = 0;
  std::string post;
};

struct StoredWorld {
  std::vector<StoredSection> meetpunten;
  std::vector<StoredField> erlaubnissen;
  std::vector<StoredSignal> seinen;
  std::vector<StoredPoint> wissels;
  std::vector<StoredCrossing> overwegen;
  std::vector<StoredDelay> treinInfos;
  TpMonteur monteur;
  // Seven scores, then TickTeller as the eighth entry.
  std::array<std::int32_t, 8> tellers{};  // Punct0 to PlatfN, then TickTeller
};

// A count, then that many elements. A negative count is a damaged file.
template <class Io, class Seq, class Fn>
void StoredList(Io& io, Seq& items, Fn fields) {
  // The reader takes the count itself so that it can refuse a negative one. Each element is
  // appended before its fields are read, so a read that stops partway leaves the partial record in
  // the list.
  if constexpr (Io::kReading) {
    const std::int32_t count = ReadInteger(io.Stream());
    if (count < 0) throw EInOutError("Onverwacht einde van het bestand.");
    for (std::int32_t i = 0; i < count; ++i) fields(items.emplace_back());
  } else {
    io.List(items, fields);
  }
}

// W is a const StoredWorld when writing and a mutable one when reading. The order of the calls
// below is the file's layout, and reordering them breaks every existing saved game.
template <class Io, class W>
void StoredWorldFields(Io& io, W& w) {
  StoredList(io, w.meetpunten, [&](auto& m) {
    io(m.naam);
    io(m.treinnummer);
    io(m.defect);
    io(m.richting);
  });
  StoredList(io, w.erlaubnissen, [&](auto& e) {
    io(e.naam);
    io(e.richting);
    io(e.vergrendeld);
    io(e.geclaimd);
  });
  StoredList(io, w.seinen, [&](auto& s) {
    io(s.naam);
    io(s.bediening);
    io(s.beeld.Veilig);
    io(s.beeld.Onbeperkt);
    io(s.beeld.Snelheid);
    io(s.groenDefect);
    io(s.groenDefectTot);
    io(s.geelDefect);
    io(s.geelDefectTot);
  });
  StoredList(io, w.wissels, [&](auto& p) {
    io(p.naam);
    io(p.stand);
    io(p.doelStand);
    io(p.klaarTijd);
    io(p.defect);
    io(p.monteur);
  });
  StoredList(io, w.overwegen, [&](auto& o) {
    io(o.naam);
    io(o.toestand);
    io(o.tijd);
  });
  StoredList(io, w.treinInfos, [&](auto& d) {
    io(d.treinnummer);
    io(d.vertraging);
    io(d.soort);
    io(d.post);
  });
  // The technician is stored as his separate fields, not as a list.
  io(w.monteur.Toestand);
  io(w.monteur.Tijd);
  io(w.monteur.Opdracht.Soort);
  io(w.monteur.Opdracht.Naam);
  for (auto& teller : w.tellers) io(teller);
}

// Example: a point W12 with stored position 7 gives "Fout in opgeslagen spel: ongeldige stand 7
// van wissel W12."
[[noreturn]] void Refuse(std::int64_t number, const char* what, const std::string& of) {
  throw EInOutError("Fout in opgeslagen spel: ongeldige " + std::string(what) + " " +
                    std::to_string(number) + " van " + of + ".");
}

// A stored state code as its value; a number that stands for no value is a damaged file.
template <typename E, typename N>
E StoredCode(N number, E last, const char* what, const std::string& of) {
  // Refuse never returns, so no return is needed after it.
  if (const std::optional<E> value = EnumFromNumber(number, last)) return *value;
  Refuse(number, what, of);
}

void CheckRange(std::int64_t number, std::int64_t lowest, std::int64_t highest, const char* what,
                const std::string& of) {
  // Both bounds are inclusive.
  if (number < lowest || number > highest) Refuse(number, what, of);
}

// These converters serve both CheckCodes and the loading below. Loading calls them again only
// after every code has passed.
SignalCommand Bediening(const StoredSignal& s) {
  return StoredCode(s.bediening, SignalCommand::ProceedOntoOccupiedTrack, "bediening",
                    "sein " + s.naam);
}

// Moving is a valid stored position, unlike for DoelStand below.
PointPosition Stand(const StoredPoint& p) {
  return StoredCode(p.stand, PointPosition::Moving, "stand", "wissel " + p.naam);
}

// A point only ever moves to one of its two positions.
PointPosition DoelStand(const StoredPoint& p) {
  return StoredCode(p.doelStand, PointPosition::Diverging, "doelstand", "wissel " + p.naam);
}

PointFault Defect(const StoredPoint& p) {
  return StoredCode(p.defect, PointFault::NeedsTechnician, "storing", "wissel " + p.naam);
}

CrossingState Toestand(const StoredCrossing& o) {
  return StoredCode(o.toestand, CrossingState::Opening, "toestand", "overweg " + o.naam);
}

void CheckClock(ClockValue t, const char* what, const std::string& of) {
  if (!StoredClockValid(t)) Refuse(t, what, of);
}

// Refuses the first code in file order that stands for no state. A record cut short by the end of
// the file still has the codes it got before the end; the others stand at a valid 0.
void CheckCodes(const StoredWorld& w) {
  // The converted values are discarded here. Only the throw on a bad code matters.
  for (const StoredSignal& s : w.seinen) {
    Bediening(s);
    CheckClock(s.groenDefectTot, "hersteltijd groen", "sein " + s.naam);
    CheckClock(s.geelDefectTot, "hersteltijd geel", "sein " + s.naam);
  }
  for (const StoredPoint& p : w.wissels) {
    Stand(p);
    DoelStand(p);
    CheckClock(p.klaarTijd, "omlooptijd", "wissel " + p.naam);
    Defect(p);
  }
  for (const StoredCrossing& o : w.overwegen) {
    Toestand(o);
    CheckClock(o.tijd, "tijd", "overweg " + o.naam);
  }
  for (const StoredDelay& d : w.treinInfos) {
    if (!StoredDelayValid(d.vertraging))
      Refuse(d.vertraging, "vertraging", "trein " + d.treinnummer);
  }
  CheckRange(w.monteur.Toestand, TpMonteur::kFree, TpMonteur::kWorking, "toestand", "de monteur");
  CheckClock(w.monteur.Tijd, "tijd", "de monteur");
  CheckRange(w.monteur.Opdracht.Soort, kRepairPoint, kRepairPoint, "opdracht", "de monteur");
  // i + 1 < size leaves out the last entry, TickTeller, which has its own narrower range below.
  for (std::size_t i = 0; i + 1 < w.tellers.size(); ++i) {
    CheckRange(w.tellers[i], 0, kLatestStoredClock, "score", "de beoordeling");
  }
  // The clock moves on when the tenth step of a second is done; a count beyond would never get
  // there again.
  CheckRange(w.tellers[7], 0, 9, "stap", "de seconde");
}

}  // namespace

// The file stores only whether a point has the technician, not the pointer. Reading reattaches the
// single core.Monteur.
void ToestandSchrijven(RecordWriter& f, const TpCore& core) {
  StoredWorld w;
  for (const TpMeetpunt& m : core.Meetpunten) {
    w.meetpunten.push_back({m.Naam, m.Treinnummer, m.Defect, m.Richting});
  }
  for (const TpErlaubnis& e : core.Erlaubnissen) {
    w.erlaubnissen.push_back({e.Naam, e.Richting, e.Vergrendeld, e.Geclaimd});
  }
  for (const TpSein& s : core.Seinen) {
    w.seinen.push_back({s.Naam, static_cast<std::int32_t>(s.Bediening), s.Beeld, s.GroenDefect,
                        s.GroenDefectTot, s.GeelDefect, s.GeelDefectTot});
  }
  for (const TpWissel& p : core.Wissels) {
    w.wissels.push_back({p.Naam, static_cast<std::uint8_t>(p.Stand),
                         static_cast<std::uint8_t>(p.DoelStand), p.KlaarTijd,
                         static_cast<std::uint8_t>(p.Defect), p.Monteur != nullptr});
  }
  for (const TpOverweg& o : core.Overwegen) {
    w.overwegen.push_back({o.Naam, static_cast<std::uint8_t>(o.Toestand), o.Tijd});
  }
  for (const TpTreinInfo& info : core.TreinInfos) {
    w.treinInfos.push_back({info.Treinnummer, info.Vertraging,
                            static_cast<std::uint8_t>(info.Soort == DelayKind::Measured ? 1 : 2),
                            info.Post});
  }
  w.monteur = core.Monteur;
  w.tellers = {core.Punct0,  core.Punct3, core.PunctN, core.DelayAd,
               core.DelayRm, core.PlatfJ, core.PlatfN, core.TickTeller};
  FieldWriter io(f);
  // std::as_const selects the const instantiation of StoredWorldFields for the writer.
  StoredWorldFields(io, std::as_const(w));
}

void ToestandLezen(RecordReader& f, TpCore& core) {
  StoredWorld w;
  FieldReader io(f);
  // Read errors are caught only to run CheckCodes on what was read so far. A bad code before the
  // break then throws its own, more specific error. Otherwise the original error is rethrown.
  try {
    StoredWorldFields(io, w);
  } catch (const EInOutError&) {
    CheckCodes(w);
    throw;
  }
  // Everything is checked before the first change to the core.
  CheckCodes(w);

  for (const StoredSection& stored : w.meetpunten) {
    // Stored elements whose names the core does not know are skipped. Core elements missing from
    // the file keep their current state.
    if (TpMeetpunt* m = core.ZoekMeetpunt(stored.naam)) {
      m->Treinnummer = stored.treinnummer;
      m->Defect = stored.defect;
      m->Richting = stored.richting;
    }
  }
  for (const StoredField& stored : w.erlaubnissen) {
    if (TpErlaubnis* e = core.ZoekErlaubnis(stored.naam)) {
      e->Richting = stored.richting;
      e->Vergrendeld = stored.vergrendeld;
      e->Geclaimd = stored.geclaimd;
      // Every loaded direction field is marked as changed, whether or not its direction differs.
      e->RichtingGewijzigd = true;
    }
  }
  for (const StoredSignal& stored : w.seinen) {
    if (TpSein* s = core.ZoekSein(stored.naam)) {
      s->Bediening = Bediening(stored);
      s->Beeld = stored.beeld;
      s->GroenDefect = stored.groenDefect;
      s->GroenDefectTot = stored.groenDefectTot;
      s->GeelDefect = stored.geelDefect;
      s->GeelDefectTot = stored.geelDefectTot;
    }
  }
  for (const StoredPoint& stored : w.wissels) {
    if (TpWissel* p = core.ZoekWissel(stored.naam)) {
      p->Stand = Stand(stored);
      p->DoelStand = DoelStand(stored);
      p->KlaarTijd = stored.klaarTijd;
      p->Defect = Defect(stored);
      // The pointer is only set, never cleared. A point stored without the technician keeps
      // whatever Monteur it already has.
      if (stored.monteur) p->Monteur = &core.Monteur;
    }
  }
  for (const StoredCrossing& stored : w.overwegen) {
    if (TpOverweg* o = core.ZoekOverweg(stored.naam)) {
      o->Toestand = Toestand(stored);
      o->Tijd = stored.tijd;
    }
  }
  for (const StoredDelay& stored : w.treinInfos) {
    // The entry comes from GeefTreinInfo by train number, not from a lookup that can fail. So no
    // stored delay is skipped here.
    TpTreinInfo& info = core.GeefTreinInfo(stored.treinnummer);
    info.Vertraging = stored.vertraging;
    info.Post = stored.post;
    // Stored soort 1 reads as measured, and any other value as estimated. CheckCodes does not
    // check soort.
    info.Soort = stored.soort == 1 ? DelayKind::Measured : DelayKind::Estimated;
    info.Gewijzigd = true;
    core.TreinInfosGewijzigd = true;
  }
  // The technician is replaced whole, together with his job and the end time of his journey or
  // work.
  core.Monteur = w.monteur;
  core.Punct0 = w.tellers[0];
  core.Punct3 = w.tellers[1];
  core.PunctN = w.tellers[2];
  core.DelayAd = w.tellers[3];
  core.DelayRm = w.tellers[4];
  core.PlatfJ = w.tellers[5];
  core.PlatfN = w.tellers[6];
  core.TickTeller = w.tellers[7];
}

}  // namespace xolvan
