#pragma once

#include "geometry/geometry.h"

// The platform names the shared plain types as its own.
namespace platform {

using geometry::ColorF;
using geometry::Point;
using geometry::PointF;
using geometry::Rect;
using geometry::RectF;
using geometry::SizeF;

}  // namespace platform
