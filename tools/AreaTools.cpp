/*
 * Runs the area-tool commands on whole files, choosing each path from the kind DetectKind reads
 * from the bytes. Text sources are parsed into a Diagnostics list. A simulation's routes are
 * derived, and the checker runs, only once parsing has added nothing. Binary inputs are read,
 * written back as text and parsed again, so their diagnostics carry lines of that text. An
 * EXolvanError thrown while reading becomes a single line-0 message under the file's name.
 */
#include "AreaTools.h"

#include <optional>

#include "AreaCheck.h"
#include "AreaRoutes.h"
#include "AreaText.h"
#include "base/Errors.h"

namespace xolvan::area {
namespace {

// Copies the characters of a string byte for byte, because the parsers and ToolResult::output work
// on byte vectors.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

Diagnostics Refusal(const std::string& file, const std::string& message) {
  return {Diagnostic{file, 0, message}};
}

const char* kUnknownKind =
    "Onbekend soort bestand: geen simulatie of dienstregeling, en geen tekstbron die begint met "
    "'simulatie' of 'dienstregeling'.";

// A simulation source with its "rijwegen afleiden" replaced by the derived records.
SimulationSource ParseSimulation(const std::vector<std::uint8_t>& text, const std::string& file,
                                 Diagnostics& messages) {
  SimulationSource source = ParseSimulationText(text, file, messages);
  // The test covers the whole list, so a message already in it before the call also skips route
  // derivation.
  if (messages.empty()) DeriveRoutes(source, file, messages);
  return source;
}

// A simulation as a source with lines: parsed from its text, or from the text of its binary form.
std::optional<SimulationSource> SimulationOf(const InputFile& file, Diagnostics& messages) {
  switch (DetectKind(file.bytes)) {
    case FileKind::SimulationText:
      break;
    case FileKind::SimulationBinary:
      try {
        // A failure reading the binary arrives as EXolvanError and ends with one line-0 message
        // and no source.
        const std::string text = WriteSimulationText(ReadSimulationBinary(file.bytes));
        return ParseSimulationText(Bytes(text), file.name, messages);
      } catch (const EXolvanError& e) {
        messages.push_back({file.name, 0, e.what()});
        return std::nullopt;
      }
    // Timetables and unknown content are refused as simulations with one line-0 message.
    default:
      messages.push_back({file.name, 0, "Dit is geen simulatie."});
      return std::nullopt;
  }
  SimulationSource source = ParseSimulation(file.bytes, file.name, messages);
  if (!messages.empty()) return std::nullopt;
  return source;
}

// Everything not detected as a timetable binary is parsed as timetable text; Check calls this only
// for the two timetable kinds.
std::optional<TimetableSource> TimetableOf(const InputFile& file, Diagnostics& messages) {
  if (DetectKind(file.bytes) == FileKind::TimetableBinary) {
    try {
      const std::string text = WriteTimetableText(ReadTimetableBinary(file.bytes));
      return ParseTimetableText(Bytes(text), file.name, messages);
    } catch (const EXolvanError& e) {
      messages.push_back({file.name, 0, e.what()});
      return std::nullopt;
    }
  }
  TimetableSource source = ParseTimetableText(file.bytes, file.name, messages);
  if (!messages.empty()) return std::nullopt;
  return source;
}

}  // namespace

// Only text sources compile. A parse error returns before any checking. With `check`, the
// checker's findings take the place of the messages, which are empty at that point. A given
// simulation is read first, and its own failures end the compile with messages under its name.
ToolResult Compile(const InputFile& source, bool check, const InputFile* simulation,
                   const std::string& folder) {
  ToolResult result;
  switch (DetectKind(source.bytes)) {
    case FileKind::SimulationText: {
      SimulationSource parsed = ParseSimulation(source.bytes, source.name, result.messages);
      if (!result.messages.empty()) return result;
      if (check) result.messages = CheckSimulation(parsed, source.name);
      result.output = WriteSimulationBinary(parsed);
      break;
    }
    case FileKind::TimetableText: {
      TimetableSource parsed = ParseTimetableText(source.bytes, source.name, result.messages);
      if (!result.messages.empty()) return result;
      if (check) {
        std::optional<SimulationSource> sim;
        if (simulation) {
          sim = SimulationOf(*simulation, result.messages);
          if (!sim) return result;
        }
        // The simulation goes to the checker as a pointer, null when none was given.
        result.messages = CheckTimetable(parsed, source.name, sim ? &*sim : nullptr, folder);
      }
      result.output = WriteTimetableBinary(parsed);
      break;
    }
    case FileKind::SimulationBinary:
    case FileKind::TimetableBinary:
      result.messages =
          Refusal(source.name, "Dit is al een binair bestand; vertaal een tekstbron.");
      return result;
    case FileKind::Unknown:
      result.messages = Refusal(source.name, kUnknownKind);
      return result;
  }
  // ok needs an empty list, so any checker finding refuses the result and the binary is dropped.
  result.ok = result.messages.empty();
  if (!result.ok) result.output.clear();
  return result;
}

ToolResult Decompile(const InputFile& binary) {
  ToolResult result;
  try {
    switch (DetectKind(binary.bytes)) {
      case FileKind::SimulationBinary:
        result.output = Bytes(WriteSimulationText(ReadSimulationBinary(binary.bytes)));
        break;
      case FileKind::TimetableBinary:
        result.output = Bytes(WriteTimetableText(ReadTimetableBinary(binary.bytes)));
        break;
      default:
        result.messages = Refusal(binary.name, "Dit is geen simulatie- of dienstregelingsbestand.");
        return result;
    }
  } catch (const EXolvanError& e) {
    result.messages = Refusal(binary.name, e.what());
    return result;
  }
  result.ok = true;
  return result;
}

// Errors in reading the file or the given simulation are returned instead of findings; the checker
// runs only when both are readable.
Diagnostics Check(const InputFile& file, const InputFile* simulation, const std::string& folder) {
  Diagnostics messages;
  switch (DetectKind(file.bytes)) {
    case FileKind::SimulationText:
    case FileKind::SimulationBinary: {
      const std::optional<SimulationSource> source = SimulationOf(file, messages);
      if (!source) return messages;
      return CheckSimulation(*source, file.name);
    }
    case FileKind::TimetableText:
    case FileKind::TimetableBinary: {
      const std::optional<TimetableSource> source = TimetableOf(file, messages);
      if (!source) return messages;
      std::optional<SimulationSource> sim;
      if (simulation) {
        sim = SimulationOf(*simulation, messages);
        if (!sim) return messages;
      }
      return CheckTimetable(*source, file.name, sim ? &*sim : nullptr, folder);
    }
    case FileKind::Unknown:
      break;
  }
  return Refusal(file.name, kUnknownKind);
}

}  // namespace xolvan::area
