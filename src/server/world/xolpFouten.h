#pragma once
// Run-time errors of the railway world. EFysiekeError means the simulated world can no longer be
// trusted and stops the step timer; EFysiekeWarning is shown and the simulation goes on.

#include "base/Errors.h"

namespace xolvan {

class EFysiekeError : public EXolvanError {
 public:
  using EXolvanError::EXolvanError;
};

class EFysiekeWarning : public EXolvanError {
 public:
  using EXolvanError::EXolvanError;
};

}  // namespace xolvan
