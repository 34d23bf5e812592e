#pragma once
// A small complete area in its text form, written the way the decompiler writes it, so that
// compiling and decompiling it must give it back character for character. Its railway: rail A
// ends in point W1 (straight to B, diverging to C); signal 102 at the end of A covers B, automatic
// signal 104 at the end of B covers D; trains enter on A.

#include <string>

namespace xolvan::area::test {

inline const std::string kAreaHead = R"(# Xolvan-simulatie in tekstvorm (zie docs/area-format.md)
simulatie formaat=3 naam=Voorbeeld versie=1.0

[definitie]
# voorbeeldbaan
r A 300 80 j
r B 200 80 j
r C 200 40 j
r D 100 80 j
m A 1A -
m B 1B -
m C 1C -
\""
e E1 1
c A e B b n j
c A e C b j n W1 1A
c B e D b n j
s A e B b 102 j E1 1
s B e D b 104 a
vs Links n A 10 v r 80 80 - -
vd D v
o O1

[interlocking]
sectie 1A
sectie 1B
sectie 1C
richtingveld E1
overweg O1
  secties 1B
  nadering 1A
wissel W1 sectie=1A groep=G1
sein 102 punt=r2 tnv=1A veld=E1 richting=1
  nadering 1A
sein 104 punt=r4 aankondiging=1B tnv=1B
rijweg 102 r5 eindsein=104 tnv=1B veld=E1 richting=1
  secties 1B
  recht W1
  hokjes 1B 1:7,1 1:8,1
  hokjes 1A richting1=j 1:6,1
prlrijweg r2 r5 dwang=1
koppeling volgend W1 recht W1 afbuigend
inactief 1C
  cellen 1:9,2
  hokjes 1A 1:6,1
  afbuigend W1
onbekend x "iets anders"

[schermen]
scherm 1 naam=Hoofdscherm details=j breedte=12 hoogte=4
legenda ( sein 0,5
legenda - spoor 0,0
legenda % wissel 11,0
legenda > spoor 7,0
legenda * pijl 4,4
legenda "\\" spoor 3,0
legenda . symbool 0,4
#          11
#012345678901
|  Asd 102   | 0
|(-----%-->  | 1
|*      \----| 2
|           .| 3
sectie 1A 1..6,1
sectie 1B 7..9,1
sectie 1C 7..11,2
sein 102 0,1 5,1
wissel W1 6,1 diagonaalrecht=j
pijl E1 0,2 richting=1
tekst 2..4,0 kleur=2 naam=Asd
tekst 6..8,0 kleur=15 naam=102 nummer=j
treinnummer 1A 2..4,3
treinnummer 1B 9,3 positie=2 breedte=4
)";

// Records the grid cannot hold: one outside the screen and a stray byte.
inline const std::string kAreaExplicit = R"(record spoor 20,20 0,0 sectie=1A
record byte 120
)";

inline const std::string kAreaTail = R"(
scherm -3
restbytes 00ff
)";

inline const std::string kArea = kAreaHead + kAreaExplicit + kAreaTail;
// The same area without the records that the checker rightly complains about.
inline const std::string kCleanArea = kAreaHead + kAreaTail;

inline const std::string kTimetable =
    R"(# Xolvan-dienstregeling in tekstvorm (zie docs/area-format.md)
dienstregeling simulatie=Voorbeeld versie=1.0
start 06:00
stop 26:30:15
materieel sprinter
materieel "oude wagens"

dienst 1234
  punt Links 1 vertrek=06:01
  punt Midden 2a aankomst=06:10 vertrek=06:12 wachttijd=60 stop=j
  punt Rechts "" aankomst=06:20 stop=j keren=j nieuwnummer=1235 loskoppel=-2 loskoppelnummer=91234 loskoppelkeren=j koppelen=j

dienst 1235

verschijn 1234 06:00 punt=Links startstation=Links voorganger=- wachttijd=90
  wagons SGM SGM
  omgekeerd SGM
  wagons SGM
verschijn 1235 -
)";

}  // namespace xolvan::area::test
