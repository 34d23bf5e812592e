/*
 * Feeds hand-built record streams from SectionBytes into ReadInterlockingSection and checks the
 * model the reader leaves in a fresh TvCore. The tests cover which elements get created, how
 * entries are linked by name to earlier elements, and how repeats, misses and empty names are
 * treated. They also check which damaged or cut streams raise EInOutError, and with what message.
 * Records with nested entries are closed by End, and one more End closes the whole section. The
 * version argument decides whether a signal record carries a direction field.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/interlocking/SectionBytes.h"
#include "client/model/InterlockingFile.h"
#include "support/TestSupport.h"

namespace xolvan {
namespace {

using test::SectionBytes;

// Reads the section from the start of the stream. The reader is then thrown away, so a test that
// checks where reading stopped builds its own reader, as the first test does.
void Read(TvCore& core, const SectionBytes& bytes, int version) {
  RecordReader f = bytes.Reader();
  ReadInterlockingSection(core, f, version);
}

// One stream holds every record kind, including repeated names, names that find nothing and an
// unknown record, so each expectation below can be traced through the reader.
TEST(InterlockingSection, ReadsEveryRecordKind) {
  SectionBytes b;
  // M1 is written twice, yet only one section of that name is made, which the count of four below
  // relies on.
  b.Named('m', "M1").Named('m', "M2").Named('m', "M3").Named('m', "M1").Named('e', "E1");
  // In crossing O1, 'm' entries are its sections and 'a' entries its approach sections. M1 then M3
  // is expected back as {M3, M1}, newest first.
  b.Letter('o').Text("O1").Letter('m').Text("M2").Letter('a').Text("M1").Letter('a').Text("M3");
  // This End closes the crossing record only. The section itself is closed by the last End.
  b.End();
  // W2 names the missing section M9 and is still made, with no section. W1 and W2 share group G1,
  // while W3 creates G2.
  b.Point("W1", "M2", "G1").Point("W2", "M9", "G1", true).Point("W3", "M3", "G2");
  // A version-3 signal S1 at track point r1, with announcement section M1, describer section M2
  // and direction field E1 in direction 2.
  b.Signal(3, "S1", "r1", "M1", "M2", "E1", 2);
  // The approach sections M1, M3, M1 give {M3, M1}: on a signal a repeat is dropped and the list
  // stays newest first.
  b.Letter('h').Text("M1").Letter('h').Text("M3").Letter('h').Text("M1").End();
  // S2 gets no announcement section and no direction field, because both of those names are empty.
  b.Signal(3, "S2", "r2", "", "M3").End();
  // The start signal is written as s1 and still finds S1, because signal lookup ignores letter
  // case.
  b.Route("r2", "M3", "s1", "S2", false, "E1", 1);
  // Route sections keep the order they are written in and drop the repeated M2, giving {M2, M3}.
  b.Letter('m').Text("M2").Letter('m').Text("M3").Letter('m').Text("M2");
  // Point entries carry a straight flag. w1 finds W1, and the list is newest first, so W3 comes
  // before W1.
  b.Letter('w').Text("w1").Bool(true).Letter('w').Text("W3").Bool(false);
  // A cell entry is three integers, the second being X and the third Y, then the direction flag
  // and the section name.
  b.Letter('k').Int(1).Int(10).Int(4).Bool(true).Text("M2");
  // Cell X 11 names the missing M9 and keeps a null section. As the newest new cell, it comes
  // first.
  b.Letter('k').Int(1).Int(11).Int(4).Bool(true).Text("M9");
  // The first three integers equal those of the first cell, so only that cell's direction changes,
  // to false. Its section stays M2.
  b.Letter('k').Int(1).Int(10).Int(4).Bool(false).Text("M3");
  b.End();
  // The route to S7, which does not exist, is kept with no destination signal, no direction field
  // and no describer section. A missing destination is not an error, while a missing start signal
  // is.
  b.Route("r9", "", "S2", "S7", true, "E7", 2).End();
  // A process-plan record is a variant byte (3), a count (2) and that many identifiers. The pair
  // R1 to r2 finds the route from S1 regardless of letter case, and the identifiers are kept as
  // written. This record has no closing End.
  b.Letter('l').Byte(3).Int(2).Text("R1").Text("r2");
  // A coupling is a kind byte, a point, a position byte, another point and another position byte.
  // Kind 1 reads as Following and position 1 as diverging, and w3 finds W3.
  b.Letter('f').Byte(1).Text("W1").Byte(1).Text("w3").Byte(7);
  // Kind 5 reads as Binding, position 3 as no command given and position 0 as straight.
  b.Letter('f').Byte(5).Text("W3").Byte(3).Text("W1").Byte(0);
  // In the inactive rule for M2, each 'i' entry is a cell of three integers, the third being Y.
  // The cells are listed newest first, so Y 4 comes before Y 3.
  b.Letter('q').Text("M2").Letter('i').Int(1).Int(2).Int(3).Letter('i').Int(1).Int(2).Int(4);
  // Inside a rule, a 'k' entry adds a direction with its section, and a 'w' entry adds a point
  // with its straight flag.
  b.Letter('k').Int(1).Int(10).Int(4).Bool(true).Text("M2").Letter('w').Text("W1").Bool(false);
  b.End();
  // A rule for the missing M9 is still made, with no section. Being newer, it comes first in the
  // list.
  b.Letter('q').Text("M9").End();
  // The unknown 'x' record is skipped together with its name, so the M4 after it is still read.
  b.Named('x', "ignored").Named('m', "M4");
  b.End();
  // Bytes after the section's closing End must stay unread; the position check below relies on
  // this trailing text.
  const std::size_t sectionEnd = b.Bytes().size();
  b.Text("whatever follows");

  TvCore core;
  RecordReader f = b.Reader();
  ReadInterlockingSection(core, f, 3);
  // The reader must stop right after the section's closing letter.
  EXPECT_EQ(f.Position(), sectionEnd);

  TvMeetpunt* m1 = core.FindSection("M1");
  TvMeetpunt* m2 = core.FindSection("M2");
  TvMeetpunt* m3 = core.FindSection("M3");
  TvErlaubnis* e1 = core.FindDirectionField("E1");
  EXPECT_EQ(core.Meetpunten().size(), 4u);  // M1 once, and M4 after the skipped record
  ASSERT_NE(e1, nullptr);

  const TvOverweg& o1 = core.Overwegen()[0];
  EXPECT_EQ(o1.Naam, "O1");
  EXPECT_EQ(o1.Secties, (std::vector<TvMeetpunt*>{m2}));
  EXPECT_EQ(o1.Naderingssecties, (std::vector<TvMeetpunt*>{m3, m1}));

  TvWissel* w1 = core.FindPoint("W1");
  TvWissel* w2 = core.FindPoint("W2");
  TvWissel* w3 = core.FindPoint("W3");
  EXPECT_EQ(w1->Meetpunt, m2);
  EXPECT_EQ(w2->Meetpunt, nullptr);
  EXPECT_TRUE(w2->Omgekeerd);
  EXPECT_EQ(w2->Groep, w1->Groep);
  EXPECT_EQ(w3->Groep->Naam, "G2");

  TvSein& s1 = core.Seinen()[0];
  TvSein& s2 = core.Seinen()[1];
  EXPECT_EQ(s1.RijwegPunt, "r1");
  EXPECT_EQ(s1.AankondigMeetpunt, m1);
  EXPECT_EQ(s1.TnvMeetpunt, m2);
  EXPECT_EQ(s1.Erlaubnis, e1);
  EXPECT_EQ(s1.ErlaubnisRichting, 2);
  EXPECT_EQ(s1.Naderingssecties, (std::vector<TvMeetpunt*>{m3, m1}));
  EXPECT_EQ(s2.AankondigMeetpunt, nullptr);
  EXPECT_EQ(s2.Erlaubnis, nullptr);

  // Routes are kept in the order they were read: index 0 is the route from s1, and index 1 is the
  // unprotected one.
  const TvRijweg& r = core.Rijwegen()[0];
  EXPECT_EQ(r.VanSein, &s1);
  EXPECT_EQ(r.NaarSein, &s2);
  EXPECT_EQ(r.NaarPunt, "r2");
  EXPECT_EQ(r.TnvMeetpunt, m3);
  EXPECT_FALSE(r.NaarOnbeveiligd);
  EXPECT_EQ(r.Erlaubnis, e1);
  EXPECT_EQ(r.ErlaubnisRichting, 1);
  EXPECT_EQ(r.Meetpunten, (std::vector<TvMeetpunt*>{m2, m3}));
  ASSERT_EQ(r.Wissels.size(), 2u);
  EXPECT_EQ(r.Wissels[0].Wissel, w3);
  EXPECT_FALSE(r.Wissels[0].Recht);
  EXPECT_EQ(r.Wissels[1].Wissel, w1);
  EXPECT_TRUE(r.Wissels[1].Recht);
  ASSERT_EQ(r.Hokjes.size(), 2u);
  EXPECT_EQ(r.Hokjes[0].X, 11);
  EXPECT_EQ(r.Hokjes[0].Meetpunt, nullptr);
  EXPECT_EQ(r.Hokjes[1].X, 10);
  EXPECT_FALSE(r.Hokjes[1].Richting1);
  EXPECT_EQ(r.Hokjes[1].Meetpunt, m2);

  const TvRijweg& open = core.Rijwegen()[1];
  EXPECT_EQ(open.NaarSein, nullptr);
  EXPECT_EQ(open.Erlaubnis, nullptr);
  EXPECT_EQ(open.TnvMeetpunt, nullptr);
  EXPECT_TRUE(open.NaarOnbeveiligd);

  const TvPrlRijweg& prl = core.PrlRijwegen()[0];
  EXPECT_EQ(prl.Dwang, 3);
  EXPECT_EQ(prl.VanPunt, "R1");
  EXPECT_EQ(prl.NaarPunt, "r2");
  EXPECT_EQ(prl.Rijwegen, (std::vector<TvRijweg*>{&core.Rijwegen()[0]}));

  const TvWisselKoppeling& k1 = core.Koppelingen()[0];
  EXPECT_EQ(k1.Soort, CouplingKind::Following);
  EXPECT_EQ(k1.WisselA, w1);
  EXPECT_EQ(k1.StandA, kDiverging);
  EXPECT_EQ(k1.WisselB, w3);
  EXPECT_EQ(k1.StandB, kUndetermined);  // 7 is no position
  const TvWisselKoppeling& k2 = core.Koppelingen()[1];
  EXPECT_EQ(k2.Soort, CouplingKind::Binding);
  EXPECT_EQ(k2.StandA, kNoneCommanded);
  EXPECT_EQ(k2.StandB, kStraight);

  ASSERT_EQ(core.InactiefRegels().size(), 2u);
  EXPECT_EQ(core.InactiefRegels()[0].Meetpunt, nullptr);  // M9: the newest rule comes first
  const TvInactiefRegel& regel = core.InactiefRegels()[1];
  EXPECT_EQ(regel.Meetpunt, m2);
  ASSERT_EQ(regel.Hokjes.size(), 2u);
  EXPECT_EQ(regel.Hokjes[0].Y, 4);
  EXPECT_EQ(regel.Hokjes[1].Y, 3);
  ASSERT_EQ(regel.Richtingen.size(), 1u);
  EXPECT_TRUE(regel.Richtingen[0].Richting1);
  EXPECT_EQ(regel.Richtingen[0].Meetpunt, m2);
  ASSERT_EQ(regel.Wissels.size(), 1u);
  EXPECT_EQ(regel.Wissels[0].Wissel, w1);
  EXPECT_FALSE(regel.Wissels[0].Recht);
}

// Only version 3 carries a direction field with each signal; the records are otherwise alike.
class SignalRecordOfVersion : public testing::TestWithParam<int> {};

// The stream is written in the layout of the parameter version and read with that same version. If
// the reader took a field too many or too few, the M2 record that follows would be misread.
TEST_P(SignalRecordOfVersion, ReadsTheFieldsOfItsVersion) {
  const int version = GetParam();
  SectionBytes b;
  b.Named('m', "M1").Named('e', "E1");
  // For versions 1 and 2, the E1 and direction arguments are not written at all, so they must read
  // back as no field and direction 0.
  b.Signal(version, "S1", "r1", "", "M1", "E1", 2).Letter('h').Text("M1").End();
  b.Named('m', "M2").End();

  TvCore core;
  Read(core, b, version);
  const TvSein& s1 = core.Seinen()[0];
  EXPECT_EQ(s1.TnvMeetpunt, core.FindSection("M1"));
  EXPECT_EQ(s1.Naderingssecties.size(), 1u);
  EXPECT_EQ(s1.Erlaubnis, version >= 3 ? core.FindDirectionField("E1") : nullptr);
  EXPECT_EQ(s1.ErlaubnisRichting, version >= 3 ? 2 : 0);
  // M2 is found only if the reader consumed exactly the fields that the version has.
  EXPECT_NE(core.FindSection("M2"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, SignalRecordOfVersion, testing::Values(1, 2, 3));

// The second record names the same point in other letter case. It is read through, but it neither
// moves the point to M1, reverses it nor creates group G2.
TEST(InterlockingSection, SecondPointRecordOfANameChangesNothing) {
  SectionBytes b;
  b.Named('m', "M1").Point("W1", "", "G1").Point("w1", "M1", "G2", true).End();
  TvCore core;
  Read(core, b, 3);
  const TvWissel* w1 = core.FindPoint("W1");
  EXPECT_EQ(w1->Naam, "W1");
  EXPECT_EQ(w1->Meetpunt, nullptr);
  EXPECT_FALSE(w1->Omgekeerd);
  EXPECT_EQ(core.FindPointGroup("G2"), nullptr);
}

// A section, a direction field and a signal are all created with empty names. Even so, every empty
// reference resolves to no element: describer section, direction field, destination signal, cell
// section and rule section.
TEST(InterlockingSection, EmptyNamesMeanNoElementEvenWhenOneIsCalledSo) {
  SectionBytes b;
  b.Named('m', "").Named('e', "").Point("W1", "", "G1").Signal(3, "", "r1").End();
  // Direction 1 is accepted on a signal that has no direction field.
  b.Signal(3, "S2", "r2", "", "", "", 1).End();
  b.Route("r1", "", "S2", "").Letter('k').Int(1).Int(2).Int(3).Bool(true).Text("").End();
  b.Letter('q').Text("").End();
  b.End();
  TvCore core;
  Read(core, b, 3);
  const TvSein& s2 = core.Seinen()[1];
  EXPECT_EQ(s2.AankondigMeetpunt, nullptr);
  EXPECT_EQ(s2.TnvMeetpunt, nullptr);
  EXPECT_EQ(s2.Erlaubnis, nullptr);
  EXPECT_EQ(core.FindPoint("W1")->Meetpunt, nullptr);
  const TvRijweg& r = core.Rijwegen()[0];
  EXPECT_EQ(r.NaarSein, nullptr);
  EXPECT_EQ(r.TnvMeetpunt, nullptr);
  EXPECT_EQ(r.Erlaubnis, nullptr);
  EXPECT_EQ(r.Hokjes[0].Meetpunt, nullptr);
  EXPECT_EQ(core.InactiefRegels()[0].Meetpunt, nullptr);
}

// The second O1 record is consumed in full, but the first crossing keeps only M1 and gains no
// approach section.
TEST(InterlockingSection, SecondCrossingOfANameKeepsTheFirstAsItWas) {
  SectionBytes b;
  b.Named('m', "M1").Named('m', "M2");
  b.Letter('o').Text("O1").Letter('m').Text("M1").End();
  b.Letter('o').Text("O1").Letter('m').Text("M2").Letter('a').Text("M1").End();
  b.End();
  TvCore core;
  Read(core, b, 3);
  ASSERT_EQ(core.Overwegen().size(), 1u);
  EXPECT_EQ(core.Overwegen()[0].Secties, (std::vector<TvMeetpunt*>{core.FindSection("M1")}));
  EXPECT_TRUE(core.Overwegen()[0].Naderingssecties.empty());
}

// However many times a crossing names its sections, each is listed once, newest first, and the
// record is read in linear time.
TEST(InterlockingSection, CrossingListsEachSectionOnceNewestFirst) {
  SectionBytes b;
  b.Named('m', "M1").Named('m', "M2").Named('m', "M3");
  b.Letter('o').Text("O1");
  // Each round adds three entries. Odd rounds name M2 and then M1, so the last round leaves M1
  // ahead of M2: in a crossing, a repeated section moves to the front, unlike a signal's approach
  // list.
  for (int i = 0; i < 200000; ++i) {
    b.Letter('m').Text(i % 2 == 0 ? "M1" : "M2").Letter('a').Text("M3").Letter('m').Text("M1");
  }
  // M2, as the last approach entry, moves ahead of M3. The first End closes the crossing and the
  // second closes the section.
  b.Letter('a').Text("M2").End().End();
  TvCore core;
  Read(core, b, 3);
  ASSERT_EQ(core.Overwegen().size(), 1u);
  EXPECT_EQ(core.Overwegen()[0].Secties,
            (std::vector<TvMeetpunt*>{core.FindSection("M1"), core.FindSection("M2")}));
  EXPECT_EQ(core.Overwegen()[0].Naderingssecties,
            (std::vector<TvMeetpunt*>{core.FindSection("M2"), core.FindSection("M3")}));
}

// Signals A and B stand at rA and rB, and the two routes run from A to rB and from B to rC.
TEST(InterlockingSection, ProcessPlanRouteChainsConsecutiveIdentifiers) {
  SectionBytes b;
  b.Signal(3, "A", "rA").End().Signal(3, "B", "rB").End();
  b.Route("rB", "", "A", "B").End().Route("rC", "", "B", "").End();
  // A single identifier makes no pair, so this entry gets no routes and both identifiers stay
  // empty.
  b.Letter('l').Byte(0).Int(1).Text("rA");
  // Three identifiers give the pairs rA to rb and rB to rC, and each pair finds its route
  // regardless of letter case.
  b.Letter('l').Byte(1).Int(3).Text("rA").Text("rb").Text("rC");
  // Count 0, count -4, and an empty identifier in the middle of a chain each leave an empty entry
  // without an error. A missing pair, by contrast, raises not-found. After -4 nothing is read,
  // otherwise the next record would be misread.
  b.Letter('l').Byte(2).Int(0);
  b.Letter('l').Byte(3).Int(-4);
  b.Letter('l').Byte(4).Int(3).Text("rA").Text("").Text("rC");
  b.End();
  TvCore core;
  Read(core, b, 3);

  ASSERT_EQ(core.PrlRijwegen().size(), 5u);
  const TvPrlRijweg& single = core.PrlRijwegen()[0];
  EXPECT_TRUE(single.Rijwegen.empty());
  EXPECT_EQ(single.VanPunt, "");
  EXPECT_EQ(single.NaarPunt, "");
  const TvPrlRijweg& chain = core.PrlRijwegen()[1];
  EXPECT_EQ(chain.Rijwegen, (std::vector<TvRijweg*>{&core.Rijwegen()[0], &core.Rijwegen()[1]}));
  EXPECT_EQ(chain.VanPunt, "rA");
  EXPECT_EQ(chain.NaarPunt, "rC");
  // The lookup puts r before each given identifier, compares exactly and needs the variant to
  // match, so A, C and variant 1 find the chain.
  EXPECT_EQ(core.FindProcessPlanRoute("A", "C", 1), &chain);
  for (std::size_t i = 2; i < 5; ++i) {
    EXPECT_TRUE(core.PrlRijwegen()[i].Rijwegen.empty()) << i;
    EXPECT_EQ(core.PrlRijwegen()[i].VanPunt, "") << i;
  }
}

// Each case appends one damaged record to a valid base, then the closing End. The base is section
// M1, point W1 on M1 and signal S1 at r1. The read must raise EInOutError with exactly the listed
// message.
TEST(InterlockingSection, DamagedSectionsAreRefusedWithAClearMessage) {
  struct Case {
    const char* what;
    std::function<void(SectionBytes&)> build;
    const char* message;
  };
  const std::string eof = "Onverwacht einde van het bestand.";
  // A crossing entry that names a missing section is an error, unlike a point that does so. A
  // printable unexpected letter is quoted, other bytes are shown as # and their code, and a route
  // is named by its start signal's track point and its destination point.
  const Case cases[] = {
      {"crossing entry naming no section",
       [](SectionBytes& b) { b.Letter('o').Text("O1").Letter('m').Text("M9").End(); },
       "Fout in simulatiebestand: sectie M9 niet gevonden."},
      {"unknown crossing entry",
       [](SectionBytes& b) { b.Letter('o').Text("O1").Letter('x').Text("M1").End(); },
       "Fout in simulatiebestand: onverwacht teken 'x' in overweg O1."},
      {"approach section missing",
       [](SectionBytes& b) { b.Signal(3, "S2", "r2").Letter('h').Text("m1").End(); },
       "Fout in simulatiebestand: sectie m1 niet gevonden."},
      {"unprintable signal entry", [](SectionBytes& b) { b.Signal(3, "S2", "r2").Byte(7).End(); },
       "Fout in simulatiebestand: onverwacht teken #7 in sein S2."},
      {"signal with a direction no field has",
       [](SectionBytes& b) { b.Signal(3, "S2", "r2", "", "", "", 3).End(); },
       "Fout in simulatiebestand: ongeldige richting 3 in sein S2."},
      {"route with a direction no field has",
       [](SectionBytes& b) { b.Route("r2", "", "S1", "", false, "", 255).End(); },
       "Fout in simulatiebestand: ongeldige richting 255 in rijweg van r1 naar r2."},
      {"route from a missing signal", [](SectionBytes& b) { b.Route("r1", "", "S9", "").End(); },
       "Fout in simulatiebestand: sein S9 niet gevonden."},
      {"route over a missing section",
       [](SectionBytes& b) { b.Route("r2", "", "s1", "").Letter('m').Text("M9").End(); },
       "Fout in simulatiebestand: sectie M9 niet gevonden."},
      {"route over a missing point",
       [](SectionBytes& b) { b.Route("r2", "", "S1", "").Letter('w').Text("W9").Bool(1).End(); },
       "Fout in simulatiebestand: wissel W9 niet gevonden."},
      {"unknown route entry",
       [](SectionBytes& b) { b.Route("r2", "", "S1", "").Letter('i').End(); },
       "Fout in simulatiebestand: onverwacht teken 'i' in rijweg van r1 naar r2."},
      {"process-plan route over a missing route",
       [](SectionBytes& b) { b.Letter('l').Byte(0).Int(2).Text("r1").Text("r5"); },
       "Fout in simulatiebestand: rijweg van r1 naar r5 niet gevonden."},
      {"coupling with a missing point",
       [](SectionBytes& b) { b.Letter('f').Byte(0).Text("W1").Byte(0).Text("W9").Byte(1); },
       "Fout in simulatiebestand: wissel W9 niet gevonden."},
      {"inactive rule with a missing point",
       [](SectionBytes& b) { b.Letter('q').Text("M1").Letter('w').Text("W9").Bool(0).End(); },
       "Fout in simulatiebestand: wissel W9 niet gevonden."},
      {"unknown inactive rule entry",
       [](SectionBytes& b) { b.Letter('q').Text("M1").Letter('m').Text("M1").End(); },
       "Fout in simulatiebestand: onverwacht teken 'm' in regel voor sectie M1."},
  };
  for (const Case& c : cases) {
    SectionBytes b;
    b.Named('m', "M1").Point("W1", "M1", "G1").Signal(3, "S1", "r1").End();
    c.build(b);
    b.End();
    TvCore core;
    try {
      Read(core, b, 3);
      // This line is reached only when no error was raised.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
}

// The complete stream reads without error. Every proper prefix of it, down to the empty one, must
// raise EInOutError rather than leave a partial model.
TEST(InterlockingSection, TruncatedSectionRaisesTheReadError) {
  SectionBytes full;
  full.Named('m', "M1").Named('e', "E1").Signal(3, "S1", "r1", "", "M1", "E1", 1).End();
  full.Route("r2", "M1", "S1", "", false, "E1", 2).Letter('k').Int(1).Int(2).Int(3).Bool(1);
  full.Text("M1").End().Letter('l').Byte(0).Int(2).Text("r1").Text("r2").End();
  const std::vector<std::uint8_t>& bytes = full.Bytes();
  {
    TvCore core;
    RecordReader f(bytes);
    ReadInterlockingSection(core, f, 3);  // complete: reads
  }
  // Every cut ends in the middle of a record or before the end letter.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TvCore core;
    RecordReader f(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
    EXPECT_THROW(ReadInterlockingSection(core, f, 3), EInOutError) << "cut at " << cut;
  }
}

// A file may hold any number of records this program does not use; reading them costs no memory
// for each one.
TEST(InterlockingSection, UnknownRecordsAreNotHeldInMemory) {
  if (!test::HeapPeak::Available()) GTEST_SKIP() << "heap measured with the address sanitizer";
  SectionBytes b;
  // Each 'z' record is of an unknown kind and carries an empty name.
  constexpr int kRecords = 100000;
  for (int i = 0; i < kRecords; ++i) b.Named('z', "");
  b.End();
  TvCore core;
  RecordReader f = b.Reader();
  // Measuring starts after the stream is built, so only what the reader itself allocates counts
  // against the 64 KiB bound.
  test::HeapPeak::Start();
  ReadInterlockingSection(core, f, 3);
  EXPECT_LT(test::HeapPeak::Bytes(), 64 * 1024) << "for " << b.Bytes().size() << " bytes";
}

}  // namespace
}  // namespace xolvan
