#pragma once
// A host for the sample's tests: a view that shows nothing and keeps the plain messages.

#include <string>
#include <vector>

#include "base/Ports.h"
#include "host/HeadlessPorts.h"
#include "host/TxolvanMain.h"

namespace xolvan::test {

class QuietView : public HeadlessView {
 public:
  std::vector<std::string> plain;
  void ShowPlainMessage(const std::string& title, const std::string& text) override {
    plain.push_back(title + ": " + text);
  }
};

}  // namespace xolvan::test
