// The technician of the repair service, sent out and heard through the signaller's command lines.

#include <gtest/gtest.h>

#include <string>

#include "base/Random.h"
#include "comm/ServerWorld.h"

namespace xolvan::test {
namespace {

// Phones the repair service and waits until it asks for a job.
void ServiceWaitingForJob(ServerWorld& w) {
  // The signaller phones the repair service r, which opens the call and then asks for a job.
  // RunUntilMessage waits at most the given amount for messages and leaves them in w.received.
  EXPECT_EQ(w.Command("comm_bel:r"), Lines{"ok"});
  w.RunUntilMessage(25);
  EXPECT_EQ(w.received, Lines{"comm_opn:r"});
  w.RunUntilMessage(5);
  EXPECT_EQ(
      w.received,
      Lines{"comm_msg:r,mact,Met de storingsdienst. Waarmee kan ik u van dienst zijn? Over."});
}

// Sends the technician to a point and lets the service close the call.
Lines SendTo(ServerWorld& w, const std::string& point) {
  ServiceWaitingForJob(w);
  // A job is given as "w," followed by a point name; the service answers and closes the call, and
  // those messages are returned.
  EXPECT_EQ(w.Command("comm_msg:r,w," + point), Lines{"ok"});
  w.RunUntilMessage(25);
  return w.received;
}

// Steps until the technician has arrived and works (his journey takes at most 20 minutes).
void UntilWorking(ServerWorld& w) {
  // The loop bound covers the longest journey, so a technician who never starts work fails the
  // check after it.
  for (int i = 0; i < 20 * 600 && w.core.Monteur.Toestand != TpMonteur::kWorking; ++i) w.Step();
  EXPECT_EQ(w.core.Monteur.Toestand, TpMonteur::kWorking);
}

// Answers the technician's call back and acknowledges what he says; returns what he said.
std::string AnswerReport(ServerWorld& w) {
  EXPECT_EQ(w.Command("comm_opn:r"), Lines{"ok"});
  w.RunUntilMessage(5);
  // An empty reply yields "" rather than reading past an empty vector, so the caller's comparison
  // fails cleanly.
  const std::string said = w.received.empty() ? "" : w.received.front();
  EXPECT_EQ(w.Command("comm_msg:r,ok"), Lines{"ok"});
  w.RunUntilMessage(15);
  EXPECT_EQ(w.received, Lines{"comm_oph:r"}) << "an acknowledged report has no closing remark";
  return said;
}

TEST(Monteur, RepairsAFailedPointThatThenWorksAfterOneMoreThrow) {
  ServerWorld w;
  TpWissel& point = *w.core.ZoekWissel("P1");
  TpMeetpunt& section = *w.core.ZoekMeetpunt("2A");
  point.Defect = PointFault::NeedsTechnician;
  // Travel 10 minutes (draw 0), work 3 + 3.5 minutes (draw 0.5).
  ServiceWaitingForJob(w);
  // While asking for a job, the service rejects an acknowledgement and an unknown job kind with an
  // error and keeps waiting.
  EXPECT_EQ(w.Command("comm_msg:r,ok"), Lines{"err:wrong kind of answer."});
  EXPECT_EQ(w.Command("comm_msg:r,x,P1"), Lines{"err:unknown repair thing"});
  {
    ScriptedRandom draws(w.core.Toeval, Draws({0.5, 0.0, 0.5}));
    EXPECT_EQ(w.Command("comm_msg:r,w,P1"), Lines{"ok"});
  }
  const ClockValue sent = SimClock();
  EXPECT_EQ(w.core.Monteur.Toestand, TpMonteur::kTravelling);
  w.RunUntilMessage(25);
  EXPECT_EQ(w.received, (Lines{"comm_msg:r,i,Begrepen! Over en sluiten.", "comm_oph:r"}));

  ScriptedRandom draws(w.core.Toeval, Draws({0.5}));
  w.RunUntilMessage(25 * 60);
  // On arrival, his section 2A shows occupied and the point records him, so throwing it is
  // refused.
  EXPECT_EQ(w.received, Lines{"m:2A,b,"}) << "his section shows occupied";
  EXPECT_EQ(SimClock() - sent, 10 * 60);
  EXPECT_EQ(point.Monteur, &w.core.Monteur);
  EXPECT_EQ(w.Command("w:P1,a"), Lines{"err:could not change point"}) << "his section is blocked";

  const ClockValue arrived = SimClock();
  w.RunUntilMessage(15 * 60);
  EXPECT_EQ(w.received, (Lines{"m:2A,v,", "comm_bel:r"}));
  // His work takes 3 * 60 + 210 seconds, the 3 + 3.5 minutes scripted above.
  EXPECT_EQ(SimClock() - arrived, 3 * 60 + 210);
  EXPECT_EQ(w.core.Monteur.Toestand, TpMonteur::kFree);
  EXPECT_FALSE(section.Blokkade);
  EXPECT_EQ(point.Monteur, nullptr);
  // After the repair the point is left in CuredByThrowing: he reports that it should work, and the
  // next throw completes.
  EXPECT_EQ(point.Defect, PointFault::CuredByThrowing);

  EXPECT_EQ(AnswerReport(w), "comm_msg:r,ok,Wissel P1 zou nu weer moeten werken!");
  {
    ScriptedRandom throwDraws(w.core.Toeval, Draws({0.0, 0.9}));
    EXPECT_EQ(w.Command("w:P1,a"), Lines{"ok"});
  }
  // With the throw's draws scripted, the point reports once within 3 steps and once more a step
  // later.
  EXPECT_EQ(w.Run(3), Lines{"w:P1,u"});
  EXPECT_EQ(w.Run(1), Lines{"w:P1,a"});
}

TEST(Monteur, BusyTechnicianTakesNoSecondJob) {
  ServerWorld w;
  SendTo(w, "P1");
  ServiceWaitingForJob(w);
  // A second job while the first is under way is refused, and the technician keeps his job at P1.
  EXPECT_EQ(w.Command("comm_msg:r,w,P2"), Lines{"ok"});
  w.RunUntilMessage(25);
  EXPECT_EQ(w.received, (Lines{"comm_msg:r,i,Sorry, maar ik heb nu geen tijd. Over en sluiten.",
                               "comm_oph:r"}));
  EXPECT_EQ(w.core.Monteur.Opdracht.Naam, "P1");
}

TEST(Monteur, ReportsAPointWithoutLastingFailureAndLeavesItAsItWas) {
  for (PointFault defect : {PointFault::None, PointFault::CuredByThrowing}) {
    ServerWorld w;
    TpWissel& point = *w.core.ZoekWissel("P1");
    point.Defect = defect;
    SendTo(w, "P1");
    // The first wait covers his journey and the second his work, before he calls back.
    w.RunUntilMessage(25 * 60);
    w.RunUntilMessage(15 * 60);
    EXPECT_EQ(AnswerReport(w), "comm_msg:r,ok,In wissel P1 kan ik geen defect ontdekken!");
    EXPECT_EQ(point.Defect, defect);
  }
}

TEST(Monteur, PointNameInTheWrongCaseIsReportedMissingOnArrival) {
  ServerWorld w;
  ScriptedRandom draws(w.core.Toeval, Draws({}));
  // Point names are matched with case, so p1 is not found: the technician comes back free after
  // his journey, without blocking 2A, and reports the point missing.
  SendTo(w, "p1");
  const ClockValue sent = SimClock();
  w.RunUntilMessage(25 * 60);
  EXPECT_EQ(w.received, Lines{"comm_bel:r"});
  EXPECT_GE(SimClock() - sent, 10 * 60);
  EXPECT_LE(SimClock() - sent, 20 * 60);
  EXPECT_EQ(w.core.Monteur.Toestand, TpMonteur::kFree);
  EXPECT_FALSE(w.core.ZoekMeetpunt("2A")->Blokkade);
  EXPECT_EQ(AnswerReport(w), "comm_msg:r,ok,Het gevraagde wissel p1 kan ik niet vinden!");
}

TEST(Monteur, SectionBlockedByTheScenarioStaysBlocked) {
  ServerWorld w;
  TpMeetpunt& section = *w.core.ZoekMeetpunt("2A");
  // A section fixed as occupied by the scenario keeps its blockade both while he works and after
  // he calls back.
  section.VastBezet = true;
  section.Blokkade = true;
  w.Run(1);
  SendTo(w, "P1");
  UntilWorking(w);
  EXPECT_TRUE(section.Blokkade);
  w.RunUntilMessage(15 * 60);
  EXPECT_EQ(w.received, Lines{"comm_bel:r"});
  EXPECT_TRUE(section.Blokkade);
}

TEST(Monteur, ThrowingThePointHeWorksAtHurtsHimAndHeInsists) {
  ServerWorld w;
  TpWissel& point = *w.core.ZoekWissel("P2");  // no section: it can be thrown while he works
  SendTo(w, "P2");
  UntilWorking(w);
  ASSERT_EQ(w.core.Monteur.Toestand, TpMonteur::kWorking);
  ASSERT_EQ(point.Monteur, &w.core.Monteur);

  // Throwing P2 under him is accepted, puts the point back to NeedsTechnician and frees him, and
  // he calls at once.
  EXPECT_EQ(w.Command("w:P2,a"), Lines{"ok"});
  EXPECT_EQ(point.Defect, PointFault::NeedsTechnician);
  EXPECT_EQ(w.core.Monteur.Toestand, TpMonteur::kFree);
  EXPECT_EQ(point.Monteur, &w.core.Monteur) << "he stays at the point until sent there again";
  EXPECT_EQ(w.Run(1), (Lines{"w:P2,u", "comm_bel:r"}));

  ScriptedRandom draws(w.core.Toeval, Draws({0.0}));
  // Hanging up is refused: with the draw scripted, he calls again 5 seconds later and insists on
  // what happened.
  EXPECT_EQ(w.Command("comm_oph:r"), Lines{"ok"});
  const ClockValue refused = SimClock();
  w.RunUntilMessage(20);
  EXPECT_EQ(w.received, Lines{"comm_bel:r"});
  EXPECT_EQ(SimClock() - refused, 5);
  EXPECT_EQ(AnswerReport(w), "comm_msg:r,ok,Auw, dat waren mijn vingers!");
}

TEST(Monteur, LoadedGamePutsAWorkingTechnicianBackAtHisPoint) {
  ServerWorld w;
  TpMonteur& monteur = w.core.Monteur;
  monteur.Toestand = TpMonteur::kWorking;
  monteur.Tijd = SimClock() + 100;
  monteur.Opdracht.Naam = "P1";
  // Herstellen restores a saved technician at work: he is placed at P1 again, blocks 2A and keeps
  // his finishing time, and the first step reports only the section.
  w.monteurPhysics.Herstellen(monteur);
  EXPECT_EQ(w.core.ZoekWissel("P1")->Monteur, &monteur);
  EXPECT_TRUE(w.core.ZoekMeetpunt("2A")->Blokkade);
  EXPECT_EQ(monteur.Tijd, SimClock() + 100);
  EXPECT_EQ(w.Run(1), Lines{"m:2A,b,"}) << "no call";

  // His work ends at Tijd, 100 s later, freeing 2A and calling back.
  w.RunUntilMessage(200);
  EXPECT_EQ(w.received, (Lines{"m:2A,v,", "comm_bel:r"}));

  monteur.Toestand = TpMonteur::kTravelling;
  // A travelling technician is at no point until he arrives.
  w.monteurPhysics.Herstellen(monteur);
  EXPECT_EQ(w.core.ZoekWissel("P1")->Monteur, nullptr) << "a travelling technician is nowhere yet";
}

}  // namespace
}  // namespace xolvan::test
