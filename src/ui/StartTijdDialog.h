#pragma once
// The dialog "Starttijd" that asks at what time of the timetable a game begins, and the progress
// window of the unattended run up to it.

#include <memory>
#include <optional>
#include <string>

#include "base/xolpTijd.h"

class QProgressDialog;
class QWidget;

namespace xolvan {

class Gebruiker;

// The time typed in "Starttijd", from `start` to `stop` (default `start`); a time that cannot be
// read or lies outside gets the reason in an error box titled "Fout" and the dialog stays.
// Nothing on Cancel.
std::optional<ClockValue> AskStartTime(QWidget* parent, Gebruiker& gebruiker, ClockValue start,
                                       ClockValue stop);

// A window-modal progress bar without a cancel button, made when first shown; it goes with its
// owner.
class ProgressWindow {
 public:
  explicit ProgressWindow(QWidget* parent);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  void Show(const std::string& text, int percent);

 private:
  QWidget* parent_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace xolvan
