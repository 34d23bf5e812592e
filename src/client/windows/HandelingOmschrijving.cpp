/*
 * Turns a recorded action into a short Dutch phrase for someone reading the record, such as "trein
 * 1234 gebeld". For a sent answer, it finds the answer that gives the instruction in
 * GesprekVenster's answer lists and shows that sentence. Plan lines lose the blanks that align
 * their columns.
 */
#include "client/windows/HandelingOmschrijving.h"

#include <sstream>

#include "client/windows/GesprekVenster.h"

namespace xolvan {

namespace {

// Any kind other than "r" is named as a train.
std::string Partij(const TvMessageWie& wie) {
  return wie.Soort == "r" ? "de storingsdienst" : "trein " + wie.Treinnummer;
}

// A plan line without the blanks that keep its columns.
std::string Regel(const std::string& regel) {
  // Splits on whitespace and rejoins with single blanks, so "A   B  C " gives "A B C"; an
  // all-blank line gives an empty string.
  std::istringstream in(regel);
  std::string uit;
  for (std::string woord; in >> woord;) uit += (uit.empty() ? "" : " ") + woord;
  return uit;
}

// The sentence of the answer the instruction came from, with what was typed in place of its dots;
// the instruction itself when no answer gives it.
std::string Zin(const std::string& instructie) {
  // Walks the kinds in code order and takes the first answer that matches. Answers of the
  // NieuweDienst and NieuwPlanpunt forms are never matched, so their instructions are shown as
  // they are. A Tekst answer matches only when something was typed after its prefix, so "ra,"
  // finds the fixed answer and "ra,Amf" finds the typed one.
  for (int code = 0; code <= static_cast<int>(MessageKind::Information); ++code) {
    for (const Antwoord* antwoord : AntwoordenVoor(static_cast<MessageKind>(code))) {
      const std::string zin(antwoord->Zin);
      const std::string eigen(antwoord->Instructie);
      if (antwoord->Vorm == AntwoordVorm::Vast && instructie == eigen) return zin;
      if (antwoord->Vorm == AntwoordVorm::Tekst && instructie.size() > eigen.size() &&
          instructie.compare(0, eigen.size(), eigen) == 0) {
        const std::size_t dots = zin.find("...");
        if (dots == std::string::npos) return zin;
        // "stsp,12" gives "Aanwijzing STS-passage verstrekken 12 Over." with a blank added after
        // "verstrekken". "w,12" gives "Wissel 12 repareren. Over.", because a blank already stands
        // before the dots.
        const std::string voor = dots > 0 && zin[dots - 1] != ' ' ? " " : "";
        return zin.substr(0, dots) + voor + instructie.substr(eigen.size()) + zin.substr(dots + 3);
      }
    }
  }
  return instructie;
}

}  // namespace

// Opslaan leaves its fields out of the phrase; a value matching no case gives an empty string.
std::string HandelingOmschrijving(const Handeling& h) {
  switch (h.soort) {
    case HandelingSoort::Bellen:
      return Partij(h.partij) + " gebeld";
    case HandelingSoort::Opnemen:
      return "gesprek met " + Partij(h.partij) + " aangenomen";
    case HandelingSoort::Weigeren:
      return "gesprek met " + Partij(h.partij) + " geweigerd";
    case HandelingSoort::Antwoord:
      return "\"" + Zin(h.tekst) + "\"";
    case HandelingSoort::Ophangen:
      return "opgehangen";
    case HandelingSoort::Treinnummer:
      return "treinnummer in sectie " + h.naam + " gewijzigd in \"" + h.tekst + "\"";
    case HandelingSoort::Wissel:
      return "wissel " + h.naam + " omgezet";
    case HandelingSoort::Bediening:
      return "bediening van wissel " + h.naam + (h.aan ? " verhinderd" : " weer toegestaan");
    case HandelingSoort::Rijweg:
      return "rijwegen over wissel " + h.naam + (h.aan ? " verhinderd" : " weer toegestaan");
    case HandelingSoort::Plan:
      switch (h.plan) {
        case PlanHandeling::VoerNuUit:
          return "planregel nu uitgevoerd: " + Regel(h.tekst);
        case PlanHandeling::GeenARI:
          return "planregel niet automatisch: " + Regel(h.tekst);
        case PlanHandeling::Verwijder:
          return "planregel verwijderd: " + Regel(h.tekst);
        case PlanHandeling::Vertraging:
          return "vertraging verwerkt: " + Regel(h.tekst);
        case PlanHandeling::Bewerk:
          return "planregel bewerken: " + Regel(h.tekst);
        case PlanHandeling::Opslaan:
          return "planregel opgeslagen";
        case PlanHandeling::Bewerkt:
          return "planregel bewerken gesloten";
        case PlanHandeling::Automatisch:
          return "\"Automatisch\" van het procesplan omgezet";
      }
      break;
  }
  return {};
}

}  // namespace xolvan
