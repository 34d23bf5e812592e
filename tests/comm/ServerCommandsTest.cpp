// The server's reader, driven by command lines: replies, refusals and what each command changes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/Random.h"
#include "base/xolvMisc.h"
#include "comm/ServerWorld.h"

namespace xolvan::test {
namespace {

// The reason is the text expected after "err:". When setup is given, it runs on the fresh world
// before the command is sent.
struct Refusal {
  const char* what;
  const char* command;
  const char* reason;
  std::function<void(ServerWorld&)> setup = nullptr;
};

TEST(ServerCommands, RefusesWithTheReasonOfEachCase) {
  // A trailing field after the point position, or a capital signal command, counts as unknown. A
  // point whose section 2A is occupied cannot be thrown. Missing-train cases use 123. Conversation
  // cases use train 1234, which exists, so they get past the train lookup and fail for lack of a
  // call. Train information must have type "v", a delay kind of "st" or "ex", and a non-empty
  // numeric delay.
  const Refusal cases[] = {
      {"unknown point", "w:P9,a", "unknown point"},
      {"point position neither a nor r", "w:P1,x", "unknown direction"},
      {"point position with a trailing field", "w:P1,a,r", "unknown direction"},
      {"point in an occupied section", "w:P1,a", "could not change point",
       [](ServerWorld& w) { w.core.ZoekMeetpunt("2A")->Bezet = true; }},
      {"unknown signal", "s:S9,g", "unknown signal"},
      {"unknown signal command", "s:S1,G", "unknown signal message"},
      {"unknown section", "m:9A,1234", "unknown detector"},
      {"unknown direction field", "e:E9,c,1", "unknown direction"},
      {"unknown direction action", "e:E1,x,1", "unknown action for direction."},
      {"unknown crossing", "o:OW9,s", "unknown level crossing"},
      {"unknown crossing command", "o:OW1,x", "unknown level crossing message"},
      {"status of a missing train", "tsr:123", "unknown train"},
      {"call to a missing train", "comm_bel:t,123", "unknown train"},
      {"answer of a missing train", "comm_opn:t,123", "unknown train"},
      {"hang up on a missing train", "comm_oph:t,123", "unknown train"},
      {"message to a missing train", "comm_msg:t,123,ok", "unknown train"},
      {"call to an unknown party", "comm_bel:x", "unknown telephone nr"},
      {"answer of an unknown party", "comm_opn:x", "unknown telephone nr"},
      {"message to an unknown party", "comm_msg:x,ok", "unknown telephone nr"},
      {"hang up on an unknown party", "comm_oph:x", "unknown actor to hang up conversation."},
      {"answer without a call of the service", "comm_opn:r", "unknown conversation."},
      {"answer without a call of the train", "comm_opn:t,1234", "unknown conversation."},
      {"hang up without a call", "comm_oph:r", "unknown conversation."},
      {"message without a call", "comm_msg:t,1234,ok", "unknown conversation."},
      {"train information of another type", "ti:1234,x,st,60,Post",
       "invalid type of train information."},
      {"delay of another kind", "ti:1234,v,xx,60,Post", "invalid delay type."},
      {"delay not a number", "ti:1234,v,st,6x,Post", "delay is invalid number."},
      {"empty delay", "ti:1234,v,ex,,Post", "delay is invalid number."},
      {"keyword in capitals", "W:P1,a", "unknown command"},
      {"unknown keyword", "zz:1", "unknown command"},
      {"empty message", "", "unknown command"},
  };
  for (const Refusal& c : cases) {
    ServerWorld w;
    // A standing train 1234 is present in every world so the conversation cases have a known
    // train.
    w.Train("1234", "r2", TrainState::Standing);
    if (c.setup) c.setup(w);
    // Each refusal is one line only, with no "ok" before it.
    EXPECT_EQ(w.Command(c.command), Lines{"err:" + std::string(c.reason)}) << c.what;
    // A refusal changes nothing: no call, no train information, no point movement.
    EXPECT_TRUE(w.core.Telefoongesprekken.empty()) << c.what;
    EXPECT_TRUE(w.core.TreinInfos.empty()) << c.what;
    EXPECT_EQ(w.core.ZoekWissel("P1")->Stand, PointPosition::Straight) << c.what;
  }
}

TEST(ServerCommands, ThrowsAPointAndReportsItsEndPositionWhenTheMovementEnds) {
  ServerWorld w;
  // Movement of 3 + round(3 * 0.4) = 4 seconds; no failure drawn.
  ScriptedRandom draws(w.core.Toeval, Draws({0.4, 0.9}));
  EXPECT_EQ(w.Command("w:P1,a"), Lines{"ok"});
  TpWissel& point = *w.core.ZoekWissel("P1");
  EXPECT_EQ(point.Stand, PointPosition::Moving);
  EXPECT_EQ(point.DoelStand, PointPosition::Diverging);
  // The first report after four seconds is the moving state "u". The end position only comes in
  // the next step.
  EXPECT_EQ(w.Run(4), Lines{"w:P1,u"});
  EXPECT_EQ(w.Run(1), Lines{"w:P1,a"}) << "in the first step of the fourth second";
}

TEST(ServerCommands, SetsTheSignallersCommandOfASignal) {
  ServerWorld w;
  TpSein& sein = *w.core.ZoekSein("S1");
  const std::pair<const char*, SignalCommand> cases[] = {
      {"s:S1,g", SignalCommand::Proceed},
      {"s:S1,gk", SignalCommand::ProceedOntoOccupiedTrack},
      {"s:S1,r", SignalCommand::Stop}};
  // The same signal is commanded in turn. Each command replies "ok" and overwrites the stored
  // command.
  for (const auto& [command, bediening] : cases) {
    EXPECT_EQ(w.Command(command), Lines{"ok"}) << command;
    EXPECT_EQ(sein.Bediening, bediening) << command;
  }
}

TEST(ServerCommands, SetsAndClearsTheTrainNumberOfASection) {
  ServerWorld w;
  // The number is stored at once. The report follows on the next step as a free section carrying
  // the number.
  EXPECT_EQ(w.Command("m:2A,1234"), Lines{"ok"});
  EXPECT_EQ(w.core.ZoekMeetpunt("2A")->Treinnummer, "1234");
  EXPECT_EQ(w.Run(1), Lines{"m:2A,v,1234"});
  // A section command without a number clears it, which is reported as "m:2A,v,".
  EXPECT_EQ(w.Command("m:2A"), Lines{"ok"});
  EXPECT_EQ(w.Run(1), Lines{"m:2A,v,"});
}

TEST(ServerCommands, ClaimsAndReleasesAFieldWithADefaultDirection) {
  ServerWorld w;
  TpErlaubnis& field = *w.core.ZoekErlaubnis("E1");
  // E1 starts in its default direction 1.
  ASSERT_EQ(field.Richting, 1);
  EXPECT_EQ(w.Command("e:E1,c,2"), Lines{"ok"});
  EXPECT_EQ(field.Richting, 2);
  EXPECT_TRUE(field.Geclaimd);
  EXPECT_EQ(w.Command("e:E1,c,2"), Lines{"ok"}) << "the same direction twice";
  EXPECT_EQ(w.Command("e:E1,c,258"), Lines{"ok"}) << "only the low byte counts";
  // Once claimed in direction 2, the field cannot be turned to 1. Releasing also has to name the
  // claiming direction.
  EXPECT_EQ(w.Command("e:E1,c,1"), Lines{"err:direction can not be changed like this now."});
  EXPECT_EQ(w.Command("e:E1,r,1"), Lines{"err:direction can only be released by owner."});
  // "2x" reads as 2, which matches the claim, so the field is freed and returns to its default 1.
  EXPECT_EQ(w.Command("e:E1,r,2x"), Lines{"ok"}) << "leading digits are the direction";
  EXPECT_FALSE(field.Geclaimd);
  EXPECT_EQ(field.Richting, 1);
  EXPECT_EQ(w.Command("e:E1,r,3"), Lines{"err:direction can only be released by owner."})
      << "a release with another direction is refused even on a free field";
  // With no leading digits the direction reads as 0, and a free field accepts that claim.
  EXPECT_EQ(w.Command("e:E1,c,x"), Lines{"ok"}) << "no digits: direction 0";
  EXPECT_EQ(field.Richting, 0);
}

TEST(ServerCommands, RefusesToTurnAnOccupiedField) {
  ServerWorld w;
  w.core.ZoekMeetpunt("1A")->Bezet = true;
  // The occupied section 1A blocks turning E1 away from its default. Claiming the default
  // direction is still allowed.
  EXPECT_EQ(w.Command("e:E1,c,2"), Lines{"err:direction can not be changed like this now."});
  EXPECT_EQ(w.Command("e:E1,c,1"), Lines{"ok"}) << "its own direction may still be claimed";
}

TEST(ServerCommands, ClaimsAFieldWithoutDefaultDirectionThroughItsSections) {
  ServerWorld w;
  // E2 has no default. Its claim is reported on the next step as held in direction 2, and
  // afterwards only that direction can be claimed again.
  EXPECT_EQ(w.Command("e:E2,c,2"), Lines{"ok"});
  EXPECT_EQ(w.Run(1), Lines{"e:E2,2,j"});
  EXPECT_EQ(w.Command("e:E2,c,2"), Lines{"ok"});
  EXPECT_EQ(w.Command("e:E2,c,1"), Lines{"err:direction can not be changed like this now."});
}

TEST(ServerCommands, OpensACrossingThatHadNotYetClosedWithoutReportingIt) {
  ServerWorld w;
  TpOverweg& crossing = *w.core.ZoekOverweg("OW1");
  // Closing starts in the Closing state, with no report during the first five seconds.
  EXPECT_EQ(w.Command("o:OW1,s"), Lines{"ok"});
  EXPECT_EQ(crossing.Toestand, CrossingState::Closing);
  EXPECT_TRUE(w.Run(5).empty());
  // Opening before the crossing has closed returns it to Open and reports nothing.
  EXPECT_EQ(w.Command("o:OW1,o"), Lines{"ok"});
  EXPECT_EQ(crossing.Toestand, CrossingState::Open);
  EXPECT_TRUE(w.Run(30).empty());
  EXPECT_EQ(w.Command("o:OW1,s"), Lines{"ok"});
  // After a fresh close, the closed report appears only in the step after 24 quiet seconds.
  // Opening is then reported on the very next step.
  EXPECT_TRUE(w.Run(24).empty());
  EXPECT_EQ(w.Run(1), Lines{"o:OW1,s"}) << "in the first step of second t + 24";
  EXPECT_EQ(w.Command("o:OW1,o"), Lines{"ok"});
  EXPECT_EQ(w.Run(1), Lines{"o:OW1,o"});
}

// ---- Train status ----

TpRijplanPunt Point(const char* station, int hour, int minute) {
  // Track "1", a stop, arrival at the given time and departure one minute later.
  TpRijplanPunt p;
  p.Station = station;
  p.Spoor = "1";
  p.Aankomst = MakeClock(hour, minute, 0);
  p.Vertrek = MakeClock(hour, minute + 1, 0);
  p.Stop = true;
  return p;
}

// The column heading expected right after the summary line in every status reply that lists plan
// points.
const char* const kHeading = "STATION        SPOOR AANKOMST VERTREK KOPPELEN KEREN BIJZONDERHEDEN";

TEST(ServerStatus, RunningTrainShowsItsNextFourPoints) {
  ServerWorld w;
  // Five plan points are given, but only the first four are expected. The expected rows are built
  // with PuntRegel, so this checks which points are shown and in what order, not how a row is
  // formatted.
  TpTrein& t = w.Train("1234", "r2", TrainState::Running);
  t.Snelheid = 79.5;
  t.Vertraging = 3;
  for (const char* station : {"Ut", "Ht", "Ehv", "Rm", "Mt"})
    t.Rijplan.push_back(Point(station, 9, 0));
  // Speed 79.5 is shown as 80 and a delay of 3 as "(+3)".
  Lines expected = {"ok", "smsg:TREIN 1234 (80 km/u) (+3)", std::string("smsg:") + kHeading,
                    "smsg:Op weg naar:"};
  for (int i = 0; i < 4; ++i) expected.push_back("smsg:" + PuntRegel(t.Rijplan[i], true));
  expected.push_back("smsg:--");
  EXPECT_EQ(w.Command("tsr:1234"), expected);
}

TEST(ServerStatus, StandingTrainShowsItsCurrentPointAndThreeMore) {
  ServerWorld w;
  // The current point comes first, then "Daarna verder naar:" and the plan. With only two plan
  // points, just those two follow.
  TpTrein& t = w.Train("1234", "r2", TrainState::Standing);
  t.Vertraging = -2;
  t.HuidigPunt = Point("Ut", 8, 50);
  t.Rijplan = {Point("Ht", 9, 10), Point("Ehv", 9, 30)};
  EXPECT_EQ(w.Command("tsr:1234"),
            (Lines{"ok", "smsg:TREIN 1234 (0 km/u) (-2)", std::string("smsg:") + kHeading,
                   "smsg:" + PuntRegel(*t.HuidigPunt, true),
                   "smsg:Daarna verder naar:", "smsg:" + PuntRegel(t.Rijplan[0], true),
                   "smsg:" + PuntRegel(t.Rijplan[1], true), "smsg:--"}));
}

TEST(ServerStatus, SummaryAndBodyFollowTheTrainsState) {
  struct Case {
    const char* what;
    TrainState state;
    double speed;
    std::function<void(TpTrein&, TpCore&)> setup;
    Lines lines;
  };
  // A zero delay is shown as "op tijd". A speed of 80.5 shows as 80 and 40.2 as 40. SeinLimiet 0
  // adds "STS gepasseerd". An authority without a stored signal leaves the signal name empty. The
  // body line depends on the train state: running, standing or crashed.
  const Case cases[] = {
      {"running without plan, speed halves to even",
       TrainState::Running,
       80.5,
       nullptr,
       {"TREIN 1234 (80 km/u) (op tijd)", "Rijden zonder rijplan."}},
      {"standing without current point",
       TrainState::Standing,
       0,
       nullptr,
       {"TREIN 1234 (0 km/u) (op tijd)", "Stilstaan zonder rijplan."}},
      {"crashed",
       TrainState::OutOfService,
       0,
       nullptr,
       {"TREIN 1234 (0 km/u) (op tijd)", "Trein is gecrasht"}},
      {"passed a signal at stop",
       TrainState::Running,
       0,
       [](TpTrein& t, TpCore&) { t.SeinLimiet = 0; },
       {"TREIN 1234 (0 km/u - STS gepasseerd) (op tijd)", "Rijden zonder rijplan."}},
      {"holds authority to pass a signal",
       TrainState::Running,
       40.2,
       [](TpTrein& t, TpCore& core) {
         t.StsAanwijzing = true;
         t.StsAanwijzingSein = core.ZoekSein("S2");
       },
       {"TREIN 1234 (40 km/u - bezit aanwijzing STS-passage voor sein S2) (op tijd)",
        "Rijden zonder rijplan."}},
      {"authority loaded from a saved game names no signal",
       TrainState::Running,
       0,
       [](TpTrein& t, TpCore&) { t.StsAanwijzing = true; },
       {"TREIN 1234 (0 km/u - bezit aanwijzing STS-passage voor sein ) (op tijd)",
        "Rijden zonder rijplan."}},
  };
  for (const Case& c : cases) {
    ServerWorld w;
    TpTrein& t = w.Train("1234", "r2", c.state);
    t.Snelheid = c.speed;
    if (c.setup) c.setup(t, w.core);
    // Each case's lines are wrapped as "ok", then each line with an "smsg:" prefix, then the
    // closing "smsg:--".
    Lines expected = {"ok"};
    for (const std::string& line : c.lines) expected.push_back("smsg:" + line);
    expected.push_back("smsg:--");
    EXPECT_EQ(w.Command("tsr:1234"), expected) << c.what;
  }
}

// ---- Score, train information, broadcast ----

TEST(ServerReports, ScoreLinesFollowTheirOk) {
  ServerWorld w;
  w.core.Punct0 = 1;
  w.core.Punct3 = 2;
  w.core.PunctN = 3;
  w.core.DelayAd = 4;
  w.core.DelayRm = 5;
  w.core.PlatfJ = 6;
  w.core.PlatfN = 7;
  // The counters follow "score:start" in a fixed key order and end with "score:done", the lines
  // the client reader takes in.
  EXPECT_EQ(w.Command("score"), (Lines{"ok", "score:start", "score:punct0,1", "score:punct3,2",
                                       "score:punctn,3", "score:delayad,4", "score:delayrm,5",
                                       "score:platfj,6", "score:platfn,7", "score:done"}));
}

TEST(ServerReports, RecordsAnAnnouncedDelayAndReportsIt) {
  ServerWorld w;
  // Type "v" with kind "ex" is stored as Measured. The post keeps its comma because it is the rest
  // of the line.
  EXPECT_EQ(w.Command("ti:1234,v,ex,-90,Post, Noord"), Lines{"ok"});
  ASSERT_EQ(w.core.TreinInfos.size(), 1u);
  const TpTreinInfo& info = w.core.TreinInfos.front();
  EXPECT_EQ(info.Treinnummer, "1234");
  EXPECT_EQ(info.Vertraging, -90);
  EXPECT_EQ(info.Soort, DelayKind::Measured);
  EXPECT_EQ(info.Post, "Post, Noord");
  // Cleared so only the report from MeldTreinInfo is compared. Its form
  // "ti:number,kind,delay,post" is the one the client reader parses.
  w.received.clear();
  w.sendMsg.MeldTreinInfo(info);
  EXPECT_EQ(w.received, Lines{"ti:1234,ex,-90,Post, Noord"});
}

TEST(ServerReports, BroadcastCallsEveryTrainInASectionThatIsNotOnThePhone) {
  ServerWorld w;
  TpTrein& inSection = w.Train("1234", "r2", TrainState::Standing);
  w.Train("5678", "r9", TrainState::Standing);  // outside every section: does not report
  TpTrein& onThePhone = w.Train("42", "r3", TrainState::Running);
  // Train 42 already has a call, so the broadcast must not start a second one for it.
  w.commPhysics.NieuwGesprek(onThePhone, false, "Bezig", kKindAcknowledge, false, 1);

  EXPECT_EQ(w.Command("bc"), Lines{"ok"});
  // Two entries: the existing call and a new one for 1234, which is expected at the front.
  ASSERT_EQ(w.core.Telefoongesprekken.size(), 2u);
  const TpTelefoongesprek& call = w.core.Telefoongesprekken.front();
  EXPECT_EQ(call.Trein(), &inSection);
  EXPECT_EQ(call.Bericht, "Trein één twee drie vier meldt zich! Over.");
  EXPECT_EQ(call.BerichtSoort, kKindInformation);
  // The new call rings on the next step as a train call.
  EXPECT_EQ(w.Run(1), Lines{"comm_bel:t,1234"});

  EXPECT_EQ(w.Command("bc"), Lines{"ok"});
  // A second broadcast finds no train in a section that is free of a call, so no entry is added.
  EXPECT_EQ(w.core.Telefoongesprekken.size(), 2u) << "every train in a section is on the phone";
}

TEST(ServerCommands, ReaderWithoutWorldRefusesEveryCommand) {
  // Builds a reader with no world attached, fed directly from the channel, to test its replies
  // without a loaded simulation.
  TStringComm comm{"unused-log.txt"};
  TpSendMsg send{comm};
  TpReadMsg reader{send};
  Lines received;
  comm.OnServerReceive = [&](const std::string& m) { reader.ReadMsg(m); };
  comm.OnClientReceive = [&](const std::string& m) { received.push_back(m); };
  comm.SendToServer("w:P1,a");
  comm.SendToServer("nothing");
  // A known keyword without a world gets "no simulation loaded", while an unknown keyword is still
  // reported as an unknown command.
  EXPECT_EQ(received, (Lines{"err:no simulation loaded", "err:unknown command"}));
}

}  // namespace
}  // namespace xolvan::test
