/*
 * The host stamps each action with a step a fixed delay ahead and grants steps one at a time as
 * messages in a stream. Followers take that stream in, hold the actions, and run steps only up to
 * the limit the host has granted. Speler sends every message through NetRegel and NetLezen, as
 * over the wire. The tests check four things: two followers with different delivery run the same
 * actions at the same steps; a follower waits for a grant; a message out of order is refused
 * without effect; the host's step never goes back or past kNetStapMax.
 */
#include "net/Lockstep.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace xolvan {
namespace {

using Verloop = std::vector<std::pair<std::int64_t, GestempeldeActie>>;

// A follower fed from the host's stream over the wire's lines, from where it got to.
struct Speler {
  // The follower starts having run step 100, the same step the host below starts at.
  LockstepVolger volger{100};
  // Index of the next unread message in the host's stream, so each call to Lees resumes where the
  // last stopped and delivers every message once.
  std::size_t ontvangen = 0;
  Verloop verloop;

  void Lees(const std::vector<NetBericht>& stroom, std::size_t tot) {
    for (; ontvangen < tot; ++ontvangen) {
      const NetLezing lezing = NetLezen(NetRegel(stroom[ontvangen]));
      ASSERT_TRUE(lezing.bericht) << lezing.reden;
      // Ontvang returns an empty string when it accepts a message, otherwise the reason it refused
      // it.
      ASSERT_EQ(volger.Ontvang(*lezing.bericht), "");
    }
  }
  void Loop() {
    // VolgendeStap yields the actions of one more step until the granted limit is reached; each is
    // recorded with the step just run, so the record shows when it ran.
    while (const auto acties = volger.VolgendeStap()) {
      for (const GestempeldeActie& actie : *acties) verloop.emplace_back(volger.Gelopen(), actie);
    }
  }
};

TEST(Lockstep, TwoFollowersRunTheSameActionsAtTheSameSteps) {
  // Starts at step 100 with a delay of 3: the first action, stamped while the host is at step 105,
  // lands on 108.
  LockstepGastheer gastheer(100, 3);
  Speler snel;
  Speler traag;
  const Commando route{CommandoSoort::Opdracht, "20 2"};
  const Commando wissel{CommandoSoort::Handeling, "wissel 6"};
  const Commando pauze{CommandoSoort::Pauze, ""};

  std::vector<GestempeldeActie> gestempeld;
  // Actions come every seventh step (105, 112, …, 140) plus a pause at 120, stamped 123; the two
  // stamped at 140 land on 143, past the last granted step.
  for (std::int64_t stap = 101; stap <= 140; ++stap) {
    ASSERT_TRUE(gastheer.Stap(stap));
    // Actions that arrive while the host is at a step; the last ones fall beyond the game.
    if (stap % 7 == 0) gestempeld.push_back(*gastheer.Stempel(1, route));
    if (stap % 7 == 0) gestempeld.push_back(*gastheer.Stempel(2, wissel));
    if (stap == 120) gestempeld.push_back(*gastheer.Stempel(kNetGastheer, pauze));
    snel.Lees(gastheer.Stroom(), gastheer.Stroom().size());
    snel.Loop();
    // The slow one gets the stream in bursts, and never runs past what it got.
    if (stap % 11 == 0) traag.Lees(gastheer.Stroom(), gastheer.Stroom().size() - 1);
    traag.Loop();
    EXPECT_LE(traag.volger.Gelopen(), traag.volger.Grens());
  }
  traag.Lees(gastheer.Stroom(), gastheer.Stroom().size());
  traag.Loop();

  EXPECT_EQ(gestempeld.front().stap, 105 + 3);
  Verloop verwacht;
  for (const GestempeldeActie& actie : gestempeld) {
    // The expected record puts each action at its own stamp, so both followers must have run it
    // exactly there.
    if (actie.stap <= 140) verwacht.emplace_back(actie.stap, actie);
  }
  ASSERT_EQ(verwacht.size() + 2, gestempeld.size());
  EXPECT_EQ(snel.verloop, verwacht);
  EXPECT_EQ(traag.verloop, verwacht);
  EXPECT_EQ(snel.volger.Gelopen(), 140);
  EXPECT_EQ(traag.volger.Gelopen(), 140);
  // The two actions for step 143 stay held, since step 143 was never granted.
  EXPECT_EQ(snel.volger.Wachtend(), 2U);
  EXPECT_EQ(traag.volger.Wachtend(), 2U);
}

TEST(Lockstep, AFollowerWaitsForTheHostsStep) {
  LockstepVolger volger(10);
  // With no step granted beyond 10, it cannot run.
  EXPECT_FALSE(volger.VolgendeStap());
  NetBericht stap;
  stap.soort = NetSoort::Stap;
  stap.stap = 12;
  ASSERT_EQ(volger.Ontvang(stap), "");
  // Granting step 12 lets it run steps 11 and 12, then it stops.
  EXPECT_TRUE(volger.VolgendeStap());
  EXPECT_TRUE(volger.VolgendeStap());
  EXPECT_FALSE(volger.VolgendeStap());
  EXPECT_EQ(volger.Gelopen(), 12);
}

struct Breuk {
  NetSoort soort;
  std::int64_t stap;
  const char* reden;
};

// A follower that may run to step 20 and holds an action for step 30.
TEST(Lockstep, AMessageThatBreaksTheOrderIsRefusedAndChangesNothing) {
  // Step 20 is granted and an action for 30 is held; an action at or below 20 is late, one for 29
  // comes after one for 30, step 19 goes back, and a check message is no step message.
  const Breuk gevallen[] = {
      {NetSoort::Opdracht, 20, "De opdracht voor stap 20 komt te laat: stap 20 mocht al lopen."},
      {NetSoort::Opdracht, 5, "De opdracht voor stap 5 komt te laat: stap 20 mocht al lopen."},
      {NetSoort::Opdracht, 29, "De opdracht voor stap 29 komt na een opdracht voor stap 30."},
      {NetSoort::Stap, 19, "Stap 19 komt na stap 20."},
      {NetSoort::Controle, 25, "Dit bericht hoort niet bij de stappen."},
  };
  for (const Breuk& geval : gevallen) {
    SCOPED_TRACE(geval.reden);
    // A fresh follower for each case, so one refusal cannot affect the next.
    LockstepVolger volger(0);
    ASSERT_EQ(volger.Ontvang(*NetLezen("stap 20").bericht), "");
    // Step 30, player 1, command Opdracht "20 2".
    ASSERT_EQ(volger.Ontvang(*NetLezen("opdracht 30 1 opdracht 20 2").bericht), "");
    NetBericht bericht;
    bericht.soort = geval.soort;
    bericht.stap = geval.stap;
    bericht.tekst = "0123456789abcdef";
    EXPECT_EQ(volger.Ontvang(bericht), geval.reden);
    // After the refusal, the limit and the held action are as before.
    EXPECT_EQ(volger.Grens(), 20);
    EXPECT_EQ(volger.Wachtend(), 1U);
  }
}

TEST(Lockstep, TheHostsClockNeverGoesBack) {
  LockstepGastheer gastheer(50, 0);
  // Below its starting step 50 it refuses; at step 50 it accepts but adds nothing to the stream.
  EXPECT_FALSE(gastheer.Stap(49));
  EXPECT_TRUE(gastheer.Stap(50));
  EXPECT_TRUE(gastheer.Stroom().empty());
  // A delay below one would stamp an action at a step the followers may have run.
  EXPECT_EQ(gastheer.Stempel(1, Commando{})->stap, 51);
  // The stamp would fall past kNetStapMax, so the host at that step stamps nothing.
  EXPECT_FALSE(gastheer.Stap(kNetStapMax + 1));
  ASSERT_TRUE(gastheer.Stap(kNetStapMax));
  EXPECT_FALSE(gastheer.Stempel(1, Commando{}));
}

}  // namespace
}  // namespace xolvan
