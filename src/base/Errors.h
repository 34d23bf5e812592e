#pragma once
// The root of every run-time error class of Xolvan. Subsystems derive their named exceptions
// (EFysiekeError, EVCommandRefused, ...) from it, so the host can catch them all in one place.

#include <stdexcept>
#include <string>

namespace xolvan {

class EXolvanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A read or write of a stored file failed; carries a Dutch text that can be shown as it is.
class EInOutError : public EXolvanError {
 public:
  using EXolvanError::EXolvanError;
};

}  // namespace xolvan
