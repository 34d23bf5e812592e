// Telephone conversations with drivers, driven by the signaller's command lines and the steps of
// the communication engine; the client end records what the signaller hears.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/Random.h"
#include "comm/ServerWorld.h"

namespace xolvan::test {
namespace {

// The driver speaks this text in DriverCall. The tests expect to hear it after the `r` field.
const char* const kHeldText =
    "Hallo, met de machinist van trein één twee drie vier. Ik sta al even voor stoptonend sein "
    "Sierra twee. Vergeet u mij niet? Over.";

// A driver of train 1234 on rail r2 calls at once with the given kind of message.
struct DriverCall {
  ServerWorld w;
  // Members are initialized in order, so the world exists before the train is placed in it.
  TpTrein& train = w.Train("1234", "r2", TrainState::Running);

  TpTelefoongesprek& Call(std::uint8_t soort, bool aandringen, bool direct = true) {
    // Every call carries kenmerk 1, which the tests later pass to Afbreken. front() returns this
    // call only because it is the first call in the list.
    w.commPhysics.NieuwGesprek(train, direct, kHeldText, soort, aandringen, 1);
    return w.core.Telefoongesprekken.front();
  }

  // Rings, is answered and speaks: the call then waits for the signaller's answer.
  TpTelefoongesprek& Spoken(std::uint8_t soort, bool aandringen) {
    TpTelefoongesprek& call = Call(soort, aandringen);
    // One step lets the call ring. The signaller then answers, and the run goes on until the
    // driver has spoken.
    w.Run(1);
    w.Command("comm_opn:t,1234");
    w.RunUntilMessage(5);
    return call;
  }
};

TEST(Gesprek, DriverHeldAtASignalIsToldToWaitAndRingsAgainFiveMinutesLater) {
  // Answering takes 1 s (draw 0), the reply 1 s (draw 0).
  DriverCall d;
  ScriptedRandom draws(d.w.core.Toeval, Draws({0.5, 0.0, 0.0}));
  TpTelefoongesprek& call = d.Call(kKindSignalAtStop, true);
  EXPECT_EQ(d.w.Run(1), Lines{"comm_bel:t,1234"});
  EXPECT_EQ(call.Toestand, CallState::Ringing);
  // While the call is still ringing, the driver cannot hear an answer, so the command is refused.
  EXPECT_EQ(d.w.Command("comm_msg:t,1234,wtt,5"), Lines{"err:answer cannot be heard now."});

  EXPECT_EQ(d.w.Command("comm_opn:t,1234"), Lines{"ok"});
  EXPECT_EQ(d.w.RunUntilMessage(5), 1);
  EXPECT_EQ(d.w.received, Lines{std::string("comm_msg:t,1234,r,") + kHeldText});

  EXPECT_EQ(d.w.Command("comm_msg:t,1234,wtt,5"), Lines{"ok"});
  const ClockValue toldToWait = SimClock();
  EXPECT_EQ(d.w.RunUntilMessage(15), 1);
  EXPECT_EQ(d.w.received,
            (Lines{"comm_msg:t,1234,i,Begrepen! Over en sluiten.", "comm_oph:t,1234"}));

  // The driver was told wtt,5, so the same call rings again exactly five minutes after that
  // command rather than at any earlier step.
  d.w.RunUntilMessage(10 * 60);
  EXPECT_EQ(d.w.received, Lines{"comm_bel:t,1234"});
  EXPECT_EQ(SimClock(), toldToWait + 5 * 60);
  // The ring comes from the call that was already listed, not from a new conversation.
  EXPECT_EQ(d.w.core.Telefoongesprekken.size(), 1u) << "the same call rings again";

  d.w.Command("comm_opn:t,1234");
  d.w.RunUntilMessage(5);
  EXPECT_EQ(d.w.received, Lines{std::string("comm_msg:t,1234,r,") + kHeldText});
}

TEST(Gesprek, RefusedCallOfAnInsistingDriverRingsAgainFiveToEightSecondsLater) {
  // The cases fix the delay before the driver rings again: draw 0 gives 5 s, draw 0.5 gives 7 s
  // and draw 0.99 gives 8 s.
  const std::pair<double, int> cases[] = {{0.0, 5}, {0.5, 7}, {0.99, 8}};
  for (const auto& [draw, seconds] : cases) {
    DriverCall d;
    d.Call(kKindSignalAtStop, true);
    d.w.Run(1);
    // The draws are scripted only after the call rings, so the scripted draw is the one taken when
    // the call is refused.
    ScriptedRandom draws(d.w.core.Toeval, Draws({draw}));
    // Hanging up a call that is still ringing refuses it, and an insisting driver (aandringen
    // true) will call back.
    EXPECT_EQ(d.w.Command("comm_oph:t,1234"), Lines{"ok"}) << "nothing more is said";
    const ClockValue refused = SimClock();
    d.w.RunUntilMessage(20);
    EXPECT_EQ(d.w.received, Lines{"comm_bel:t,1234"}) << draw;
    EXPECT_EQ(SimClock() - refused, seconds) << draw;
  }
}

TEST(Gesprek, RefusedCallOfAPatientDriverIsGone) {
  DriverCall d;
  // A driver who does not insist gives up after a refusal: his call is removed within one step and
  // can no longer be answered.
  d.Call(kKindAcknowledge, false);
  d.w.Run(1);
  EXPECT_EQ(d.w.Command("comm_oph:t,1234"), Lines{"ok"});
  EXPECT_TRUE(d.w.Run(1).empty());
  EXPECT_TRUE(d.w.core.Telefoongesprekken.empty());
  EXPECT_EQ(d.w.Command("comm_opn:t,1234"), Lines{"err:unknown conversation."});
}

TEST(Gesprek, AcknowledgedMessagesEndWithoutClosingRemark) {
  struct Case {
    std::uint8_t soort;
    const char* answer;
    bool stillReady;
  };
  // `ok` acknowledges a plain message and leaves KlaarGemeld set. `kmb` answers a ready report and
  // also clears it.
  for (const Case& c : {Case{kKindAcknowledge, "ok", true}, Case{kKindReadyReport, "kmb", false}}) {
    DriverCall d;
    d.train.KlaarGemeld = true;
    d.Spoken(c.soort, false);
    EXPECT_EQ(d.w.Command(std::string("comm_msg:t,1234,") + c.answer), Lines{"ok"});
    d.w.RunUntilMessage(15);
    // Acknowledged messages close with the hang-up alone, without the driver's closing words.
    EXPECT_EQ(d.w.received, Lines{"comm_oph:t,1234"}) << c.answer;
    EXPECT_EQ(d.train.KlaarGemeld, c.stillReady) << c.answer;
  }
}

TEST(Gesprek, HangingUpBeforeTheReplyEndsTheCallSilently) {
  DriverCall d;
  d.Spoken(kKindSignalAtStop, true);
  // The train is told to wait two minutes. The hang-up comes before the driver replies, so neither
  // the reply nor the call-back two minutes later is ever heard.
  d.w.Command("comm_msg:t,1234,wtt,2");
  EXPECT_EQ(d.w.Command("comm_oph:t,1234"), Lines{"ok"});
  EXPECT_TRUE(d.w.Run(5 * 60).empty()) << "no closing remark and no call-back";
  EXPECT_TRUE(d.w.core.Telefoongesprekken.empty());
}

TEST(Gesprek, DriverEndingHisCallDependsOnHowFarItGot) {
  struct Case {
    const char* what;
    std::function<void(DriverCall&)> reach;
    Lines atOnce;  // heard when the driver ends the call
    Lines later;   // heard in the minutes after
  };
  // The "not yet rung" call has `direct` false and has not rung yet, so ending it is silent. A
  // ringing or answered call is heard to hang up at once. Once an instruction has been given, the
  // driver still finishes his reply before hanging up.
  const Case cases[] = {
      {"not yet rung", [](DriverCall& d) { d.Call(kKindAcknowledge, false, false); }, {}, {}},
      {"ringing",
       [](DriverCall& d) {
         d.Call(kKindAcknowledge, false);
         d.w.Run(1);
       },
       {"comm_oph:t,1234"},
       {}},
      {"waiting for an answer",
       [](DriverCall& d) { d.Spoken(kKindSignalAtStop, false); },
       {"comm_oph:t,1234"},
       {}},
      {"about to reply",
       [](DriverCall& d) {
         d.Spoken(kKindSignalAtStop, false);
         d.w.Command("comm_msg:t,1234,vnstsp");
       },
       {},
       {"comm_msg:t,1234,i,Begrepen! Over en sluiten.", "comm_oph:t,1234"}},
      {"already hung up by the signaller",
       [](DriverCall& d) {
         d.Call(kKindAcknowledge, false);
         d.w.Run(1);
         d.w.Command("comm_oph:t,1234");
       },
       {},
       {}},
  };
  for (const Case& c : cases) {
    DriverCall d;
    c.reach(d);
    d.w.received.clear();
    // This uses kenmerk 1, the same one Call gives, so the call found is the one set up in the
    // case.
    d.w.commPhysics.Afbreken(d.train, 1);
    EXPECT_EQ(d.w.received, c.atOnce) << c.what;
    EXPECT_EQ(d.w.Run(5 * 60), c.later) << c.what;
    // Whatever stage the call reached, it is gone from the list once five minutes have passed.
    EXPECT_TRUE(d.w.core.Telefoongesprekken.empty()) << c.what;
  }
}

TEST(Gesprek, DepartingTrainHangsUpBeforeItIsRemoved) {
  DriverCall d;
  d.Spoken(kKindSignalAtStop, false);
  TpTrein& other = d.w.Train("5678", "r3", TrainState::Running);
  d.w.commPhysics.NieuwGesprek(other, false, "Later", kKindAcknowledge, false, 1);

  // While the spoken call is still listed, the train must wait. After one step its hang-up is
  // heard and the train is free to go.
  EXPECT_TRUE(d.w.commPhysics.GesprekkenBeeindigen(d.train)) << "the train must wait";
  EXPECT_EQ(d.w.Run(1), Lines{"comm_oph:t,1234"});
  EXPECT_FALSE(d.w.commPhysics.GesprekkenBeeindigen(d.train));

  // The other train's call never rang. It still blocks the train until a step removes it, and no
  // one hears that happen.
  EXPECT_TRUE(d.w.commPhysics.GesprekkenBeeindigen(other)) << "its call is still listed";
  EXPECT_TRUE(d.w.Run(1).empty()) << "a call that never rang ends unheard";
  EXPECT_FALSE(d.w.commPhysics.GesprekkenBeeindigen(other));
}

TEST(Gesprek, EachTrainKnowsHowManyCallsItHas) {
  DriverCall d;
  TpTrein& other = d.w.Train("5678", "r3", TrainState::Running);
  d.w.commPhysics.NieuwGesprek(d.train, false, "Later", kKindAcknowledge, false, 1);
  d.w.commPhysics.NieuwGesprek(d.train, false, "Later", kKindAcknowledge, false, 2);
  // Each call adds to its own train's count only. The other train keeps zero, and the core's
  // lookup by pointer finds nothing for it.
  EXPECT_EQ(d.train.AantalGesprekken, 2);
  EXPECT_EQ(other.AantalGesprekken, 0);
  EXPECT_TRUE(d.w.commPhysics.ZoekGesprek(d.train));
  EXPECT_FALSE(d.w.commPhysics.ZoekGesprek(other));
  EXPECT_EQ(d.w.core.ZoekGesprek(&other), nullptr);
  EXPECT_FALSE(d.w.commPhysics.ZoekGesprekMetKenmerk(other, 1));

  // A call that never rang ends silently and is freed at the end of the step.
  d.w.commPhysics.Afbreken(d.train, 1);
  EXPECT_EQ(d.train.AantalGesprekken, 2) << "still listed until the step frees it";
  d.w.Run(1);
  EXPECT_EQ(d.train.AantalGesprekken, 1);
  EXPECT_FALSE(d.w.commPhysics.ZoekGesprekMetKenmerk(d.train, 1));
  EXPECT_TRUE(d.w.commPhysics.ZoekGesprekMetKenmerk(d.train, 2));

  d.w.commPhysics.NieuwGesprek(other, false, "Later", kKindAcknowledge, false, 1);
  // AllesWissen removes the calls of every train and sets each train's count back to zero.
  d.w.commPhysics.AllesWissen();
  EXPECT_EQ(d.train.AantalGesprekken, 0);
  EXPECT_EQ(other.AantalGesprekken, 0);
  EXPECT_FALSE(d.w.commPhysics.ZoekGesprek(d.train));
}

TEST(Gesprek, CallOfATrainOutsideEverySectionGoesOnUnheard) {
  DriverCall d;
  // On r9 the train is outside every section, so nothing reaches the client, yet the signaller can
  // still answer the call.
  d.train.Rail = d.w.core.ZoekRail("r9");
  TpTelefoongesprek& call = d.Call(kKindAcknowledge, false);
  EXPECT_TRUE(d.w.Run(1).empty());
  EXPECT_EQ(call.Toestand, CallState::Ringing);
  EXPECT_EQ(d.w.Command("comm_opn:t,1234"), Lines{"ok"});
  EXPECT_TRUE(d.w.Run(5).empty());
  // Answering still moves the call to AwaitingAnswer, even though the driver's words are never
  // heard.
  EXPECT_EQ(call.Toestand, CallState::AwaitingAnswer);
}

// ---- The signaller calls a train ----

// Calls train 1234 and waits until the driver asks for an instruction.
TpTelefoongesprek& Instructable(ServerWorld& w) {
  // The signaller's call starts in CalledRinging. Within 25 s the driver answers, and within 5 s
  // more he asks for an instruction (`tact`).
  EXPECT_EQ(w.Command("comm_bel:t,1234"), Lines{"ok"});
  TpTelefoongesprek& call = w.core.Telefoongesprekken.front();
  EXPECT_EQ(call.Toestand, CallState::CalledRinging);
  w.RunUntilMessage(25);
  EXPECT_EQ(w.received, Lines{"comm_opn:t,1234"});
  w.RunUntilMessage(5);
  EXPECT_EQ(w.received,
            Lines{"comm_msg:t,1234,tact,Hier trein één twee drie vier. Zegt u het maar. Over."});
  return call;
}

// Only the station is set; every other field keeps its default.
TpRijplanPunt Stop(const char* station) {
  TpRijplanPunt p;
  p.Station = station;
  return p;
}

// Each name is followed by a space, so expected plans end in a space and an empty plan gives "".
std::string Stations(const TpRijplan& plan) {
  std::string s;
  for (const TpRijplanPunt& p : plan) s += p.Station + " ";
  return s;
}

TEST(Gesprek, SignallersCallRingsAtTheTrainWithinTwentySeconds) {
  // The first draw, 0.5, is taken before the delay. The cases then fix the delay: draw 0 rings
  // after 1 s and draw 0.99 after 20 s.
  const std::pair<double, int> cases[] = {{0.0, 1}, {0.99, 20}};
  for (const auto& [draw, seconds] : cases) {
    ServerWorld w;
    w.Train("1234", "r2", TrainState::Standing);
    ScriptedRandom draws(w.core.Toeval, Draws({0.5, draw}));
    const ClockValue called = SimClock();
    w.Command("comm_bel:t,1234");
    w.RunUntilMessage(30);
    EXPECT_EQ(w.received, Lines{"comm_opn:t,1234"});
    EXPECT_EQ(SimClock() - called, seconds) << draw;
  }
}

TEST(Gesprek, InstructionsChangeTheTrainOrExplainWhyNot) {
  struct Case {
    const char* instruction;
    std::function<void(TpTrein&)> setup;
    const char* reply;
    const char* closing;  // the driver's last words
    std::function<void(const TpTrein&)> check;
  };
  const char* const kDefault = "Begrepen! Over en sluiten.";
  // An `err` reply rejects the command and leaves the call waiting for another answer. An `ok`
  // followed by a "Sorry" closing means the driver heard the instruction but could not carry it
  // out.
  const Case cases[] = {
      {"zz", nullptr, "err:unknown train command", nullptr, nullptr},
      {"ok", nullptr, "err:wrong kind of answer.", nullptr, nullptr},
      {"wtt,x", nullptr, "err:wrong number of minutes", nullptr, nullptr},
      {"wtt,", nullptr, "err:wrong number of minutes", nullptr, nullptr},
      {"rl,5678", nullptr, "ok", kDefault,
       [](const TpTrein& t) {
         // Standing without a stop, the train serves the new plan's first point.
         EXPECT_EQ(t.Treinnummer, "5678");
         // rl,5678 on a standing train takes service 5678: its first point Ut becomes the current
         // one, still unprocessed, and the rest form the plan.
         ASSERT_TRUE(t.HuidigPunt);
         EXPECT_EQ(t.HuidigPunt->Station, "Ut");
         EXPECT_FALSE(t.HuidigPunt->Verwerkt);
         EXPECT_EQ(Stations(t.Rijplan), "Ht Ehv ");
       }},
      {"rl,5678", [](TpTrein& t) { t.Toestand = TrainState::Running; }, "ok", kDefault,
       [](const TpTrein& t) {
         // On a running train, rl,5678 puts every point of the service into the plan and leaves no
         // current point.
         EXPECT_EQ(t.Treinnummer, "5678");
         EXPECT_EQ(Stations(t.Rijplan), "Ut Ht Ehv ");
         EXPECT_FALSE(t.HuidigPunt);
       }},
      {"rl,5678,Ht", [](TpTrein& t) { t.HuidigPunt = Stop("Gd"); }, "ok", kDefault,
       [](const TpTrein& t) {
         // rl,5678,Ht skips Ut, makes Ht current and leaves only Ehv in the plan.
         ASSERT_TRUE(t.HuidigPunt);
         EXPECT_EQ(t.HuidigPunt->Station, "Ht");
         EXPECT_EQ(Stations(t.Rijplan), "Ehv ");
       }},
      {"rl,9999", [](TpTrein& t) { t.HuidigPunt = Stop("Gd"); }, "ok", kDefault,
       [](const TpTrein& t) {
         // No service is named 9999, so only the number changes, and the plan and the current
         // point are cleared.
         EXPECT_EQ(t.Treinnummer, "9999");
         EXPECT_TRUE(t.Rijplan.empty());
         EXPECT_FALSE(t.HuidigPunt);
       }},
      {"stsp,S2", nullptr, "ok", kDefault,
       [](const TpTrein& t) {
         EXPECT_TRUE(t.StsAanwijzing);
         ASSERT_NE(t.StsAanwijzingSein, nullptr);
         EXPECT_EQ(t.StsAanwijzingSein->Naam, "S2");
       }},
      {"stsp,S9", nullptr, "ok", "Sorry, maar volgens mij bestaat sein S9 niet.",
       [](const TpTrein& t) { EXPECT_FALSE(t.StsAanwijzing); }},
      {"stspa", [](TpTrein& t) { t.StsAanwijzing = true; }, "ok", kDefault,
       [](const TpTrein& t) { EXPECT_FALSE(t.StsAanwijzing); }},
      {"vnstsp", nullptr, "ok", kDefault, [](const TpTrein& t) { EXPECT_TRUE(t.RijdenOpZicht); }},
      {"kmb", [](TpTrein& t) { t.KlaarGemeld = true; }, "ok", kDefault,
       [](const TpTrein& t) { EXPECT_FALSE(t.KlaarGemeld); }},
      {"ra,", nullptr, "ok", kDefault,
       [](const TpTrein& t) { EXPECT_EQ(Stations(t.Rijplan), "Ut Ht Ut "); }},
      {"ra,Ut", nullptr, "ok", kDefault,
       [](const TpTrein& t) { EXPECT_EQ(Stations(t.Rijplan), "Asd Ht Ut "); }},
      {"ra,Zl", nullptr, "ok", "Sorry, maar ik kom niet langs station Zl. Over en sluiten.",
       [](const TpTrein& t) { EXPECT_EQ(Stations(t.Rijplan), "Asd Ut Ht Ut "); }},
      {"ra,", [](TpTrein& t) { t.Rijplan.clear(); }, "ok",
       "Sorry, maar ik kom niet langs station . Over en sluiten.", nullptr},
      {"nr,-,9:05,9:07,Gd,2,j,n,n,0,n,-,-", nullptr, "ok", kDefault,
       [](const TpTrein& t) { EXPECT_EQ(Stations(t.Rijplan), "Gd Asd Ut Ht Ut "); }},
      {"nr,Ut,9:05,9:07,Gd,2,j,n,n,0,n,-,-", nullptr, "ok", kDefault,
       [](const TpTrein& t) { EXPECT_EQ(Stations(t.Rijplan), "Asd Ut Gd Ht Ut "); }},
      {"nr,Zl,9:05,9:07,Gd,2,j,n,n,0,n,-,-", nullptr, "ok",
       "Sorry, maar ik kom niet langs station Zl. Over en sluiten.",
       [](const TpTrein& t) { EXPECT_EQ(t.Rijplan.size(), 4u); }},
      {"nr,-,9:05,9:07,Gd,2,j,n,n,x,n,-,-", nullptr, "ok",
       "Sorry, maar dat snap ik niet! Over en sluiten.",
       [](const TpTrein& t) { EXPECT_EQ(t.Rijplan.size(), 4u); }},
      {"nr,-,9:05,9:07,Gd,2,j,n,n,,n,-,-", nullptr, "ok",
       "Sorry, maar dat snap ik niet! Over en sluiten.", nullptr},
      {"nr,-,905,9:07,Gd,2,j,n,n,0,n,-,-", nullptr, "ok",
       "Sorry, maar dat snap ik niet! Over en sluiten.", nullptr},
      {"nr,-,9:05,9:07,Gd,2,j,n,n,0,n,-,-,extra", nullptr, "ok",
       "Sorry, maar dat snap ik niet! Over en sluiten.", nullptr},
      {"nr,-,9:05,9:07,Gd,2,j,n,n,0,n,-", nullptr, "ok",
       "Sorry, maar dat snap ik niet! Over en sluiten.",
       [](const TpTrein& t) { EXPECT_EQ(t.Rijplan.size(), 4u); }},
  };
  for (const Case& c : cases) {
    ServerWorld w;
    TpTreindienst& dienst = w.core.Treindiensten.emplace_back();
    dienst.Naam = "5678";
    dienst.Punten = {Stop("Ut"), Stop("Ht"), Stop("Ehv")};
    TpTrein& t = w.Train("1234", "r2", TrainState::Standing);
    t.Rijplan = {Stop("Asd"), Stop("Ut"), Stop("Ht"), Stop("Ut")};
    // The setup runs before the call, so the driver's state is already changed when he takes the
    // instruction.
    if (c.setup) c.setup(t);
    TpTelefoongesprek& call = Instructable(w);

    EXPECT_EQ(w.Command(std::string("comm_msg:t,1234,") + c.instruction), Lines{c.reply})
        << c.instruction;
    // A null closing marks a rejected command: the call stays in AwaitingAnswer and nothing more
    // is expected.
    if (c.closing == nullptr) {
      EXPECT_EQ(call.Toestand, CallState::AwaitingAnswer) << c.instruction;
      continue;
    }
    if (c.check) c.check(t);
    // The driver's number may have changed: he is heard under his new one.
    const std::string party = "t," + t.Treinnummer;
    w.RunUntilMessage(15);
    EXPECT_EQ(w.received, (Lines{"comm_msg:" + party + ",i," + c.closing, "comm_oph:" + party}))
        << c.instruction;
  }
}

TEST(Gesprek, NewPlanPointTakesItsElevenFields) {
  ServerWorld w;
  TpTrein& t = w.Train("1234", "r2", TrainState::Standing);
  Instructable(w);
  // This is a point with every field filled. Running for 15 s lets that call close before the
  // signaller calls again.
  w.Command("comm_msg:t,1234,nr,-,9:05,10:07,Gd,2b,j,J,j,-2,j,77,88");
  w.Run(15);
  Instructable(w);
  // The all-empty point also goes to the front, so it is at index 0 and the full point moves to
  // index 1.
  w.Command("comm_msg:t,1234,nr,-,-,-,-,-,n,n,n,0,n,-,-");
  ASSERT_EQ(t.Rijplan.size(), 2u);

  const TpRijplanPunt& full = t.Rijplan[1];
  EXPECT_EQ(full.Aankomst, MakeClock(9, 5, 0));
  EXPECT_EQ(full.Vertrek, MakeClock(10, 7, 0));
  EXPECT_EQ(full.Station, "Gd");
  EXPECT_EQ(full.Spoor, "2b");
  EXPECT_TRUE(full.Stop);
  EXPECT_TRUE(full.Koppelen);
  EXPECT_TRUE(full.Keren);
  EXPECT_EQ(full.LoskoppelAantal, -2);
  EXPECT_TRUE(full.LoskoppelKeren);
  EXPECT_EQ(full.LoskoppelNummer, "77");
  EXPECT_TRUE(full.HeeftNieuwNummer);
  EXPECT_EQ(full.NieuwNummer, "88");
  EXPECT_FALSE(full.Verwerkt);
  // Half a minute, a minute to couple, four to change ends, two to uncouple.
  EXPECT_EQ(full.Wachttijd, 30 + 60 + 240 + 120);

  const TpRijplanPunt& bare = t.Rijplan[0];
  EXPECT_EQ(bare.Aankomst, kNoTime);
  EXPECT_EQ(bare.Vertrek, kNoTime);
  EXPECT_EQ(bare.Station, "");
  EXPECT_EQ(bare.Spoor, "");
  EXPECT_FALSE(bare.Stop);
  EXPECT_FALSE(bare.HeeftNieuwNummer);
  EXPECT_EQ(bare.LoskoppelNummer, "");
  // A bare point keeps only the base half minute, because it has no coupling, no change of ends
  // and no uncoupling.
  EXPECT_EQ(bare.Wachttijd, 30);
}

}  // namespace
}  // namespace xolvan::test
