// The compiled sample read by the program and written back through the same record descriptions
// gives exactly the bytes the area tools make from the sample's text sources: what the tools write
// is what the program reads, field for field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "AreaTools.h"
#include "SampleHost.h"
#include "base/RecordFields.h"
#include "base/xolvMisc.h"
#include "client/diagram/DiagramFile.h"
#include "client/model/InterlockingFile.h"
#include "host/HostCommands.h"
#include "host/SimulatieBestand.h"
#include "server/world/DienstregelingBestand.h"
#include "server/world/TpCore.h"
#include "support/TestSupport.h"

namespace xolvan::test {
namespace {

std::string SampleDir() {
  const char* dir = std::getenv("XOLVAN_SAMPLE_DIR");
  return dir ? dir : "";
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  RecordReader f;
  if (!f.Open(path)) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  std::vector<std::uint8_t> bytes(f.Size());
  f.TakeBytes(bytes.data(), bytes.size());
  return bytes;
}

// The tools' compile of one text source of the sample, refused on any message.
std::vector<std::uint8_t> Compiled(const std::string& sourceDir, const std::string& name) {
  const area::InputFile source{name, FileBytes(sourceDir + "/" + name)};
  const area::ToolResult result = area::Compile(source, false, nullptr, sourceDir);
  for (const area::Diagnostic& d : result.messages) ADD_FAILURE() << d.Text();
  EXPECT_TRUE(result.ok);
  return result.output;
}

struct ReadScreen {
  ScreenHeader header;
  std::vector<DiagramRecord> records;
};

class SampleBytes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(sampleDir.empty()) << "XOLVAN_SAMPLE_DIR is not set"; }

  const std::string sampleDir = SampleDir();
  const std::string sourceDir = XOLVAN_SAMPLE_SOURCE_DIR;
};

TEST_F(SampleBytes, SimulationFileIsWhatTheProgramReadsAndWritesBack) {
  const std::vector<std::uint8_t> file = FileBytes(sampleDir + "/sample.xvs");
  ASSERT_EQ(Compiled(sourceDir, "sample.xvs.txt"), file);

  // The program's loader, with section readers that keep the records its descriptions read.
  TpCore core;
  std::size_t sectionsStart = 0;
  std::vector<IlRecord> interlocking;
  std::vector<ReadScreen> screens;
  SimulationSectionReaders readers;
  readers.interlocking = [&](RecordReader& f, int versie) {
    sectionsStart = f.Position();
    FieldReader io(f, versie);
    InterlockingSectionFields(io, interlocking);
  };
  readers.screen = [&](const ScreenHeader& header, RecordReader& f) {
    ReadScreen& screen = screens.emplace_back();
    screen.header = header;
    FieldReader io(f);
    DiagramSectionFields(io, screen.records);
  };
  const SimulationLoadResult result = LoadSimulationFile(sampleDir + "/sample.xvs", core, readers);
  ASSERT_TRUE(result.ok) << result.melding;
  ASSERT_FALSE(interlocking.empty());
  ASSERT_FALSE(screens.empty());

  // The definition lines become the railway as they are read and are not kept: of the part
  // before the interlocking section the program writes back the magic of the version it read
  // and the simulation's name and version, after the line count as the file gives it.
  RecordWriter head;
  FieldWriter headIo(head, result.versie);
  headIo("XOLVAN." + std::to_string(result.versie));
  RecordReader counted(file);
  ReadString(counted);
  headIo(ReadInteger(counted));
  headIo(core.SimNaam);
  headIo(core.SimVersie);
  ASSERT_LE(head.Bytes().size(), sectionsStart);
  EXPECT_TRUE(std::equal(head.Bytes().begin(), head.Bytes().end(), file.begin()));

  RecordWriter sections;
  FieldWriter io(sections, result.versie);
  InterlockingSectionFields(io, std::as_const(interlocking));
  for (const ReadScreen& screen : screens) {
    io(screen.header.nummer);
    ScreenHeaderFields(io, screen.header);
    DiagramSectionFields(io, screen.records);
  }
  io(std::int32_t{0});
  const std::vector<std::uint8_t> rest(file.begin() + static_cast<std::ptrdiff_t>(sectionsStart),
                                       file.end());
  EXPECT_EQ(sections.Bytes(), rest);
}

TEST_F(SampleBytes, TimetableFileIsWhatTheHostLoadsAndSaves) {
  const std::vector<std::uint8_t> file = FileBytes(sampleDir + "/sample.xvd");
  ASSERT_EQ(Compiled(sourceDir, "sample.xvd.txt"), file);

  RecordingGebruiker gebruiker;
  QuietView view;
  StoppedClock klok;
  SilentSound geluid;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};
  ASSERT_TRUE(LoadSimulation(host, sampleDir + "/sample.xvs"));
  ASSERT_TRUE(LoadTimetable(host, sampleDir + "/sample.xvd"));
  EXPECT_TRUE(gebruiker.shown.empty());
  TempDir scratch;
  ASSERT_TRUE(host.Execute(CommandoSoort::DienstregelingOpslaan, scratch.File("saved.xvd")).done);
  const std::vector<std::uint8_t> saved = FileBytes(scratch.File("saved.xvd"));

  // The program keeps its rolling-stock files most recent first, so it writes them in the
  // opposite order to the one it read them in; everything else is meant to stand as it was.
  area::TimetableSource expected = area::ReadTimetableBinary(file);
  std::reverse(expected.materieel.begin(), expected.materieel.end());
  EXPECT_EQ(area::WriteTimetableBinary(expected), saved);
}

}  // namespace
}  // namespace xolvan::test
