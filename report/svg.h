#pragma once
// A scene as an SVG document.
#include <string>

#include "report/scene.h"

namespace ferokin::report {

std::string renderSvg(const Scene& scene);

} // namespace ferokin::report
