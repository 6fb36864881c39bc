#pragma once
// The finite-size scaling picture: c_max against ln L beside the exact torus's peaks,
// chi_max against L on logarithmic axes with the fitted power law beside the exact
// exponent 7/4, and where the Binder cumulants of successive sizes cross against T_c.
#include "report/finite_size.h"
#include "report/scene.h"

namespace ferokin::report {

Scene buildScalingScene(const FiniteSizeScaling& scaling);

} // namespace ferokin::report
