#pragma once
// The few things the core needs from the platform, as small interfaces. The desktop program
// implements them with widgets and Qt Multimedia, the console by printing, tests with recorders.

#include <string>

namespace xolvan {

// Message boxes, questions and the busy cursor.
class Gebruiker {
 public:
  virtual ~Gebruiker() = default;
  virtual void ShowError(const std::string& title, const std::string& text) = 0;
  virtual void ShowWarning(const std::string& title, const std::string& text) = 0;
  virtual void ShowInfo(const std::string& title, const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
  // A question answered without asking (a replay gives the answer it recorded); a shell that
  // shows every question shows this one too.
  virtual void ShowAnswered(const std::string&, const std::string&, bool) {}
  virtual void SetBusy(bool busy) = 0;
};

// The built-in wave sounds ("snd_tele", "snd_aank"). A handle of 0 is no sound.
using SoundHandle = int;
inline constexpr SoundHandle kNoSound = 0;

class SoundPort {
 public:
  virtual ~SoundPort() = default;
  virtual SoundHandle LoadSound(const std::string& resourceName) = 0;
  // With kNoSound: stops what is playing. Otherwise plays without waiting, replacing what plays.
  virtual void PlaySound(SoundHandle sound, bool loop) = 0;
};

// Headless stand-ins.
class SilentSound : public SoundPort {
 public:
  SoundHandle LoadSound(const std::string&) override { return kNoSound; }
  void PlaySound(SoundHandle, bool) override {}
};

}  // namespace xolvan
