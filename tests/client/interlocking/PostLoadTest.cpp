/*
 * Checks two passes run after a model is loaded. MarkAnnouncementTracks marks a section as a track
 * (IsSpoor) with the signal's route point and, where its sources agree, a direction field and
 * direction. MarkEndSignals sets IsEindsein on exactly those signals at which some route ends.
 * Entry builds a signal in front of section T, and the file version passed in decides whether the
 * field comes from the signal alone or also from routes ending in front of it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/model/InterlockingFile.h"

namespace xolvan {
namespace {

// A signal in front of section T, entered from section A (its announcement section when used),
// with two direction fields to choose from.
struct Entry {
  TvCore core;
  TvMeetpunt& a = *core.CreateSection("A");
  TvMeetpunt& t = *core.CreateSection("T");
  TvMeetpunt& far = *core.CreateSection("F");
  TvErlaubnis& e1 = *core.CreateDirectionField("E1");
  TvErlaubnis& e2 = *core.CreateDirectionField("E2");
  TvSein& exit = core.CreateSignal("X", "rX");  // routes from here end in front of S

  // Every signal made here has T as its describer section, so it marks T unless an announcement
  // section is set.
  TvSein& Signal(const char* naam, const char* punt, TvErlaubnis* erlaubnis = nullptr,
                 std::uint8_t richting = 0) {
    TvSein& s = core.CreateSignal(naam, punt);
    s.TnvMeetpunt = &t;
    s.Erlaubnis = erlaubnis;
    s.ErlaubnisRichting = richting;
    return s;
  }
  TvRijweg& RouteEndingAtT(TvErlaubnis* erlaubnis, std::uint8_t richting) {
    // Each route starts at exit and is named after the current route count, so every call adds a
    // distinct route ending at T.
    TvRijweg& r = core.CreateRoute(exit, "rY" + std::to_string(core.Rijwegen().size()));
    r.TnvMeetpunt = &t;
    r.Erlaubnis = erlaubnis;
    r.ErlaubnisRichting = richting;
    return r;
  }
};

TEST(AnnouncementTracks, SignalWithADirectionFieldAnnouncesUnderThatField) {
  Entry area;
  area.Signal("S", "r402", &area.e1, 2);
  // The route point r402 becomes SpoorPunt, and the signal's field and direction are copied
  // unchanged.
  MarkAnnouncementTracks(area.core, 3);
  EXPECT_TRUE(area.t.IsSpoor);
  EXPECT_EQ(area.t.SpoorPunt, "r402");
  EXPECT_EQ(area.t.SpoorErlaubnis, &area.e1);
  EXPECT_EQ(area.t.SpoorRichting, 2);
  EXPECT_FALSE(area.a.IsSpoor);
}

TEST(AnnouncementTracks, AnnouncementSectionIsMarkedInsteadOfTheDescriberSection) {
  Entry area;
  // The announcement section takes the mark in place of T.
  area.Signal("S", "r402").AankondigMeetpunt = &area.a;
  MarkAnnouncementTracks(area.core, 3);
  EXPECT_TRUE(area.a.IsSpoor);
  EXPECT_EQ(area.a.SpoorPunt, "r402");
  EXPECT_EQ(area.a.SpoorErlaubnis, nullptr);
  EXPECT_FALSE(area.t.IsSpoor);
}

TEST(AnnouncementTracks, OlderFilesTakeTheOppositeDirectionOfRoutesEndingInFront) {
  for (int version : {1, 2, 3}) {
    Entry area;
    area.Signal("S", "r402");
    area.RouteEndingAtT(&area.e1, 1);
    // Two routes agree on E1 with direction 1, which files up to version 2 turn into direction 2
    // for the track.
    area.RouteEndingAtT(&area.e1, 1);
    MarkAnnouncementTracks(area.core, version);
    EXPECT_TRUE(area.t.IsSpoor) << version;
    // Version 3 files give the field with the signal; its routes are not consulted.
    EXPECT_EQ(area.t.SpoorErlaubnis, version <= 2 ? &area.e1 : nullptr) << version;
    EXPECT_EQ(area.t.SpoorRichting, version <= 2 ? 2 : 0) << version;
  }
}

TEST(AnnouncementTracks, DisagreeingSourcesLeaveNoFieldOrNoTrack) {
  struct Case {
    const char* what;
    std::function<void(Entry&)> build;
    bool isSpoor;
    const char* spoorPunt;
    bool hasField;
  };
  // When sources differ on the direction, the mark stays but the field is dropped. Routes needing
  // different fields, or a route with no field, drop the mark. A route point that is not r
  // followed by a name, or a missing describer section, marks nothing.
  const Case cases[] = {
      {"routes need the field both ways",
       [](Entry& e) {
         e.Signal("S", "r402");
         e.RouteEndingAtT(&e.e1, 1);
         e.RouteEndingAtT(&e.e1, 2);
       },
       true, "r402", false},
      {"routes need two fields",
       [](Entry& e) {
         e.Signal("S", "r402");
         e.RouteEndingAtT(&e.e1, 1);
         e.RouteEndingAtT(&e.e2, 1);
       },
       false, "", false},
      {"second signal names the same field the other way",
       [](Entry& e) {
         e.Signal("S", "r402", &e.e1, 1);
         e.Signal("S2", "r403", &e.e1, 2);
       },
       true, "r403", false},
      {"second signal names another field: the first one's marks stay",
       [](Entry& e) {
         e.Signal("S", "r402", &e.e1, 1);
         e.Signal("S2", "r403", &e.e2, 1);
       },
       true, "r402", true},
      {"route without field ends in front",
       [](Entry& e) {
         e.Signal("S", "r402", &e.e1, 1);
         e.RouteEndingAtT(nullptr, 0);
       },
       false, "", false},
      {"route point of a signal, not a track", [](Entry& e) { e.Signal("S", "s402"); }, false, "",
       false},
      {"route point without a track name", [](Entry& e) { e.Signal("S", "r"); }, false, "", false},
      {"no describer section", [](Entry& e) { e.Signal("S", "r402").TnvMeetpunt = nullptr; }, false,
       "", false},
  };
  for (const Case& c : cases) {
    Entry area;
    c.build(area);
    // Version 2, so the routes ending at T are consulted as well as the signals.
    MarkAnnouncementTracks(area.core, 2);
    EXPECT_EQ(area.t.IsSpoor, c.isSpoor) << c.what;
    EXPECT_EQ(area.t.SpoorPunt, c.spoorPunt) << c.what;
    EXPECT_EQ(area.t.SpoorErlaubnis != nullptr, c.hasField) << c.what;
  }
}

TEST(EndSignals, SignalsWhereSomeRouteEndsAreEndSignals) {
  TvCore core;
  TvSein& a = core.CreateSignal("A", "rA");
  TvSein& b = core.CreateSignal("B", "rB");
  TvSein& c = core.CreateSignal("C", "rC");
  c.IsEindsein = true;  // stale: no route ends here
  // Only a route whose NaarSein is set makes that signal an end signal; the route to rZ sets none.
  core.CreateRoute(a, "rB").NaarSein = &b;
  core.CreateRoute(b, "rZ");
  MarkEndSignals(core);
  EXPECT_FALSE(a.IsEindsein);
  EXPECT_TRUE(b.IsEindsein);
  EXPECT_FALSE(c.IsEindsein);
}

}  // namespace
}  // namespace xolvan
