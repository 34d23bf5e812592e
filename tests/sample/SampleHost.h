#pragma once
// A host for the sample's tests: a view that shows nothing and keeps the plain messages.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "host/HeadlessPorts.h"
#include "host/HostCommands.h"
#include "host/TxolvanMain.h"
#include "support/HostProbe.h"
#include "support/TestSupport.h"

namespace xolvan::test {

class QuietView : public HeadlessView {
 public:
  std::vector<std::string> plain;
  void ShowPlainMessage(const std::string& title, const std::string& text) override {
    plain.push_back(title + ": " + text);
  }
};

// A host of the sample with nobody at the windows.
struct QuietHost {
  // What a saved game of the current state holds.
  std::vector<std::uint8_t> SavedBytes() {
    TempDir tmp;
    EXPECT_TRUE(SaveGame(host, tmp.File("spel.xvo")));
    return ReadAllBytes(tmp.File("spel.xvo"));
  }

  RecordingGebruiker gebruiker;
  QuietView view;
  StoppedClock klok;
  SilentSound geluid;
  TxolvanMain host{HostPorts{gebruiker, view, klok, geluid}};
};

}  // namespace xolvan::test
