// The area tools' diagram text: the input stands for the screens of a small area whose
// definitions and interlocking are fixed, so that every input reaches the screen parser.

#include <string>

#include "AreaFuzz.h"
#include "FuzzTarget.h"

namespace {

const std::string kHead = R"(simulatie formaat=3 naam=Voorbeeld versie=1.0

[definitie]
r A 300 80 j
r B 200 80 j
r C 200 40 j
r D 100 80 j
m A 1A -
m B 1B -
m C 1C -
e E1 1
c A e B b n j
c A e C b j n W1 1A
c B e D b n j
s A e B b 102 j E1 1
s B e D b 104 a
vs Links n A 10 v r 80 80 - -
vd D v

[interlocking]
sectie 1A
sectie 1B
sectie 1C
richtingveld E1
wissel W1 sectie=1A groep=G1
sein 102 punt=r2 tnv=1A veld=E1 richting=1
sein 104 punt=r4 aankondiging=1B tnv=1B

[schermen]
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> text(kHead.begin(), kHead.end());
  text.insert(text.end(), data, data + size);
  xolvan::fuzz::CheckAreaSource("fuzz.xvs.txt", text);
  return 0;
}
