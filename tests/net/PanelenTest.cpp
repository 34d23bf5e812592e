/*
 * Panelen records which player owns which screen. Weigering decides whether a player may send a
 * command: it returns an empty string to allow it or the reason it is refused. For element
 * commands it maps each element named to its screen through an ElementScherm function. The fixture
 * gives screens 1 and 2 to players 1 and 2 and leaves screen 3 with nobody.
 */
#include "net/Panelen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "net/NetBericht.h"

namespace xolvan {
namespace {

// Three screens: Anna (1) has screen 1, Bram (2) screen 2, screen 3 is nobody's; Cor (3) watches.
class PanelenTest : public ::testing::Test {
 protected:
  // Geef takes the player first and the screen second; the test below confirms this, since Geef(2,
  // 1) makes player 2 the owner of screen 1.
  PanelenTest() {
    panelen.Geef(1, 1);
    panelen.Geef(2, 2);
  }

  Panelen panelen;
  // Element names mapped to their screens; "40" lies on screen 3, which no player holds.
  std::map<std::string, int> elementen = {{"20", 1}, {"2", 1},  {"6", 1}, {"Vennebroek", 1},
                                          {"30", 2}, {"4A", 2}, {"40", 3}};
  // A name outside the map gives no screen, which Weigering reports as naming no element.
  ElementScherm scherm = [this](const std::string& element) -> std::optional<int> {
    const auto gevonden = elementen.find(element);
    if (gevonden == elementen.end()) return std::nullopt;
    return gevonden->second;
  };
};

struct Geval {
  int speler;
  const char* regel;
  const char* reden;  // empty: allowed
};

TEST_F(PanelenTest, EachActionIsCheckedAgainstTheSendersPanel) {
  // Every element named must lie on one of the sender's screens: "20 30" mixes Anna's screen with
  // Bram's. The host may act on the unowned screen 3 but not on Anna's. In a handeling the element
  // follows the action's name; "opnemen t 512" names none and is still allowed. Cor owns nothing
  // and only watches. Game-wide commands are for the host alone, and local commands such as saving
  // or keys are refused even for the host.
  const Geval gevallen[] = {
      {1, "opdracht 20 2", ""},
      {1, "opdracht 20 2 h", ""},
      {1, "opdracht 20 30", "Dit element hoort niet bij uw tableau."},
      {2, "opdracht 20 2", "Dit element hoort niet bij uw tableau."},
      {1, "opdracht 40 2", "Dit element hoort niet bij uw tableau."},
      {kNetGastheer, "opdracht 40", ""},
      {kNetGastheer, "opdracht 20 2", "Dit element hoort niet bij uw tableau."},
      {1, "opdracht onzin", "Deze opdracht noemt geen element van uw tableau."},
      {1, "opdracht", "Deze opdracht noemt geen element van uw tableau."},
      {1, "handeling wissel 6", ""},
      {2, "handeling wissel 6", "Dit element hoort niet bij uw tableau."},
      {2, "handeling treinnummer 4A 512", ""},
      {2, "handeling rijweg 6 uit", "Dit element hoort niet bij uw tableau."},
      {1, "handeling procesplan Vennebroek voernu 80 H2", ""},
      {2, "handeling procesplan Vennebroek automatisch", "Dit element hoort niet bij uw tableau."},
      {1, "handeling wissel", "Deze opdracht noemt geen element van uw tableau."},
      {1, "handeling opnemen t 512", ""},
      {1, "handeling vliegen 6", "Deze handeling kent het spel niet."},
      {3, "opdracht 20 2", "U hebt geen tableau; u kijkt alleen mee."},
      {3, "handeling opnemen r", "U hebt geen tableau; u kijkt alleen mee."},
      {1, "start", "Dit kan alleen de gastheer van het spel."},
      {1, "pauze", "Dit kan alleen de gastheer van het spel."},
      {1, "snelheid 10", "Dit kan alleen de gastheer van het spel."},
      {1, "doorspoelen", "Dit kan alleen de gastheer van het spel."},
      {1, "afbreken", "Dit kan alleen de gastheer van het spel."},
      {1, "laden spel.xvo", "Dit kan alleen de gastheer van het spel."},
      {1, "stappen 600", "Dit kan alleen de gastheer van het spel."},
      {1, "bericht sein 20", "Dit kan alleen de gastheer van het spel."},
      {3, "tot einde", "Dit kan alleen de gastheer van het spel."},
      {kNetGastheer, "pauze", ""},
      {kNetGastheer, "snelheid 10", ""},
      {1, "opslaan spel.xvo", "Dit gaat niet via het netwerk."},
      {1, "toets n", "Dit gaat niet via het netwerk."},
      {kNetGastheer, "tab 2", "Dit gaat niet via het netwerk."},
  };
  for (const Geval& geval : gevallen) {
    SCOPED_TRACE(std::to_string(geval.speler) + ": " + geval.regel);
    // Each line must first read as a command; only then is the sender's right checked.
    const std::optional<Commando> commando = CommandoLezen(geval.regel);
    ASSERT_TRUE(commando);
    EXPECT_EQ(panelen.Weigering(geval.speler, *commando, scherm), geval.reden);
  }
}

TEST_F(PanelenTest, ScreensMoveBetweenPlayersAndBackToTheHost) {
  const Commando route{CommandoSoort::Opdracht, "20 2"};
  // Handing screen 1 to Bram takes it from Anna, who is left with none and loses her right to
  // route 20 2.
  panelen.Geef(2, 1);
  EXPECT_EQ(panelen.Eigenaar(1), 2);
  EXPECT_TRUE(panelen.Schermen(1).empty());
  EXPECT_EQ(panelen.Schermen(2), (std::set<int>{1, 2}));
  EXPECT_EQ(panelen.Weigering(2, route, scherm), "");
  EXPECT_NE(panelen.Weigering(1, route, scherm), "");

  // A dropped connection leaves its screens with the host.
  panelen.NeemTerug(2);
  // Both of Bram's screens go to the host, not back to their former owners: screen 1 now belongs
  // to the host, not Anna.
  EXPECT_TRUE(panelen.Schermen(2).empty());
  EXPECT_EQ(panelen.Eigenaar(1), kNetGastheer);
  EXPECT_EQ(panelen.Weigering(kNetGastheer, route, scherm), "");
  EXPECT_EQ(panelen.Weigering(2, route, scherm), "U hebt geen tableau; u kijkt alleen mee.");

  // The host takes a screen back with the same Geef call, using kNetGastheer as the player.
  panelen.Geef(1, 3);
  panelen.Geef(kNetGastheer, 3);
  EXPECT_EQ(panelen.Eigenaar(3), kNetGastheer);
}

}  // namespace
}  // namespace xolvan
