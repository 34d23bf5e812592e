/*
 * Converts network messages to single text lines and back. `NetRegel` writes the kind's word
 * followed by the fields, each after a single blank. `NetLezen` checks the whole line first, then
 * finds the kind, then reads that kind's fields from the left with `Velden`. It returns either the
 * message or a Dutch reason for refusing it. Free text and commands always come last, because they
 * take the rest of the line.
 */
#include "net/NetBericht.h"

#include <array>
#include <charconv>

namespace xolvan {

namespace {

// The index of each word is its NetSoort value: SoortWoord indexes by the enum and NetLezen casts
// the index back, so the two orders must match.
constexpr std::array<const char*, 9> kSoortWoorden = {
    "hallo", "welkom", "weigering", "actie", "stap", "opdracht", "bericht", "controle", "tot-ziens",
};

// A check value is exactly 16 lowercase hexadecimal characters.
constexpr std::size_t kDigestLengte = 16;

const char* SoortWoord(NetSoort soort) {
  return kSoortWoorden[static_cast<std::size_t>(soort)];
}

// Reads the fields of one line from the left; each failure names the field for the reason.
class Velden {
 public:
  explicit Velden(std::string_view rest) : rest_(rest) {}

  // The next word, up to a single blank; nothing when the line ends or two blanks meet.
  std::optional<std::string_view> Woord() {
    if (rest_.empty()) return std::nullopt;
    // For "a  b", the first call gives "a" and leaves " b"; the next call finds a blank at once
    // and returns nothing, so double blanks end the fields.
    const std::size_t spatie = rest_.find(' ');
    const std::string_view woord = rest_.substr(0, spatie);
    rest_ = spatie == std::string_view::npos ? std::string_view() : rest_.substr(spatie + 1);
    if (woord.empty()) return std::nullopt;
    return woord;
  }
  // The rest of the line, blanks included.
  std::string_view Rest() {
    const std::string_view rest = rest_;
    rest_ = {};
    return rest;
  }
  // True once every character of the line has been taken.
  bool Op() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

bool IsNaam(std::string_view woord) {
  // A name is 1 to kNetNaamMax ASCII letters, digits, '-', '_' or '.'.
  if (woord.empty() || woord.size() > kNetNaamMax) return false;
  for (const char c : woord) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

// Decimal digits only, no sign, within [0, max].
bool LeesGetal(std::string_view woord, std::int64_t max, std::int64_t& waarde) {
  // At most 18 digits always fit in int64, so the value is only limited by `max`.
  if (woord.empty() || woord.size() > 18) return false;
  for (const char c : woord) {
    if (c < '0' || c > '9') return false;
  }
  // A leading zero is refused, so each number has a single spelling; "0" itself is accepted.
  if (woord.size() > 1 && woord.front() == '0') return false;
  std::int64_t gelezen = 0;
  const auto [ptr, ec] = std::from_chars(woord.data(), woord.data() + woord.size(), gelezen);
  if (ec != std::errc() || ptr != woord.data() + woord.size() || gelezen > max) return false;
  waarde = gelezen;
  return true;
}

bool IsDigest(std::string_view woord) {
  if (woord.size() != kDigestLengte) return false;
  for (const char c : woord) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Well-formed UTF-8 without overlong forms or surrogates, as the message area can show it.
bool IsUtf8(std::string_view tekst) {
  std::size_t i = 0;
  while (i < tekst.size()) {
    const auto eerste = static_cast<unsigned char>(tekst[i]);
    std::size_t volg = 0;
    std::uint32_t teken = 0;
    if (eerste < 0x80) {
      ++i;
      continue;
    }
    // Lead bytes 0xc0 and 0xc1 fall through to the refusal, since they only start overlong
    // two-byte forms.
    if (eerste >= 0xc2 && eerste <= 0xdf) {
      volg = 1;
      teken = eerste & 0x1fu;
    } else if (eerste >= 0xe0 && eerste <= 0xef) {
      volg = 2;
      teken = eerste & 0x0fu;
    } else if (eerste >= 0xf0 && eerste <= 0xf4) {
      volg = 3;
      teken = eerste & 0x07u;
    } else {
      return false;
    }
    // The continuation bytes must lie inside the text: a lone "\xc3" at the end gives i 0, volg 1
    // and size 1, and is refused.
    if (i + volg >= tekst.size()) return false;
    for (std::size_t k = 1; k <= volg; ++k) {
      const auto byte = static_cast<unsigned char>(tekst[i + k]);
      if ((byte & 0xc0u) != 0x80u) return false;
      teken = (teken << 6) | (byte & 0x3fu);
    }
    // This is the smallest code point per sequence length, so e0 80 80, which decodes to 0, is
    // refused as overlong; lead byte f4 with a value above 0x10ffff is refused as well.
    constexpr std::array<std::uint32_t, 4> kKleinste = {0, 0x80, 0x800, 0x10000};
    if (teken < kKleinste[volg] || teken > 0x10ffff || (teken >= 0xd800 && teken <= 0xdfff)) {
      return false;
    }
    i += volg + 1;
  }
  return true;
}

NetLezing Weiger(std::string reden) {
  return NetLezing{std::nullopt, std::move(reden)};
}

// The kind's word in quotes, to open each reason.
std::string Soort(NetSoort soort) {
  return std::string("\"") + SoortWoord(soort) + "\"";
}

}  // namespace

std::string NetRegel(const NetBericht& bericht) {
  std::string regel = SoortWoord(bericht.soort);
  const auto voeg = [&regel](const std::string& woord) {
    regel += ' ';
    regel += woord;
  };
  // The fields are written without checks; `NetLezen` is where they are validated.
  switch (bericht.soort) {
    case NetSoort::Hallo:
      voeg(bericht.versie);
      voeg(bericht.naam);
      break;
    case NetSoort::Welkom:
      voeg(std::to_string(bericht.speler));
      break;
    case NetSoort::Weigering:
    case NetSoort::TotZiens:
      voeg(bericht.tekst);
      break;
    case NetSoort::Actie:
      voeg(CommandoRegel(bericht.commando));
      break;
    case NetSoort::Stap:
      voeg(std::to_string(bericht.stap));
      break;
    case NetSoort::Opdracht:
      voeg(std::to_string(bericht.stap));
      voeg(std::to_string(bericht.speler));
      voeg(CommandoRegel(bericht.commando));
      break;
    case NetSoort::Bericht:
      voeg(bericht.naam);
      voeg(bericht.aan);
      voeg(bericht.tekst);
      break;
    case NetSoort::Controle:
      voeg(std::to_string(bericht.stap));
      voeg(bericht.tekst);
      break;
  }
  return regel;
}

NetLezing NetLezen(std::string_view regel) {
  // The checks run in order: length, then control bytes (tab, CR and LF included), then UTF-8,
  // then empty, then blanks at the ends. A leading blank would otherwise give an empty first word.
  if (regel.size() > kNetRegelMax) {
    return Weiger("De regel is langer dan " + std::to_string(kNetRegelMax) + " tekens.");
  }
  for (const char c : regel) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return Weiger("De regel bevat een stuurteken.");
  }
  if (!IsUtf8(regel)) return Weiger("De regel is geen geldige UTF-8.");
  if (regel.empty()) return Weiger("De regel is leeg.");
  if (regel.front() == ' ' || regel.back() == ' ') {
    return Weiger("De regel begint of eindigt met een spatie.");
  }

  Velden velden(regel);
  // A missing word becomes empty, which matches no kind and is named "" in the reason.
  const std::string_view woord = velden.Woord().value_or(std::string_view());
  NetBericht bericht;
  bool bekend = false;
  for (std::size_t i = 0; i < kSoortWoorden.size(); ++i) {
    if (woord == kSoortWoorden[i]) {
      bericht.soort = static_cast<NetSoort>(i);
      bekend = true;
    }
  }
  if (!bekend) return Weiger("Onbekend soort bericht: \"" + std::string(woord) + "\".");
  const std::string soort = Soort(bericht.soort);

  // These read into `bericht`. A missing word arrives as empty and fails the number check.
  const auto stap = [&]() {
    return LeesGetal(velden.Woord().value_or(std::string_view()), kNetStapMax, bericht.stap);
  };
  const auto speler = [&]() {
    std::int64_t nummer = 0;
    if (!LeesGetal(velden.Woord().value_or(std::string_view()), kNetSpelersMax, nummer)) {
      return false;
    }
    bericht.speler = static_cast<int>(nummer);
    return true;
  };
  // The command takes everything left, so the check for too many fields always passes after it.
  const auto commando = [&]() {
    const std::optional<Commando> gelezen = CommandoLezen(std::string(velden.Rest()));
    if (!gelezen) return false;
    bericht.commando = *gelezen;
    return true;
  };
  const auto tekst = [&]() {
    bericht.tekst = std::string(velden.Rest());
    // An empty rest means the text is missing.
    return !bericht.tekst.empty();
  };

  switch (bericht.soort) {
    case NetSoort::Hallo: {
      const std::string_view versie = velden.Woord().value_or(std::string_view());
      if (!IsNaam(versie)) return Weiger(soort + ": ongeldige versie.");
      bericht.versie = std::string(versie);
      const std::string_view naam = velden.Woord().value_or(std::string_view());
      if (!IsNaam(naam)) return Weiger(soort + ": ongeldige naam.");
      bericht.naam = std::string(naam);
      break;
    }
    case NetSoort::Welkom:
      // A player number equal to kNetGastheer is refused in a welcome.
      if (!speler() || bericht.speler == kNetGastheer) {
        return Weiger(soort + ": ongeldig spelernummer.");
      }
      break;
    case NetSoort::Weigering:
    case NetSoort::TotZiens:
      if (!tekst()) return Weiger(soort + ": de reden ontbreekt.");
      break;
    case NetSoort::Actie:
      if (!commando()) return Weiger(soort + ": onbekend commando.");
      break;
    case NetSoort::Stap:
      if (!stap()) return Weiger(soort + ": ongeldig stapnummer.");
      break;
    case NetSoort::Opdracht:
      if (!stap()) return Weiger(soort + ": ongeldig stapnummer.");
      if (!speler()) return Weiger(soort + ": ongeldig spelernummer.");
      if (!commando()) return Weiger(soort + ": onbekend commando.");
      break;
    case NetSoort::Bericht: {
      const std::string_view van = velden.Woord().value_or(std::string_view());
      if (!IsNaam(van)) return Weiger(soort + ": ongeldige afzender.");
      bericht.naam = std::string(van);
      const std::string_view aan = velden.Woord().value_or(std::string_view());
      // Besides a name, "*" is accepted as the receiver.
      if (aan != "*" && !IsNaam(aan)) return Weiger(soort + ": ongeldige ontvanger.");
      bericht.aan = std::string(aan);
      if (!tekst()) return Weiger(soort + ": de tekst ontbreekt.");
      break;
    }
    case NetSoort::Controle: {
      if (!stap()) return Weiger(soort + ": ongeldig stapnummer.");
      const std::string_view digest = velden.Woord().value_or(std::string_view());
      if (!IsDigest(digest)) return Weiger(soort + ": ongeldige controlewaarde.");
      bericht.tekst = std::string(digest);
      break;
    }
  }
  // Words left after the last field are refused; for example, "stap 5 6" fails here.
  if (!velden.Op()) return Weiger(soort + ": te veel velden.");
  return NetLezing{bericht, {}};
}

}  // namespace xolvan
