#include "show/ground/landscape.hpp"

namespace show {

void BuildLandscape(float& hilly) { (void)hilly; }

}  // namespace show
