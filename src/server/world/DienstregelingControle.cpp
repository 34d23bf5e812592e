#include "server/world/DienstregelingControle.h"

namespace xolvan {

std::vector<DienstregelingBevinding> DienstregelingControleren(const TpCore&) {
  return {};
}

}  // namespace xolvan
