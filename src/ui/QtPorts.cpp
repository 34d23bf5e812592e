#include "ui/QtPorts.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>

namespace xolvan {

QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) {
  return text.toUtf8().toStdString();
}

namespace {

// Message texts use CR LF as their line break; Qt wants a plain LF.
QString BoxText(const std::string& text) {
  QString result = ToQt(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return result;
}

}  // namespace

NormalCursor::NormalCursor() : overridden_(QApplication::overrideCursor() != nullptr) {
  if (overridden_) QApplication::setOverrideCursor(Qt::ArrowCursor);
}

NormalCursor::~NormalCursor() {
  if (overridden_) QApplication::restoreOverrideCursor();
}

void QtGebruiker::ShowError(const std::string& title, const std::string& text) {
  const NormalCursor pointer;
  QMessageBox::critical(parent_, ToQt(title), BoxText(text));
}

void QtGebruiker::ShowWarning(const std::string& title, const std::string& text) {
  const NormalCursor pointer;
  QMessageBox::warning(parent_, ToQt(title), BoxText(text));
}

void QtGebruiker::ShowInfo(const std::string& title, const std::string& text) {
  const NormalCursor pointer;
  QMessageBox::information(parent_, ToQt(title), BoxText(text));
}

bool QtGebruiker::AskYesNo(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, ToQt(title), BoxText(text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Nee"));
  const NormalCursor pointer;
  return box.exec() == QMessageBox::Yes;
}

void QtGebruiker::SetBusy(bool busy) {
  if (busy) {
    if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_ > 0 && --busy_ == 0) {
    QApplication::restoreOverrideCursor();
  }
}

QtSound::QtSound() = default;

QtSound::~QtSound() {
  // Qt Multimedia 6.4 deadlocks at exit when a sample is still being decoded in its loader
  // thread, so the decoding may finish first (it takes milliseconds).
  QDeadlineTimer deadline(2000);
  auto loading = [this] {
    return std::any_of(effects_.begin(), effects_.end(), [](const auto& effect) {
      return effect->status() == QSoundEffect::Loading;
    });
  };
  while (loading() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  }
}

SoundHandle QtSound::LoadSound(const std::string& resourceName) {
  const QString path = QStringLiteral(":/") + ToQt(resourceName) + QStringLiteral(".wav");
  if (!QFile::exists(path)) return kNoSound;
  auto effect = std::make_unique<QSoundEffect>();
  effect->setSource(QUrl(QStringLiteral("qrc") + path));
  effects_.push_back(std::move(effect));
  return static_cast<SoundHandle>(effects_.size());
}

void QtSound::PlaySound(SoundHandle sound, bool loop) {
  if (playing_ != kNoSound) effects_[static_cast<std::size_t>(playing_ - 1)]->stop();
  playing_ = kNoSound;
  if (sound <= kNoSound || static_cast<std::size_t>(sound) > effects_.size()) return;
  QSoundEffect& effect = *effects_[static_cast<std::size_t>(sound - 1)];
  effect.setLoopCount(loop ? QSoundEffect::Infinite : 1);
  effect.play();
  playing_ = sound;
}

bool QtEventPump::ProcessOneEvent() {
  // A reply normally arrives inside the send and has posted its wake-up already: then only the
  // pending events run. Otherwise wait for the next event, as a waiting command should.
  const auto flags = woken_ ? QEventLoop::AllEvents : QEventLoop::WaitForMoreEvents;
  woken_ = false;
  QCoreApplication::processEvents(flags);
  return true;
}

void QtEventPump::PostWakeUp() {
  woken_ = true;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    dispatcher->wakeUp();
  }
}

}  // namespace xolvan
