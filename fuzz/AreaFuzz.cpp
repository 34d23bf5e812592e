/*
 * Compiles a text source and, when it is accepted, converts the compiled bytes back to text,
 * compiles that text again and demands identical bytes, then runs the checker over the compiled
 * file. A refused source must carry at least one non-empty message, and every broken expectation
 * ends in Fail.
 */
#include "AreaFuzz.h"

#include "AreaTools.h"
#include "FuzzHost.h"

namespace xolvan::fuzz {

namespace {

void CheckDiagnostics(const area::Diagnostics& messages) {
  for (const area::Diagnostic& message : messages) CheckMessage(message.message);
}

}  // namespace

void CheckAreaSource(const std::string& name, const std::vector<std::uint8_t>& text) {
  const area::ToolResult compiled = area::Compile({name, text}, false, nullptr, "");
  if (!compiled.ok) {
    // Fail never returns, so an empty message list never reaches the loop below.
    if (compiled.messages.empty()) Fail("a refused source without a message");
    CheckDiagnostics(compiled.messages);
    return;
  }
  const area::ToolResult decompiled = area::Decompile({"fuzz.bin", compiled.output});
  if (!decompiled.ok) Fail("a compiled file does not decompile: " + decompiled.messages[0].Text());
  const area::ToolResult again = area::Compile({"fuzz.txt", decompiled.output}, false, nullptr, "");
  if (!again.ok) Fail("a decompiled text does not compile: " + again.messages[0].Text());
  if (again.output != compiled.output) Fail("a decompiled text compiles to other bytes");
  CheckDiagnostics(area::Check({"fuzz.bin", compiled.output}, nullptr, ""));
}

}  // namespace xolvan::fuzz
