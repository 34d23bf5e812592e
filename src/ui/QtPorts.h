#pragma once
// The host's ports in Qt: message boxes and the busy cursor, the built-in sounds, and the event
// pump that lets the user interface breathe while a client command waits for its reply.

#include <QString>
#include <memory>
#include <vector>

#include "base/Ports.h"
#include "client/comm/TvSendMsg.h"

class QSoundEffect;
class QWidget;

namespace xolvan {

class QtGebruiker : public Gebruiker {
 public:
  explicit QtGebruiker(QWidget* parent) : parent_(parent) {}
  void ShowError(const std::string& title, const std::string& text) override;
  void ShowWarning(const std::string& title, const std::string& text) override;
  void ShowInfo(const std::string& title, const std::string& text) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  void SetBusy(bool busy) override;

 private:
  QWidget* parent_;
  int busy_ = 0;
};

// While it lives the normal pointer shows, even when the box or question it guards interrupts
// work that shows the busy cursor; the busy cursor returns with it.
class NormalCursor {
 public:
  NormalCursor();
  ~NormalCursor();
  NormalCursor(const NormalCursor&) = delete;
  NormalCursor& operator=(const NormalCursor&) = delete;

 private:
  bool overridden_;
};

// Plays the wave resources of the program. Without a sound device Qt Multimedia only warns, so
// the program stays silent and goes on.
class QtSound : public SoundPort {
 public:
  QtSound();
  ~QtSound() override;
  SoundHandle LoadSound(const std::string& resourceName) override;
  void PlaySound(SoundHandle sound, bool loop) override;

 private:
  std::vector<std::unique_ptr<QSoundEffect>> effects_;  // handle h is effects_[h - 1]
  SoundHandle playing_ = kNoSound;
};

class QtEventPump : public EventPump {
 public:
  bool ProcessOneEvent() override;
  void PostWakeUp() override;

 private:
  bool woken_ = false;
};

// Text between the core (UTF-8) and Qt.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

}  // namespace xolvan
