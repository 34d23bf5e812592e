// xolvan-area: compiles the text sources of a simulation (".xvs") or timetable (".xvd") to the
// files the program loads, decompiles such files to text, and checks either.
//
//   xolvan-area compile BRON [-o UITVOER] [--controleer] [--simulatie SIMULATIE]
//   xolvan-area decompile BESTAND [-o UITVOER]
//   xolvan-area check BESTAND [--simulatie SIMULATIE]
//
// Messages go to standard error as "bestand:regel: melding". Nothing is written when a source
// has errors. Exit status: 0 done, 1 errors or findings, 2 wrong use.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AreaTools.h"
#include "base/Errors.h"
#include "base/xolvMisc.h"

namespace {

using xolvan::area::Diagnostics;
using xolvan::area::InputFile;

constexpr const char* kUsage =
    "Gebruik:\n"
    "  xolvan-area compile BRON [-o UITVOER] [--controleer] [--simulatie SIMULATIE]\n"
    "  xolvan-area decompile BESTAND [-o UITVOER]\n"
    "  xolvan-area check BESTAND [--simulatie SIMULATIE]\n"
    "Zonder -o schrijft compile naar de bron zonder \".txt\" en decompile naar de uitvoer.\n";

struct Options {
  std::string command;
  std::string input;
  std::string output;
  std::string simulation;
  bool check = false;
};

std::optional<Options> ParseArguments(int argc, char** argv) {
  if (argc < 3) return std::nullopt;
  Options options;
  options.command = argv[1];
  options.input = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      options.output = argv[++i];
    } else if (arg == "--simulatie" && i + 1 < argc) {
      options.simulation = argv[++i];
    } else if (arg == "--controleer") {
      options.check = true;
    } else {
      return std::nullopt;
    }
  }
  if (options.command != "compile" && options.command != "decompile" &&
      options.command != "check") {
    return std::nullopt;
  }
  return options;
}

std::optional<InputFile> ReadInput(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": bestand kan niet worden geopend.\n";
    return std::nullopt;
  }
  return InputFile{path, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
}

int Report(const Diagnostics& messages) {
  for (const auto& message : messages) std::cerr << message.Text() << "\n";
  return messages.empty() ? 0 : 1;
}

// The file is replaced only when it is complete.
bool WriteOutput(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (path.empty()) {
    std::cout.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(std::cout);
  }
  try {
    xolvan::RecordWriter writer;
    writer.PutBytes(bytes.data(), bytes.size());
    writer.SaveToFile(path);
  } catch (const xolvan::EXolvanError& e) {
    std::cerr << path << ": " << e.what() << "\n";
    return false;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Asked for the usage, a program answers on standard output and ends well.
bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::cout << kUsage;
    return 0;
  }
  const std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  const std::optional<InputFile> input = ReadInput(options->input);
  if (!input) return 1;
  std::optional<InputFile> simulation;
  if (!options->simulation.empty()) {
    simulation = ReadInput(options->simulation);
    if (!simulation) return 1;
  }
  // Rolling-stock files lie in the simulation's folder.
  const std::string folder = FolderOf(simulation ? simulation->name : input->name);
  const InputFile* sim = simulation ? &*simulation : nullptr;

  if (options->command == "check") return Report(xolvan::area::Check(*input, sim, folder));

  if (options->command == "decompile") {
    const xolvan::area::ToolResult result = xolvan::area::Decompile(*input);
    if (!result.ok) return std::max(Report(result.messages), 1);
    return WriteOutput(options->output, result.output) ? 0 : 1;
  }

  std::string output = options->output;
  if (output.empty()) {
    const std::string& in = options->input;
    if (in.size() <= 4 || in.compare(in.size() - 4, 4, ".txt") != 0) {
      std::cerr << in << ": geef met -o het uitvoerbestand op (de bron eindigt niet op .txt).\n";
      return 2;
    }
    output = in.substr(0, in.size() - 4);
  }
  const xolvan::area::ToolResult result =
      xolvan::area::Compile(*input, options->check, sim, folder);
  if (!result.ok) return std::max(Report(result.messages), 1);
  return WriteOutput(output, result.output) ? 0 : 1;
}
