/*
 * Tests drive the telephone call list and the conversation window end to end over an in-memory
 * string channel. The Telefoonlijn fixture connects the client's send and read paths to a fake
 * server that records each command and answers "ok" by default. It routes incoming ring, pick-up,
 * message and hang-up events to the two windows and fixes the simulated clock. Tests swap each
 * window's ShowModal for a lambda that plays the signaller's clicks while the window counts as
 * open. Dialog hooks such as AskText stand in for input dialogs. The tests then check the commands
 * sent, the memo lines, the conversation state and any error shown to the user.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/TStringComm.h"
#include "base/xolpTijd.h"
#include "client/comm/TvReadMsg.h"
#include "client/comm/TvSendMsg.h"
#include "client/model/TvCore.h"
#include "client/windows/GesprekVenster.h"
#include "client/windows/TelefoonVenster.h"
#include "support/TestSupport.h"

namespace xolvan {
namespace {

using Lines = std::vector<std::string>;
using Toestand = GesprekVenster::Toestand;

// The client half with both telephone windows, wired as the host wires them, and a tiny server
// that records every command and answers "ok" unless a test says otherwise. A test's `serve`
// may push events before or after its reply, as the real server does.
struct Telefoonlijn {
  // Members are constructed in declaration order: send is built from comm and pump, read from
  // send, and both windows from send and gebruiker. Moving one of these above what it uses would
  // hand it a reference to a member not yet constructed.
  TStringComm comm;
  HeadlessPump pump;
  TvSendMsg send{comm, pump};
  TvReadMsg read{send};
  TvCore core;
  test::RecordingGebruiker gebruiker;
  GesprekVenster gesprek{send, gebruiker};
  TelefoonVenster telefoon{gesprek, send, gebruiker};

  // Each command the fake server received, in arrival order. Tests compare the whole list, so an
  // extra or missing command fails them.
  Lines commands;
  // The server handler reads this through this at call time, so a test may assign it after
  // construction and it applies from the next command on.
  std::function<void(const std::string&)> serve;
  Lines trace;  // what the windows asked of their widgets, in order

  Telefoonlijn() {
    // Fixes the simulated clock so memo lines start with "07:02:15   ". Tests that expect other
    // times move the clock themselves.
    SetSimClock(MakeClock(7, 2, 15));
    // The command is recorded before serve runs, so a refused command still shows up in commands.
    comm.OnServerReceive = [this](const std::string& command) {
      commands.push_back(command);
      if (serve) {
        serve(command);
      } else {
        Push("ok");
      }
    };
    // Tests check window state right after Push returns, so they rely on each pushed line having
    // passed through read.ReadMsg by then.
    comm.OnClientReceive = [this](const std::string& m) { read.ReadMsg(m); };
    read.Core = &core;
    // Rings and hang-ups go to the call list; pick-ups and messages go straight to the
    // conversation. A hang-up reaches the conversation only through telefoon.OnOphangen, yet the
    // first test sees it end the conversation.
    read.OnBel = [this](const TvMessageWie& w) { telefoon.OnBel(w); };
    read.OnOpnemen = [this](const TvMessageWie& w) { gesprek.OnOpnemen(w); };
    read.OnBericht = [this](const TvMessageWie& w, MessageKind k, const std::string& t) {
      gesprek.OnBericht(w, k, t);
    };
    read.OnOphangen = [this](const TvMessageWie& w) { telefoon.OnOphangen(w); };
    telefoon.ZetCore(&core);
    // Instead of closing a real window, the hook logs to trace, so tests can see when and how
    // often the list closes itself.
    telefoon.Close = [this] { trace.push_back("call list closes"); };
  }

  void Push(const std::string& event) { comm.SendToClient(event); }

  // A conversation that waits for the signaller's answer to a message of this kind.
  void Waiting(const std::string& kind) {
    // Sets the party and connects directly, without a pick-up event, so no comm_opn is sent and
    // commands starts empty. The pushed message is what puts the conversation into its waiting
    // state, or not, for kind "i".
    gesprek.Wie = {"t", "1234"};
    gesprek.Verbonden();
    Push("comm_msg:t,1234," + kind + ",Zegt u het maar. Over.");
  }

  // Looks the answer up by its text rather than by index, so cases keep working if the offered
  // order changes.
  void Choose(const std::string& sentence) {
    const Lines answers = gesprek.Answers();
    const auto it = std::find(answers.begin(), answers.end(), sentence);
    // ASSERT_NE returns only from this helper, so the calling test goes on after a failed lookup,
    // with nothing selected.
    ASSERT_NE(it, answers.end()) << sentence;
    gesprek.SelectAnswer(static_cast<int>(it - answers.begin()));
  }
};

// The answers offered for a message of kind "r", shared by the first test and the per-kind table.
const Lines kOpSeinStop = {
    "Aanwijzing STS-passage verstrekken... Over.", "Wacht nog even, u kunt zometeen verder. Over.",
    "Wacht nog even, u kunt binnen 5 minuten verder. Over.",
    "Wacht, het kan nog wel een kwartier duren voordat u verder kunt. Over."};

// ---- The whole road of a call

TEST(Telefoon, DriversCallFromRingToWaitInstruction) {
  Telefoonlijn lijn;
  // CallsChanged fires once on the ring and once more when answering empties the list, hence the
  // final count of 2.
  int ringChanges = 0;
  lijn.telefoon.CallsChanged = [&] { ++ringChanges; };
  lijn.Push("comm_bel:t,1234");
  EXPECT_TRUE(lijn.telefoon.CallsWaiting());
  EXPECT_EQ(ringChanges, 1);

  // Tonen at the end runs this lambda in place of the modal loop. Everything inside happens while
  // the list is open, and Opnemen opens the conversation window, whose own ShowModal runs nested
  // within it.
  lijn.telefoon.ShowModal = [&] {
    EXPECT_EQ(lijn.telefoon.Lines(), Lines{"Trein 1234"});
    // The call buttons stay disabled until a line is selected.
    EXPECT_FALSE(lijn.telefoon.CallButtonsEnabled());
    lijn.telefoon.SelectLine(0);
    EXPECT_TRUE(lijn.telefoon.CallButtonsEnabled());
    lijn.telefoon.Opnemen();
  };
  lijn.gesprek.ShowModal = [&] {
    lijn.trace.push_back("conversation shown");
    EXPECT_EQ(lijn.gesprek.MemoLines(), Lines{"07:02:15   Verbonden."});
    EXPECT_FALSE(lijn.gesprek.AnswersEnabled());
    // The answer field is greyed (ButtonFace) while nothing is expected of the signaller. It turns
    // Window once a question arrives.
    EXPECT_EQ(lijn.gesprek.AnswersColour(), FieldColour::ButtonFace);

    // The clock is moved before each event so each memo line carries its own time: 07:02:18,
    // 07:02:25, 07:02:30.
    SetSimClock(MakeClock(7, 2, 18));
    lijn.Push("comm_msg:t,1234,r,Hier trein 1234. Sein 12 toont stop. Over.");
    EXPECT_EQ(lijn.gesprek.GesprekToestand(), Toestand::AntwoordVerwacht);
    EXPECT_EQ(lijn.gesprek.Answers(), kOpSeinStop);
    EXPECT_EQ(lijn.gesprek.SelectedAnswer(), -1);
    EXPECT_EQ(lijn.gesprek.AnswersColour(), FieldColour::Window);

    // Index 3 of kOpSeinStop is the quarter-hour wait, which goes out as "wtt,15".
    lijn.gesprek.SelectAnswer(3);
    SetSimClock(MakeClock(7, 2, 25));
    lijn.gesprek.StuurBericht();
    EXPECT_EQ(lijn.gesprek.GesprekToestand(), Toestand::Verbonden);
    EXPECT_TRUE(lijn.gesprek.Answers().empty());

    SetSimClock(MakeClock(7, 2, 30));
    // A kind "i" message only adds its line. The following comm_oph ends the conversation, logs
    // "Verbinding verbroken." at 07:02:30 and moves focus to the hang-up button.
    lijn.Push("comm_msg:t,1234,i,Begrepen. Over en sluiten.");
    lijn.Push("comm_oph:t,1234");
    EXPECT_EQ(lijn.gesprek.GesprekToestand(), Toestand::Geen);
    EXPECT_TRUE(lijn.gesprek.FocusOnHangUp());
  };
  lijn.telefoon.Tonen();

  // No comm_oph appears because the driver hung up first; the client sends only the pick-up and
  // the instruction.
  EXPECT_EQ(lijn.commands, (Lines{"comm_opn:t,1234", "comm_msg:t,1234,wtt,15"}));
  EXPECT_EQ(lijn.gesprek.MemoLines(),
            (Lines{"07:02:15   Verbonden.", "07:02:18   Hier trein 1234. Sein 12 toont stop. Over.",
                   "07:02:25   Wacht, het kan nog wel een kwartier duren voordat u verder kunt. "
                   "Over.",
                   "07:02:30   Begrepen. Over en sluiten.", "07:02:30   Verbinding verbroken."}));
  // The list emptied as the call was answered, and closed once the conversation was over.
  EXPECT_EQ(lijn.trace, (Lines{"conversation shown", "call list closes"}));
  EXPECT_FALSE(lijn.telefoon.CallsWaiting());
  EXPECT_EQ(ringChanges, 2);
  EXPECT_TRUE(lijn.gebruiker.shown.empty());
}

TEST(Telefoon, RepairServiceIsCalledFromAnEmptyList) {
  Telefoonlijn lijn;
  bool asked = false;
  // The assignment yields true, so the caller is told to go ahead, and the call goes to the repair
  // service (comm_bel:r).
  lijn.telefoon.AskWhomToCall = [&] { return asked = true; };
  lijn.telefoon.ShowModal = [&] {
    EXPECT_TRUE(lijn.telefoon.Lines().empty());
    lijn.telefoon.Opbellen();
  };
  // The text dialog opens empty with the repair caption. The typed "W12" is sent as "w,W12".
  lijn.gesprek.AskText = [&](TekstInvoer& invoer) {
    EXPECT_EQ(invoer.Titel, "Wissel repareren");
    EXPECT_EQ(invoer.Label, "Wissel:");
    EXPECT_EQ(invoer.Tekst, "");
    invoer.Tekst = "W12";
    return true;
  };
  lijn.gesprek.ShowModal = [&] {
    EXPECT_EQ(lijn.gesprek.MemoLines(), Lines{"07:02:15   Telefoon gaat over..."});
    EXPECT_EQ(lijn.gesprek.GesprekToestand(), Toestand::GaatOver);
    // This push plays the repair service picking up and moves the conversation out of GaatOver,
    // with "Verbonden." logged.
    lijn.Push("comm_opn:r");
    lijn.Push("comm_msg:r,mact,Met de storingsdienst. Over.");
    EXPECT_EQ(lijn.gesprek.Answers(), Lines{"Wissel ... repareren. Over."});
    lijn.gesprek.SelectAnswer(0);
    // Returning from ShowModal counts as the signaller closing the window, which makes the client
    // send comm_oph:r itself.
    lijn.gesprek.StuurBericht();
    // The signaller closes the window without waiting for the reply.
  };
  lijn.telefoon.Tonen();

  EXPECT_TRUE(asked);
  EXPECT_EQ(lijn.commands, (Lines{"comm_bel:r", "comm_msg:r,w,W12", "comm_oph:r"}));
  EXPECT_EQ(lijn.gesprek.MemoLines(),
            (Lines{"07:02:15   Telefoon gaat over...", "07:02:15   Verbonden.",
                   "07:02:15   Met de storingsdienst. Over.",
                   "07:02:15   Wissel ... repareren. Over.", "07:02:15   Verbinding verbroken."}));
  // Empty when opened and not refreshed since: the list stays open.
  EXPECT_TRUE(lijn.trace.empty());
}

TEST(Telefoon, TrainIsCalledOnlyWhileNoConversationGoesOn) {
  Telefoonlijn lijn;
  lijn.gesprek.ShowModal = [&] {
    // A second call is refused while one conversation is in progress, and nothing is sent for
    // 5678.
    EXPECT_FALSE(lijn.gesprek.Call({"t", "5678"}));
    lijn.Push("comm_opn:t,1234");
    lijn.Push("comm_msg:t,1234,tact,Hier trein 1234. Zegt u het maar. Over.");
    // A "tact" message offers six answers (see the per-kind table).
    EXPECT_EQ(lijn.gesprek.Answers().size(), 6u);
  };
  EXPECT_TRUE(lijn.gesprek.Call({"t", "1234"}));
  // Leaving the window hangs up 1234; the refused call to 5678 left no command.
  EXPECT_EQ(lijn.commands, (Lines{"comm_bel:t,1234", "comm_oph:t,1234"}));
}

// ---- The call list

TEST(Telefoon, ListShowsWaitingCallsNewestFirstAndTracksHangUps) {
  Telefoonlijn lijn;
  lijn.Push("comm_bel:t,1234");
  lijn.Push("comm_bel:r");
  lijn.Push("comm_bel:t,1234");
  lijn.telefoon.ShowModal = [&] {
    // Newest call first, and two rings from the same party stay as two lines.
    EXPECT_EQ(lijn.telefoon.Lines(), (Lines{"Trein 1234", "Storingsdienst", "Trein 1234"}));
    lijn.telefoon.SelectLine(1);
    // A new call refills the list and clears the selection.
    lijn.Push("comm_bel:t,42");
    EXPECT_EQ(lijn.telefoon.Lines(),
              (Lines{"Trein 42", "Trein 1234", "Storingsdienst", "Trein 1234"}));
    EXPECT_EQ(lijn.telefoon.SelectedLine(), -1);
    // A party that hangs up while waiting leaves with all its calls.
    lijn.Push("comm_oph:t,1234");
    EXPECT_EQ(lijn.telefoon.Lines(), (Lines{"Trein 42", "Storingsdienst"}));
    EXPECT_TRUE(lijn.trace.empty());
    lijn.Push("comm_oph:t,42");
    lijn.Push("comm_oph:r");
    // Only when the last waiting call is gone does the open list close itself, and it does so
    // once.
    EXPECT_EQ(lijn.trace, Lines{"call list closes"});
  };
  lijn.telefoon.Tonen();
  // Hang-ups of waiting callers come from the server and need no command back.
  EXPECT_TRUE(lijn.commands.empty());
  EXPECT_FALSE(lijn.telefoon.Visible());
}

TEST(Telefoon, RefusedCallIsHungUpAndAnInsistingDriverCallsAgain) {
  Telefoonlijn lijn;
  lijn.Push("comm_bel:t,1234");
  lijn.Push("comm_bel:r");
  lijn.telefoon.ShowModal = [&] {
    lijn.telefoon.SelectLine(0);
    lijn.telefoon.Weigeren();
    EXPECT_EQ(lijn.telefoon.Lines(), Lines{"Trein 1234"});
    // Refusing clears the selection, so the buttons are disabled again until a line is picked.
    EXPECT_FALSE(lijn.telefoon.CallButtonsEnabled());
    lijn.telefoon.SelectLine(0);
    lijn.telefoon.Weigeren();
    EXPECT_EQ(lijn.trace, Lines{"call list closes"});
  };
  lijn.telefoon.Tonen();
  EXPECT_EQ(lijn.commands, (Lines{"comm_oph:r", "comm_oph:t,1234"}));

  // A refused driver may ring again, and that call is listed anew.
  lijn.Push("comm_bel:t,1234");
  EXPECT_TRUE(lijn.telefoon.CallsWaiting());
}

TEST(Telefoon, NothingHappensWithoutASelectedCall) {
  Telefoonlijn lijn;
  lijn.Push("comm_bel:t,1234");
  lijn.telefoon.ShowModal = [&] {
    lijn.telefoon.Opnemen();
    lijn.telefoon.Weigeren();
    // Index 5 is past the single line, so it selects nothing and the following Opnemen does
    // nothing.
    lijn.telefoon.SelectLine(5);
    lijn.telefoon.Opnemen();
  };
  lijn.telefoon.Tonen();
  EXPECT_TRUE(lijn.commands.empty());
  EXPECT_TRUE(lijn.telefoon.CallsWaiting());
}

// ---- Server refusals and events that arrive while a command waits

TEST(Telefoon, RefusalsAreReportedAndLeaveNoConversation) {
  const struct {
    const char* name;
    std::function<void(Telefoonlijn&)> act;
    Lines commands;
    bool shown;
  } cases[] = {
      {"answering a call that has gone",
       [](Telefoonlijn& l) {
         l.Push("comm_bel:t,1234");
         l.telefoon.ShowModal = [&l] {
           l.telefoon.SelectLine(0);
           l.telefoon.Opnemen();
         };
         l.telefoon.Tonen();
       },
       {"comm_opn:t,1234"},
       false},
      {"calling a train that has left",
       [](Telefoonlijn& l) {
         EXPECT_FALSE(l.gesprek.Call({"t", "1234"}));
       },
       {"comm_bel:t,1234"},
       false},
      {"hanging up a conversation the server has dropped",
       [](Telefoonlijn& l) {
         // act runs after the loop has set its own serve, so this replaces it: the ring is
         // accepted and only the hang-up is refused.
         l.serve = [&l](const std::string& c) {
           l.Push(c.starts_with("comm_oph") ? "err:unknown conversation." : "ok");
         };
         // Call returns true because the ring succeeded. The window is shown and, on closing, the
         // hang-up fails, yet the state still ends as Geen.
         EXPECT_TRUE(l.gesprek.Call({"t", "1234"}));
       },
       {"comm_bel:t,1234", "comm_oph:t,1234"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Telefoonlijn lijn;
    bool shown = false;
    lijn.gesprek.ShowModal = [&] { shown = true; };
    // By default a ring to a train fails with "unknown train", a pick-up with "unknown
    // conversation.", and anything else gets "ok".
    lijn.serve = [&](const std::string& command) {
      lijn.Push(command.starts_with("comm_bel:t") ? "err:unknown train"
                : command.starts_with("comm_opn") ? "err:unknown conversation."
                                                  : "ok");
    };
    c.act(lijn);
    EXPECT_EQ(lijn.commands, c.commands);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(lijn.gesprek.GesprekToestand(), Toestand::Geen);
    // Each refusal produces exactly one message titled "Fout".
    ASSERT_EQ(lijn.gebruiker.shown.size(), 1u);
    EXPECT_EQ(lijn.gebruiker.shown[0].title, "Fout");
    // rfind with start position 0 matches only at the beginning, so this is a prefix check on
    // "Fout opgetreden: unknown ".
    EXPECT_EQ(lijn.gebruiker.shown[0].text.rfind("Fout opgetreden: unknown ", 0), 0u);
  }
}

TEST(Telefoon, EventsDuringTheWaitForAReplyAreKept) {
  // The repair service speaks while the answer to its ring is still on its way.
  Telefoonlijn lijn;
  lijn.serve = [&](const std::string& command) {
    // The message is pushed ahead of "ok", so it arrives while BeginTakeCall still waits for the
    // reply to comm_opn:r. The window afterwards expects an answer, so the message was kept, not
    // dropped.
    if (command == "comm_opn:r") lijn.Push("comm_msg:r,ok,Wissel 12 werkt weer! Over.");
    lijn.Push("ok");
  };
  lijn.gesprek.ShowModal = [&] {
    EXPECT_EQ(lijn.gesprek.GesprekToestand(), Toestand::AntwoordVerwacht);
    EXPECT_EQ(lijn.gesprek.Answers(), Lines{"Begrepen! Over en sluiten."});
  };
  // Taking the call in two steps: BeginTakeCall sends the pick-up, and ShowUntilClosed then shows
  // the window.
  EXPECT_TRUE(lijn.gesprek.BeginTakeCall({"r", ""}));
  lijn.gesprek.ShowUntilClosed();

  // The driver replies and hangs up before the reply to the instruction is consumed.
  Telefoonlijn trein;
  // Here the reply comes first and the driver's message and hang-up follow at once, all during
  // StuurBericht.
  trein.serve = [&](const std::string& command) {
    trein.Push("ok");
    if (command.starts_with("comm_msg")) {
      trein.Push("comm_msg:t,1234,i,Tot zo. Over en sluiten.");
      trein.Push("comm_oph:t,1234");
    }
  };
  trein.Waiting("r");
  trein.Choose("Wacht nog even, u kunt zometeen verder. Over.");
  trein.gesprek.StuurBericht();
  // The hang-up that followed the reply has already ended the conversation when StuurBericht
  // returns.
  EXPECT_EQ(trein.gesprek.GesprekToestand(), Toestand::Geen);
  EXPECT_EQ(trein.gesprek.MemoLines().back(), "07:02:15   Verbinding verbroken.");
  // Hanging up an ended conversation sends nothing, so the instruction stays the only command.
  trein.gesprek.Ophangen();
  EXPECT_EQ(trein.commands, Lines{"comm_msg:t,1234,wtt,2"});
}

// ---- Answers and the instructions they send

TEST(Gesprek, AnswersOfferedPerMessageKind) {
  const struct {
    const char* kind;
    Lines answers;
  } cases[] = {
      {"r", kOpSeinStop},
      {"sts",
       {"Rijd voorzichtig op zicht verder. Over.", "Wacht nog even, u kunt zometeen verder. Over.",
        "Wacht nog even, u kunt binnen 5 minuten verder. Over."}},
      {"tact",
       {"Aanwijzing STS-passage verstrekken... Over.", "Aanwijzing STS-passage intrekken. Over.",
        "Sla het huidige dienstregelingpunt over. Over.", "Sla dienstregelingpunt ... over. Over.",
        "Nieuw dienstregelingpunt ... Over.",
        "Rijd verder met nieuwe dienstregeling en nieuw treinnummer ... Over."}},
      {"ok", {"Begrepen! Over en sluiten."}},
      {"mact", {"Wissel ... repareren. Over."}},
      {"km", {"Klaarmelding ontvangen! Over en sluiten."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Telefoonlijn lijn;
    lijn.Waiting(c.kind);
    EXPECT_EQ(lijn.gesprek.Answers(), c.answers);
    // Once a question of any of these kinds arrives, the answers are enabled, with none
    // preselected.
    EXPECT_TRUE(lijn.gesprek.AnswersEnabled());
    EXPECT_EQ(lijn.gesprek.SelectedAnswer(), -1);
  }
}

TEST(Gesprek, InformationAddsItsLineButOffersNoAnswer) {
  Telefoonlijn lijn;
  lijn.Waiting("i");
  EXPECT_EQ(lijn.gesprek.MemoLines().back(), "07:02:15   Zegt u het maar. Over.");
  EXPECT_TRUE(lijn.gesprek.Answers().empty());
  EXPECT_EQ(lijn.gesprek.GesprekToestand(), Toestand::Verbonden);
  EXPECT_FALSE(lijn.gesprek.AnswersEnabled());
  // With nothing offered, sending does nothing and no command goes out.
  lijn.gesprek.StuurBericht();
  EXPECT_TRUE(lijn.commands.empty());
}

TEST(Gesprek, EachAnswerSendsItsInstruction) {
  const struct {
    const char* kind;
    const char* answer;
    const char* typed;  // in the text input or as the new train number
    const char* instruction;
  } cases[] = {
      {"r", "Aanwijzing STS-passage verstrekken... Over.", "S12", "stsp,S12"},
      {"tact", "Aanwijzing STS-passage intrekken. Over.", nullptr, "stspa"},
      {"sts", "Rijd voorzichtig op zicht verder. Over.", nullptr, "vnstsp"},
      {"km", "Klaarmelding ontvangen! Over en sluiten.", nullptr, "kmb"},
      {"sts", "Wacht nog even, u kunt zometeen verder. Over.", nullptr, "wtt,2"},
      {"r", "Wacht nog even, u kunt binnen 5 minuten verder. Over.", nullptr, "wtt,5"},
      {"r", "Wacht, het kan nog wel een kwartier duren voordat u verder kunt. Over.", nullptr,
       "wtt,15"},
      {"tact", "Sla het huidige dienstregelingpunt over. Over.", nullptr, "ra,"},
      {"tact", "Sla dienstregelingpunt ... over. Over.", "Amersfoort", "ra,Amersfoort"},
      {"tact", "Rijd verder met nieuwe dienstregeling en nieuw treinnummer ... Over.", "5678",
       "rl,5678"},
      {"tact", "Nieuw dienstregelingpunt ... Over.", nullptr, "nr,-,0:00,0:00,-,-,j,n,n,0,n,-,-"},
      {"mact", "Wissel ... repareren. Over.", "W12", "w,W12"},
      {"ok", "Begrepen! Over en sluiten.", nullptr, "ok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Telefoonlijn lijn;
    // Both dialog hooks take the case's typed value. The text dialog uses it for signal, station
    // or switch names, and the new-service dialog uses it as the train number.
    lijn.gesprek.AskText = [&](TekstInvoer& invoer) {
      invoer.Tekst = c.typed;
      return true;
    };
    lijn.gesprek.AskNewService = [&](NieuweDienstInvoer& invoer) {
      invoer.Treinnummer = c.typed;
      return true;
    };
    // Accepting the new-point dialog untouched yields the all-defaults instruction
    // "nr,-,0:00,0:00,-,-,j,n,n,0,n,-,-".
    lijn.gesprek.AskNewPoint = [](NieuwPlanpuntInvoer&) { return true; };
    lijn.Waiting(c.kind);
    lijn.Choose(c.answer);
    lijn.gesprek.StuurBericht();
    // Each answer sends exactly one command, the party prefix "t,1234," followed by its
    // instruction, e.g. "wtt,2" for waiting a short while.
    EXPECT_EQ(lijn.commands, Lines{std::string("comm_msg:t,1234,") + c.instruction});
    // The memo logs the answer's sentence as offered, "..." included, not the typed value.
    EXPECT_EQ(lijn.gesprek.MemoLines().back(), std::string("07:02:15   ") + c.answer);
    EXPECT_EQ(lijn.gesprek.GesprekToestand(), Toestand::Verbonden);
    // Sending an instruction keeps the conversation with the same party.
    EXPECT_TRUE((lijn.gesprek.Wie.SameParty({"t", "1234"})));
  }
}

TEST(Gesprek, TextInputsCarryTheirCaptionAndLabel) {
  const struct {
    const char* kind;
    const char* answer;
    const char* caption;
    const char* label;
  } cases[] = {
      {"tact", "Aanwijzing STS-passage verstrekken... Over.", "Aanwijzing STS-passage",
       "Seinnummer:"},
      {"tact", "Sla dienstregelingpunt ... over. Over.", "Rijplanpunt annuleren", "Station:"},
      {"mact", "Wissel ... repareren. Over.", "Wissel repareren", "Wissel:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Telefoonlijn lijn;
    TekstInvoer seen;
    lijn.gesprek.AskText = [&](TekstInvoer& invoer) {
      seen = invoer;
      // Returning false cancels the dialog; the captured fields show how it was opened.
      return false;
    };
    lijn.Waiting(c.kind);
    lijn.Choose(c.answer);
    lijn.gesprek.StuurBericht();
    EXPECT_EQ(seen.Titel, c.caption);
    EXPECT_EQ(seen.Label, c.label);
    EXPECT_EQ(seen.Tekst, "");
  }
  // A text input opened without a label of its own shows "Opdracht:".
  EXPECT_EQ(TekstInvoer{}.Label, "Opdracht:");
}

// What the signaller leaves in a dialog: the hooks that fill it and say whether "OK" was pressed.
struct Typed {
  std::function<bool(TekstInvoer&)> text;
  std::function<bool(NieuweDienstInvoer&)> service;
  std::function<bool(NieuwPlanpuntInvoer&)> point;
};

// Fills only the text dialog; ok false plays the signaller pressing cancel.
Typed Text(std::string typed, bool ok = true) {
  return {[=](TekstInvoer& i) {
            i.Tekst = typed;
            return ok;
          },
          {},
          {}};
}

// Fills only the new-service dialog: number, the from-station tick, and the station used when it
// is ticked.
Typed Service(std::string number, bool van, std::string station, bool ok = true) {
  return {{},
          [=](NieuweDienstInvoer& i) {
            i.Treinnummer = number;
            i.Van = van;
            i.VanStation = station;
            return ok;
          },
          {}};
}

// Takes a plain function pointer, so only captureless lambdas can be passed; the dialog is always
// confirmed.
Typed Point(void (*fill)(NieuwPlanpuntInvoer&)) {
  return {{}, {}, [=](NieuwPlanpuntInvoer& i) {
            fill(i);
            return true;
          }};
}

TEST(Gesprek, BadInputIsRefusedAndTheAnswersStayOffered) {
  const char* const kSts = "Aanwijzing STS-passage verstrekken... Over.";
  const char* const kSkip = "Sla dienstregelingpunt ... over. Over.";
  const char* const kRepair = "Wissel ... repareren. Over.";
  const char* const kService =
      "Rijd verder met nieuwe dienstregeling en nieuw treinnummer ... Over.";
  const char* const kPoint = "Nieuw dienstregelingpunt ... Over.";
  const struct {
    const char* name;
    const char* kind;
    const char* answer;
    Typed typed;
    const char* message;  // nullptr: nothing shown
  } cases[] = {
      {"signal name with a comma", "r", kSts, Text("S1,2"), "Ongeldige invoer."},
      {"station with a colon", "tact", kSkip, Text("Ut:C"), "Ongeldige invoer."},
      {"point name with a line break", "mact", kRepair, Text("W1\nW2"), "Ongeldige invoer."},
      {"no station named", "tact", kSkip, Text(""), "Ongeldige invoer."},
      {"text input cancelled", "mact", kRepair, Text("W12", false), nullptr},
      {"train number with a colon", "tact", kService, Service("12:3", false, ""),
       "Ongeldig treinnummer."},
      {"no train number", "tact", kService, Service("", false, ""), "Ongeldig treinnummer."},
      {"from-station with a comma", "tact", kService, Service("5678", true, "Ut,C"),
       "Ongeldig vanaf-station."},
      {"new service cancelled", "tact", kService, Service("5678", false, "", false), nullptr},
      {"new point with a comma in the platform", "tact", kPoint,
       Point([](NieuwPlanpuntInvoer& i) { i.Perron = "3,4"; }), "Ongeldige invoer."},
      {"new point with a colon in minutes that are not used", "tact", kPoint,
       Point([](NieuwPlanpuntInvoer& i) {
         i.Vertr = false;
         i.VertrMin = "0:5";
       }),
       "Ongeldige invoer."},
      {"new point with a line break in the new number", "tact", kPoint,
       Point([](NieuwPlanpuntInvoer& i) { i.Nieuwnr = "9\r"; }), "Ongeldige invoer."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Telefoonlijn lijn;
    lijn.gesprek.AskText = c.typed.text;
    lijn.gesprek.AskNewService = c.typed.service;
    lijn.gesprek.AskNewPoint = c.typed.point;
    lijn.Waiting(c.kind);
    // The offered answers and memo length are taken before sending so the test can show that a
    // rejected answer leaves both unchanged.
    const Lines offered = lijn.gesprek.Answers();
    const std::size_t memoLines = lijn.gesprek.MemoLines().size();
    lijn.Choose(c.answer);
    lijn.gesprek.StuurBericht();
    EXPECT_TRUE(lijn.commands.empty());
    EXPECT_EQ(lijn.gesprek.MemoLines().size(), memoLines);
    // The conversation still expects an answer, so the signaller can pick again.
    EXPECT_EQ(lijn.gesprek.GesprekToestand(), Toestand::AntwoordVerwacht);
    EXPECT_EQ(lijn.gesprek.Answers(), offered);
    // Invalid input gets one error message with this text; a cancelled dialog gets none.
    if (c.message) {
      ASSERT_EQ(lijn.gebruiker.shown.size(), 1u);
      EXPECT_EQ(lijn.gebruiker.shown[0].kind, "error");
      EXPECT_EQ(lijn.gebruiker.shown[0].title, "Fout");
      EXPECT_EQ(lijn.gebruiker.shown[0].text, c.message);
    } else {
      EXPECT_TRUE(lijn.gebruiker.shown.empty());
    }
  }
}

TEST(Gesprek, AnAnswerIsNotSentWhenTheConversationMovedOnDuringItsDialog) {
  const struct {
    const char* name;
    const char* event;  // arrives while the signaller types the signal name
    Toestand toestand;
    Lines answers;
  } cases[] = {
      {"the driver hung up", "comm_oph:t,1234", Toestand::Geen, {}},
      {"the driver asked something else",
       "comm_msg:t,1234,ok,Ik zie het al. Over.",
       Toestand::AntwoordVerwacht,
       {"Begrepen! Over en sluiten."}},
      {"the driver only told something",
       "comm_msg:t,1234,i,Ik sta stil. Over.",
       Toestand::AntwoordVerwacht,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Telefoonlijn lijn;
    lijn.gesprek.AskText = [&](TekstInvoer& invoer) {
      // The event is pushed from inside the dialog, while the signaller is still typing, and it
      // arrives before the dialog returns.
      lijn.Push(c.event);
      invoer.Tekst = "S12";
      return true;
    };
    lijn.Waiting("r");
    lijn.Choose("Aanwijzing STS-passage verstrekken... Over.");
    lijn.gesprek.StuurBericht();
    const Lines memo = lijn.gesprek.MemoLines();
    // In every case the typed answer is dropped: no command is sent and its sentence is not
    // logged.
    EXPECT_TRUE(lijn.commands.empty());
    EXPECT_EQ(lijn.gesprek.GesprekToestand(), c.toestand);
    EXPECT_EQ(lijn.gesprek.Answers(), c.answers);
    EXPECT_NE(memo.back(), "07:02:15   Aanwijzing STS-passage verstrekken... Over.");
  }
}

TEST(Gesprek, NewServiceFromAStation) {
  NieuweDienstInvoer invoer;
  // Unticked, the from-station field is inactive and greyed.
  EXPECT_FALSE(invoer.VanStationActief());
  EXPECT_EQ(invoer.VanStationKleur(), FieldColour::ButtonFace);
  invoer.Treinnummer = "5678";
  invoer.VanStation = "Ut,C";  // not sent, so not checked, while unticked
  EXPECT_EQ(invoer.Fout(), "");
  // Without the tick the station is left out, so only the number follows "rl,". With the tick it
  // is appended as a third field.
  EXPECT_EQ(invoer.Instructie(), "rl,5678");
  invoer.Van = true;
  invoer.VanStation = "Amf";
  EXPECT_EQ(invoer.VanStationKleur(), FieldColour::Window);
  EXPECT_EQ(invoer.Instructie(), "rl,5678,Amf");
}

TEST(Gesprek, NewPointInstructionHasItsElevenFields) {
  const struct {
    const char* name;
    void (*fill)(NieuwPlanpuntInvoer&);
    const char* instruction;
  } cases[] = {
      {"as the dialog opens", [](NieuwPlanpuntInvoer&) {}, "nr,-,0:00,0:00,-,-,j,n,n,0,n,-,-"},
      {"every field filled",
       [](NieuwPlanpuntInvoer& i) {
         // Each field set away from its default, so every position of the instruction can be seen
         // in the expected string.
         i.InvStation = "Ut";
         i.AanUur = "12";
         i.AanMin = "05";
         i.VertrUur = "12";
         i.VertrMin = "07";
         i.Station = "Amf";
         i.Perron = "3b";
         i.Stop = false;
         i.Koppel = true;
         i.Keren = true;
         i.LoskAantal = "2";
         i.LoskKeren = true;
         i.LoskTreinnr = "5679";
         i.Nieuwnr = "9012";
       },
       "nr,Ut,12:05,12:07,Amf,3b,n,j,j,2,j,5679,9012"},
      {"passing without times and an empty count",
       [](NieuwPlanpuntInvoer& i) {
         // With arrival and departure off, both times become "-". The empty count stays empty
         // rather than "-", unlike empty text fields.
         i.Aank = false;
         i.Vertr = false;
         i.Station = "Hvs";
         i.LoskAantal = "";
       },
       "nr,-,-,-,Hvs,-,j,n,n,,n,-,-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Telefoonlijn lijn;
    lijn.gesprek.AskNewPoint = [&](NieuwPlanpuntInvoer& invoer) {
      c.fill(invoer);
      return true;
    };
    lijn.Waiting("tact");
    lijn.Choose("Nieuw dienstregelingpunt ... Over.");
    lijn.gesprek.StuurBericht();
    ASSERT_EQ(lijn.commands.size(), 1u);
    const std::string sent = lijn.commands[0];
    // Field order after "nr": station to insert after, arrival, departure, station, platform,
    // stop, couple, reverse, count, reverse flag, train number, new number. Booleans are written
    // as j or n.
    EXPECT_EQ(sent, std::string("comm_msg:t,1234,") + c.instruction);
    // After the keyword: the station to insert after and the eleven point fields.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), ','), 2 + 12);
  }
}

TEST(Gesprek, NewPointDialogOpensWithItsDefaults) {
  const NieuwPlanpuntInvoer i;
  EXPECT_EQ(i.InvStation + i.Station + i.Perron + i.LoskTreinnr + i.Nieuwnr, "");
  EXPECT_TRUE(i.Aank);
  // The hour and minute fields are compared joined with a colon; together they give the "0:00"
  // seen in the default instruction.
  EXPECT_EQ(i.AanUur + ":" + i.AanMin, "0:00");
  EXPECT_TRUE(i.Vertr);
  EXPECT_EQ(i.VertrUur + ":" + i.VertrMin, "0:00");
  EXPECT_TRUE(i.Stop);
  EXPECT_FALSE(i.Koppel || i.Keren || i.LoskKeren);
  EXPECT_EQ(i.LoskAantal, "0");
  const NieuweDienstInvoer d;
  EXPECT_EQ(d.Treinnummer + d.VanStation, "");
  EXPECT_FALSE(d.Van);
}

TEST(Gesprek, StuurBerichtNeedsASelectedAnswer) {
  Telefoonlijn lijn;
  lijn.Waiting("ok");
  lijn.gesprek.StuurBericht();
  // "ok" offers a single answer, so index 1 is out of range and leaves the selection at -1.
  lijn.gesprek.SelectAnswer(1);
  lijn.gesprek.StuurBericht();
  EXPECT_TRUE(lijn.commands.empty());
  EXPECT_EQ(lijn.gesprek.SelectedAnswer(), -1);
}

TEST(Gesprek, HangingUpEndsTheConversationOnce) {
  Telefoonlijn lijn;
  lijn.Waiting("ok");
  lijn.gesprek.Ophangen();
  // The second hang-up finds the conversation already over and sends nothing.
  lijn.gesprek.Ophangen();
  EXPECT_EQ(lijn.commands, Lines{"comm_oph:t,1234"});
  EXPECT_EQ(lijn.gesprek.MemoLines().back(), "07:02:15   Verbinding verbroken.");
  EXPECT_TRUE(lijn.gesprek.Answers().empty());
  // Once idle, the window hears nothing more.
  lijn.Push("comm_msg:t,1234,ok,Hallo? Over.");
  // Events for the same party after the hang-up neither add lines nor reopen the conversation.
  lijn.Push("comm_opn:t,1234");
  EXPECT_EQ(lijn.gesprek.MemoLines().back(), "07:02:15   Verbinding verbroken.");
}

}  // namespace
}  // namespace xolvan
