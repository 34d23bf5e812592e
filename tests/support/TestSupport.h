#pragma once
// Small helpers shared by the test suites: a scratch folder, a recording user port and byte
// builders for record streams.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Ports.h"
#include "base/xolvMisc.h"

namespace xolvan::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Creates, in `dir`, files named `stem` that are no regular file: a FIFO (an open would wait for a
// writer), a link to /dev/zero (a read would never end) and a folder. Returns their paths.
std::vector<std::string> MakeNonRegularFiles(const TempDir& dir, const std::string& stem);

// The most heap in use at once since Start, above what was in use then. Measured through the
// address sanitizer's allocation hooks; Available() is false in a build without it.
class HeapPeak {
 public:
  static bool Available();
  static void Start();
  static std::int64_t Bytes();
};

// Runs a block with the working directory changed, restoring it afterwards.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();

 private:
  std::filesystem::path previous_;
};

struct ShownMessage {
  std::string kind;  // "error", "warning", "info", "question"
  std::string title;
  std::string text;
};

class RecordingGebruiker : public Gebruiker {
 public:
  std::vector<ShownMessage> shown;
  bool answer = true;  // what AskYesNo replies

  void ShowError(const std::string& title, const std::string& text) override;
  void ShowWarning(const std::string& title, const std::string& text) override;
  void ShowInfo(const std::string& title, const std::string& text) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  void SetBusy(bool) override {}
};

std::vector<std::uint8_t> ReadAllBytes(const std::string& path);
void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace xolvan::test
