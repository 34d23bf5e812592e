#pragma once
// A small track and rolling stock for train tests, built directly as records:
//
//   a (100 m, electrified) ==> b (200 m) ==> [point P] --straight--> c (50 m), dead end
//                                                    \--diverging--> d (80 m), dead end
//
// Rails are entered in direction 0 from a towards c and d; a's begin end is a dead end.
//
// Units (length m, t, kW, kN, kN, km/h, cw, electric, front cab, rear cab):
//   E  electric locomotive   20  80 4000 300 200 140 0.8 j j j
//   D  diesel locomotive     18  70 1500 200 150 100 0.9 n j n
//   C  coach                 25  40    0   0 100 160 0.4 n n n
//   S  control car           25  45    0   0 100 160 0.6 n j n

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "server/world/TpCore.h"
#include "server/world/TpTrein.h"

namespace xolvan::test {

inline const char* kTestStock =
    "# test units\n"
    "E 20 80 4000 300 200 140 0.8 j j j\n"
    "D 18 70 1500 200 150 100 0.9 n j n\n"
    "C 25 40 0 0 100 160 0.4 n n n\n"
    "S 25 45 0 0 100 160 0.6 n j n\n";

struct TestTrack {
  TpCore core;
  TpRail* a;
  TpRail* b;
  TpRail* c;
  TpRail* d;
  TpWissel* point;

  TestTrack() {
    a = AddRail("a", 100, true);
    b = AddRail("b", 200, false);
    c = AddRail("c", 50, false);
    d = AddRail("d", 80, false);
    Join(*a, *b);
    Join(*b, *c);
    point = &core.Wissels.emplace_front();
    point->Naam = "P";
    TpAansluiting& bEnd = *b->EindAansluiting;
    bEnd.IsWissel = true;
    bEnd.Wissel = point;
    bEnd.Afbuigend = d;
    bEnd.AfbuigendRichting = 0;
    d->BeginAansluiting->Rechtdoor = b;
    d->BeginAansluiting->RechtdoorRichting = 1;
    core.MaterieelFiles.push_front(MaterieelfileLezen("test", kTestStock));
  }

  TpRail* AddRail(const std::string& name, int length, bool electrified) {
    TpRail& rail = core.Rails.emplace_front(name);
    rail.Lengte = length;
    rail.RailVlag = electrified;
    return &rail;
  }

  // `from`'s e end leads onto `to`'s begin end, both ways.
  static void Join(TpRail& from, TpRail& to) {
    from.EindAansluiting->Rechtdoor = &to;
    from.EindAansluiting->RechtdoorRichting = 0;
    to.BeginAansluiting->Rechtdoor = &from;
    to.BeginAansluiting->RechtdoorRichting = 1;
  }

  // A train of the named units, front first, with its front at the place given.
  TpTrein& Train(std::initializer_list<const char*> units, TpRail* rail, double position,
                 std::uint8_t direction) {
    TpTrein& t = core.AddTrain();
    for (const char* unit : units) {
      TpWagon* wagon = core.ZoekWagon(unit);
      EXPECT_NE(wagon, nullptr) << unit;
      t.Wagons.push_back({wagon, false});
    }
    t.Rail = rail;
    t.Positie = position;
    t.Richting = direction;
    return t;
  }
};

}  // namespace xolvan::test
