// The server's event messages as TpSendMsg formats them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "comm/ServerWorld.h"

namespace xolvan::test {
namespace {

// One table row: the label printed when the row fails, the action that makes the sender emit, and
// the exact lines the client must receive, in order.
struct Report {
  const char* what;
  std::function<void(ServerWorld&)> send;
  Lines expected;
};

TEST(ServerEvents, ElementReportsCarryTheStateOfTheElement) {
  // The rows run in turn and each gets its own ServerWorld, so a lambda that changes a point,
  // section or field does not affect the rows after it.
  const Report cases[] = {
      {"point straight",
       [](ServerWorld& w) { w.sendMsg.MeldWissel(*w.core.ZoekWissel("P1")); },
       {"w:P1,r"}},
      {"point diverging",
       [](ServerWorld& w) {
         TpWissel& p = *w.core.ZoekWissel("P1");
         p.Stand = PointPosition::Diverging;
         w.sendMsg.MeldWissel(p);
       },
       {"w:P1,a"}},
      {"point moving",
       [](ServerWorld& w) {
         TpWissel& p = *w.core.ZoekWissel("P1");
         p.Stand = PointPosition::Moving;
         w.sendMsg.MeldWissel(p);
       },
       {"w:P1,u"}},
      {"failed point in an end position",
       [](ServerWorld& w) {
         TpWissel& p = *w.core.ZoekWissel("P1");
         // P1's position is left as in the straight case, yet a defect makes it report "u", as if
         // moving.
         p.Defect = PointFault::CuredByThrowing;
         w.sendMsg.MeldWissel(p);
       },
       {"w:P1,u"}},
      {"free section keeps its number",
       [](ServerWorld& w) {
         // The second field reports free ("v") or occupied ("b"). The train number is sent even
         // while the section is free; when there is none, the third field stays empty, as in
         // "m:2A,b,".
         TpMeetpunt& m = *w.core.ZoekMeetpunt("2A");
         m.Treinnummer = "1234";
         w.sendMsg.MeldMeetpunt(m);
       },
       {"m:2A,v,1234"}},
      {"occupied section without number",
       [](ServerWorld& w) {
         TpMeetpunt& m = *w.core.ZoekMeetpunt("2A");
         m.Bezet = true;
         w.sendMsg.MeldMeetpunt(m);
       },
       {"m:2A,b,"}},
      {"occupation of a direction field has two fields",
       [](ServerWorld& w) {
         // A direction field's occupation uses the same "m:" prefix as a section, but it has no
         // train-number field.
         TpErlaubnis& e = *w.core.ZoekErlaubnis("E2");
         e.Bezet = true;
         w.sendMsg.MeldErlaubnisBezet(e);
       },
       {"m:E2,b"}},
      {"direction field",
       [](ServerWorld& w) {
         TpErlaubnis& e = *w.core.ZoekErlaubnis("E1");
         // The direction goes out as given. The last field follows the lock, "j" while locked and
         // "n" otherwise, so the two sends give two lines.
         e.Richting = 2;
         e.Vergrendeld = true;
         w.sendMsg.MeldErlaubnis(e);
         e.Vergrendeld = false;
         w.sendMsg.MeldErlaubnis(e);
       },
       {"e:E1,2,j", "e:E1,2,n"}},
      {"main signals",
       [](ServerWorld& w) {
         TpSein& s1 = *w.core.ZoekSein("S1");
         TpSein& s2 = *w.core.ZoekSein("S2");
         s1.Beeld.Veilig = true;
         s2.Beeld.Veilig = false;
         w.sendMsg.MeldSein(s1);
         w.sendMsg.MeldSein(s2);
       },
       {"s:S1,g", "s:S2,r"}},
      {"a speed sign is never reported",
       [](ServerWorld& w) { w.sendMsg.MeldSein(*w.core.ZoekSein("B")); },
       {}},
      {"crossing in each state",
       [](ServerWorld& w) {
         TpOverweg& o = *w.core.ZoekOverweg("OW1");
         // Five states are set in turn, but only three lines are expected, so the sender stays
         // silent for two of them.
         for (CrossingState state :
              {CrossingState::Open, CrossingState::Closing, CrossingState::BarriersLowering,
               CrossingState::Closed, CrossingState::Opening}) {
           o.Toestand = state;
           w.sendMsg.MeldOverweg(o);
         }
       },
       {"o:OW1,o", "o:OW1,s", "o:OW1,o"}},
      {"train information of each kind",
       [](ServerWorld& w) {
         TpTreinInfo info;
         info.Treinnummer = "1234";
         info.Vertraging = 120;
         info.Post = "Ut";
         // A kind value of 2 is cast in beside the two named kinds. Only Measured ("ex") and
         // Estimated ("st") produce a line, so the third send adds nothing.
         for (DelayKind soort :
              {DelayKind::Measured, DelayKind::Estimated, static_cast<DelayKind>(2)}) {
           info.Soort = soort;
           w.sendMsg.MeldTreinInfo(info);
         }
       },
       {"ti:1234,ex,120,Ut", "ti:1234,st,120,Ut"}},
      {"lamp failures",
       [](ServerWorld& w) {
         // The second argument picks the lamp code: 0 gives "g" and 1 gives "gl".
         w.sendMsg.MeldSeinDefect(*w.core.ZoekSein("S1"), 0);
         w.sendMsg.MeldSeinDefect(*w.core.ZoekSein("S1"), 1);
       },
       {"defect:s,S1,g", "defect:s,S1,gl"}},
  };
  for (const Report& c : cases) {
    ServerWorld w;
    // Only what c.send produces is compared, not anything left over from building the world.
    w.received.clear();
    c.send(w);
    EXPECT_EQ(w.received, c.expected) << c.what;
  }
}

TEST(ServerEvents, EachPartySpeaksOnlyItsOwnKindsOfMessage) {
  ServerWorld w;
  TpTrein& train = w.Train("1234", "r2", TrainState::Standing);
  w.received.clear();
  // Kinds 0 to 7 are sent for both a train and the technician: 16 sends but 9 lines. In order: 0
  // gives only "t,…,r"; 1 gives only "sts"; 2 gives "ok" for both; 3 gives "tact" for the train
  // and "mact" for the technician; 4 gives "i" for both; 5 gives only "km"; 6 and 7 give nothing.
  for (std::uint8_t soort = 0; soort <= 7; ++soort) {
    w.sendMsg.MeldBericht(&train, soort, "T");
    w.sendMsg.MeldBericht(&w.core.Monteur, soort, "M");
  }
  EXPECT_EQ(w.received,
            (Lines{"comm_msg:t,1234,r,T", "comm_msg:t,1234,sts,T", "comm_msg:t,1234,ok,T",
                   "comm_msg:r,ok,M", "comm_msg:t,1234,tact,T", "comm_msg:r,mact,M",
                   "comm_msg:t,1234,i,T", "comm_msg:r,i,M", "comm_msg:t,1234,km,T"}));
}

TEST(ServerEvents, TrainIsHeardOnlyWhileItsFrontIsInASection) {
  ServerWorld w;
  // Rail r9 lies outside every detector section, so nothing this train says or does reaches the
  // client, not even a message.
  TpTrein& train = w.Train("1234", "r9", TrainState::Standing);
  w.received.clear();
  w.sendMsg.MeldBellen(&train);
  w.sendMsg.MeldOpnemen(&train);
  w.sendMsg.MeldBericht(&train, kKindAcknowledge, "Hallo");
  w.sendMsg.MeldOphangen(&train);
  EXPECT_TRUE(w.received.empty());

  // Moving the front to r2 (section 2A) makes the train heard. The technician needs no rail, and
  // its lines carry "r" with no number.
  train.Rail = w.core.ZoekRail("r2");
  w.sendMsg.MeldBellen(&train);
  w.sendMsg.MeldOpnemen(&train);
  w.sendMsg.MeldOphangen(&train);
  w.sendMsg.MeldBellen(&w.core.Monteur);
  w.sendMsg.MeldOpnemen(&w.core.Monteur);
  w.sendMsg.MeldOphangen(&w.core.Monteur);
  EXPECT_EQ(w.received, (Lines{"comm_bel:t,1234", "comm_opn:t,1234", "comm_oph:t,1234",
                               "comm_bel:r", "comm_opn:r", "comm_oph:r"}));
}

TEST(ServerEvents, ReportSentWhileAnotherIsDeliveredLeavesThatOneIntact) {
  ServerWorld w;
  Lines seen;
  // The client's handler of the first report causes a second one (a step nested in its wait).
  w.comm.OnClientReceive = [&](const std::string& m) {
    // A copy is taken before the nested send. If the nested delivery reused the text the outer
    // handler is holding, the comparison on the last line would catch it.
    const std::string before = m;
    if (seen.empty()) {
      // The empty marker is pushed first. It makes seen non-empty, so the nested delivery does not
      // start a third one, and it marks where the nesting began.
      seen.push_back("");
      w.sendMsg.MeldWissel(*w.core.ZoekWissel("P1"));
    }
    seen.push_back(before == m ? m : "changed under the reader");
  };
  // Expected: the marker, then the nested "w:P1,r" recorded in full during the outer wait, then
  // the outer "m:2A,v," unchanged. The empty last field is the free section with no train number.
  w.sendMsg.MeldMeetpunt(*w.core.ZoekMeetpunt("2A"));
  EXPECT_EQ(seen, (Lines{"", "w:P1,r", "m:2A,v,"}));
}

}  // namespace
}  // namespace xolvan::test
