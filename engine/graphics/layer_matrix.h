#pragma once
// The scale-and-turn matrix layers and their characters are drawn through.
#include "platform/d3d/d3dx8.h"

namespace Kestrune::GRAPHICS {

// translation(-c) x scaling(scaleX, scaleY, 0) x rotation about Z by
// turns whole turns x translation(c), with row vectors.
platform::D3DXMATRIX PivotMatrix(double cx, double cy, double scaleX, double scaleY, double turns);

}  // namespace Kestrune::GRAPHICS
