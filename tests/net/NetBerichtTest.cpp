/*
 * NetLezen reads one text line into a NetBericht or gives the reason it refused it. NetRegel
 * writes a message back as a line. The tests check that every kind of message round-trips byte for
 * byte and that each field lands in its member. They also check the length limit exactly at its
 * edge and the reason given for each kind of bad line.
 */
#include "net/NetBericht.h"

#include <gtest/gtest.h>

#include <string>

namespace xolvan {
namespace {

// Each line reads as a message and writes back byte for byte.
TEST(NetBericht, EveryKindReadsAndWritesBack) {
  // Names may hold underscores and dots, text may hold accented UTF-8, and the double space inside
  // "a1  a2" survives because a command's text is kept as written; "stap 864000000" is the highest
  // step accepted.
  const char* const regels[] = {
      "hallo 0.9.1 Anna",
      "hallo 1.0-dev wissel_man.2",
      "welkom 1",
      "welkom 64",
      "weigering Het wachtwoord klopt niet.",
      "actie opdracht 20 2",
      "actie pauze",
      "actie handeling wissel 6",
      "stap 0",
      "stap 864000000",
      "opdracht 1234 3 opdracht a1  a2",
      "opdracht 7 0 snelheid 10",
      "bericht Anna * Trein 512 staat voor sein 20.",
      "bericht Anna Bram_2 Wilt u wissel 6 omleggen? Dank u wel, één keer.",
      "controle 36000 9f0c6d1e2a3b4c5d",
      "tot-ziens Het spel is afgebroken.",
  };
  for (const char* regel : regels) {
    SCOPED_TRACE(regel);
    const NetLezing lezing = NetLezen(regel);
    // A line that is read gives no reason at all.
    ASSERT_TRUE(lezing.bericht.has_value()) << lezing.reden;
    EXPECT_TRUE(lezing.reden.empty());
    EXPECT_EQ(NetRegel(*lezing.bericht), regel);
  }
}

TEST(NetBericht, FieldsLandWhereTheyBelong) {
  // Step first, then player, then the rest of the line read as a command with its own kind and
  // text.
  const NetLezing opdracht = NetLezen("opdracht 1234 3 opdracht 20 2");
  ASSERT_TRUE(opdracht.bericht);
  EXPECT_EQ(opdracht.bericht->soort, NetSoort::Opdracht);
  EXPECT_EQ(opdracht.bericht->stap, 1234);
  EXPECT_EQ(opdracht.bericht->speler, 3);
  EXPECT_EQ(opdracht.bericht->commando, (Commando{CommandoSoort::Opdracht, "20 2"}));

  // Sender, then addressee ("*" here), then all that follows as text, spaces included.
  const NetLezing bericht = NetLezen("bericht Anna * Goedemorgen allemaal");
  ASSERT_TRUE(bericht.bericht);
  EXPECT_EQ(bericht.bericht->naam, "Anna");
  EXPECT_EQ(bericht.bericht->aan, "*");
  EXPECT_EQ(bericht.bericht->tekst, "Goedemorgen allemaal");
}

TEST(NetBericht, ALineUpToTheLimitIsRead) {
  // The limit counts the whole line, kind and header included: padding to exactly kNetRegelMax is
  // read, one more character is refused.
  const std::string kop = "bericht Anna * ";
  const std::string regel = kop + std::string(kNetRegelMax - kop.size(), 'x');
  EXPECT_TRUE(NetLezen(regel).bericht);
  EXPECT_FALSE(NetLezen(regel + "x").bericht);
}

struct Weigering {
  std::string regel;
  std::string reden;
};

TEST(NetBericht, EveryBadLineIsRefusedWithItsReason) {
  // Whole-line checks come before the kind is looked at: garbage with control bytes is refused as
  // a control character, not as an unknown kind, and so is a trailing carriage return. An overlong
  // "\xc0\xaf" and a cut-off "\xc3" fail as UTF-8. Step numbers must be plain digits, with no sign
  // and no leading zero, set off by one space, and at most 864000000. Players run 1 to 64. A check
  // value must be exactly 16 lowercase hex digits. A kind is matched case-sensitively.
  const Weigering gevallen[] = {
      {"", "De regel is leeg."},
      {std::string(kNetRegelMax + 1, 'a'), "De regel is langer dan 4096 tekens."},
      {"\x01\x02garbage", "De regel bevat een stuurteken."},
      {"stap 5\r", "De regel bevat een stuurteken."},
      {"bericht Anna * \xff\xfe", "De regel is geen geldige UTF-8."},
      {"bericht Anna * \xc0\xaf", "De regel is geen geldige UTF-8."},
      {"bericht Anna * caf\xc3", "De regel is geen geldige UTF-8."},
      {" stap 5", "De regel begint of eindigt met een spatie."},
      {"stap 5 ", "De regel begint of eindigt met een spatie."},
      {"groet Anna", "Onbekend soort bericht: \"groet\"."},
      {"STAP 5", "Onbekend soort bericht: \"STAP\"."},
      {"stap", "\"stap\": ongeldig stapnummer."},
      {"stap -1", "\"stap\": ongeldig stapnummer."},
      {"stap +5", "\"stap\": ongeldig stapnummer."},
      {"stap 05", "\"stap\": ongeldig stapnummer."},
      {"stap 5x", "\"stap\": ongeldig stapnummer."},
      {"stap 864000001", "\"stap\": ongeldig stapnummer."},
      {"stap 99999999999999999999", "\"stap\": ongeldig stapnummer."},
      {"stap  5", "\"stap\": ongeldig stapnummer."},
      {"stap 5 6", "\"stap\": te veel velden."},
      {"welkom 0", "\"welkom\": ongeldig spelernummer."},
      {"welkom 65", "\"welkom\": ongeldig spelernummer."},
      {"hallo 1.0", "\"hallo\": ongeldige naam."},
      {"hallo 1.0 An/na", "\"hallo\": ongeldige naam."},
      {"hallo 1.0 " + std::string(kNetNaamMax + 1, 'a'), "\"hallo\": ongeldige naam."},
      {"hallo 1.0 Anna Bram", "\"hallo\": te veel velden."},
      {"hallo v<1> Anna", "\"hallo\": ongeldige versie."},
      {"weigering", "\"weigering\": de reden ontbreekt."},
      {"tot-ziens", "\"tot-ziens\": de reden ontbreekt."},
      {"actie", "\"actie\": onbekend commando."},
      {"actie vliegen 20 2", "\"actie\": onbekend commando."},
      {"opdracht 10 1", "\"opdracht\": onbekend commando."},
      {"opdracht 10 x opdracht 20 2", "\"opdracht\": ongeldig spelernummer."},
      {"opdracht x 1 opdracht 20 2", "\"opdracht\": ongeldig stapnummer."},
      {"bericht Anna", "\"bericht\": ongeldige ontvanger."},
      {"bericht Anna *", "\"bericht\": de tekst ontbreekt."},
      {"bericht * Anna hallo", "\"bericht\": ongeldige afzender."},
      {"bericht Anna ** hallo", "\"bericht\": ongeldige ontvanger."},
      {"controle 10 9F0C6D1E2A3B4C5D", "\"controle\": ongeldige controlewaarde."},
      {"controle 10 9f0c6d1e2a3b4c5", "\"controle\": ongeldige controlewaarde."},
      {"controle 10 9f0c6d1e2a3b4c5d 1", "\"controle\": te veel velden."},
  };
  for (const Weigering& geval : gevallen) {
    SCOPED_TRACE(geval.regel);
    const NetLezing lezing = NetLezen(geval.regel);
    // A refused line yields no message, only its reason.
    EXPECT_FALSE(lezing.bericht.has_value());
    EXPECT_EQ(lezing.reden, geval.reden);
  }
}

}  // namespace
}  // namespace xolvan
