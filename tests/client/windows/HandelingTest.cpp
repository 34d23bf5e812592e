// The signaller's window actions as lines of a record: every kind written and read back the same,
// and lines of a hostile file refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/windows/Handeling.h"
#include "client/windows/HandelingOmschrijving.h"

namespace xolvan::test {
namespace {

// Each line is parsed and written back, and must come out as the identical text. This includes
// spaces inside an answer, an empty trailing train number, padded columns in a voernu line and
// percent escapes in opslaan fields.
TEST(Handeling, EveryKindIsReadBackAsItWasWritten) {
  const std::vector<std::string> regels = {
      "bellen r",
      "bellen t 2416",
      "opnemen t *00001",
      "weigeren r",
      "antwoord 0 kmb",
      "antwoord 3 ra,Vennebroek met spatie",
      "ophangen",
      "treinnummer 1A 4711",
      "treinnummer 1A ",
      "wissel W12",
      "bediening W12 aan",
      "rijweg 6 uit",
      "procesplan PPFrame0 voernu   2416 Vnb   1   2 06:12",
      "procesplan PPFrame1 geenari x",
      "procesplan PPFrame1 verwijder x",
      "procesplan PPFrame1 vertraging x",
      "procesplan PPFrame1 bewerk x",
      "procesplan PPFrame1 opslaan 2416|1|1|2|0|1|06|15|||%7C%25|0",
      "procesplan PPFrame1 bewerkt",
      "procesplan PPFrame0 automatisch",
  };
  for (const std::string& regel : regels) {
    const std::optional<Handeling> h = HandelingLezen(regel);
    ASSERT_TRUE(h.has_value()) << regel;
    EXPECT_EQ(HandelingTekst(*h), regel);
  }
  // Everything after the index is kept whole as the answer text, commas and spaces included.
  const std::optional<Handeling> antwoord = HandelingLezen("antwoord 3 ra,Vennebroek met spatie");
  ASSERT_TRUE(antwoord);
  EXPECT_EQ(antwoord->index, 3);
  EXPECT_EQ(antwoord->tekst, "ra,Vennebroek met spatie");
  // The trailing space is what makes the new number empty; "treinnummer 1A" without it is refused.
  const std::optional<Handeling> leeg = HandelingLezen("treinnummer 1A ");
  ASSERT_TRUE(leeg);
  EXPECT_EQ(leeg->naam, "1A");
  EXPECT_EQ(leeg->tekst, "");
}

// Refused lines have an unknown verb, a missing or extra word, an answer index of -1, 100 or 01x,
// or an unknown option.
TEST(Handeling, LinesThatAreNoActionAreRefused) {
  for (const char* regel : {"",
                            "dansen",
                            "bellen",
                            "bellen x",
                            "bellen t",
                            "bellen t 1 2",
                            "opnemen r 5",
                            "antwoord",
                            "antwoord 1",
                            "antwoord -1 kmb",
                            "antwoord 100 kmb",
                            "antwoord 01x kmb",
                            "ophangen nu",
                            "treinnummer",
                            "treinnummer 1A",
                            "wissel",
                            "wissel W 1",
                            "bediening W1",
                            "bediening W1 misschien",
                            "rijweg W1 aan nu",
                            "procesplan",
                            "procesplan PPFrame0",
                            "procesplan PPFrame0 dansen x",
                            "procesplan PPFrame0 voernu",
                            "procesplan PPFrame0 bewerkt nu",
                            "procesplan PPFrame0 automatisch x"}) {
    EXPECT_FALSE(HandelingLezen(regel).has_value()) << '"' << regel << '"';
  }
}

// A replay tells the player what was done in the words of the windows: an answer by its sentence,
// with what was typed in place of its dots.
TEST(Handeling, IsToldInTheWordsOfTheWindows) {
  const struct {
    const char* regel;
    const char* omschrijving;
  } cases[] = {
      {"opnemen t 2416", "gesprek met trein 2416 aangenomen"},
      {"bellen r", "de storingsdienst gebeld"},
      {"antwoord 0 kmb", "\"Klaarmelding ontvangen! Over en sluiten.\""},
      {"antwoord 1 ra,", "\"Sla het huidige dienstregelingpunt over. Over.\""},
      {"antwoord 1 ra,Vnb", "\"Sla dienstregelingpunt Vnb over. Over.\""},
      {"antwoord 0 stsp,20", "\"Aanwijzing STS-passage verstrekken 20 Over.\""},
      {"antwoord 2 rl,4711", "\"rl,4711\""},
      {"bediening W1 aan", "bediening van wissel W1 verhinderd"},
      {"procesplan PPFrame0 voernu    2161  A  06:05   20   2  ",
       "planregel nu uitgevoerd: 2161 A 06:05 20 2"},
  };
  // Every line must parse before its description is compared.
  for (const auto& c : cases) {
    const std::optional<Handeling> h = HandelingLezen(c.regel);
    ASSERT_TRUE(h) << c.regel;
    EXPECT_EQ(HandelingOmschrijving(*h), c.omschrijving) << c.regel;
  }
}

}  // namespace
}  // namespace xolvan::test
