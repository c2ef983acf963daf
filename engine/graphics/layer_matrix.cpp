/*
 * Builds one matrix that scales and then turns about a chosen point, by moving that point to the
 * origin and back.
 */
#include "engine/graphics/layer_matrix.h"

using namespace platform;

namespace Kestrune::GRAPHICS {

D3DXMATRIX PivotMatrix(double cx, double cy, double scaleX, double scaleY, double turns) {
  const float x = static_cast<float>(cx), y = static_cast<float>(cy);
  D3DXMATRIX m, step;
  D3DXMatrixTranslation(&m, -x, -y, 0.0f);
  D3DXMatrixScaling(&step, static_cast<float>(scaleX), static_cast<float>(scaleY), 0.0f);
  D3DXMatrixMultiply(&m, &m, &step);
  // Turns become radians: 0.25 gives about 1.5708, a quarter turn.
  D3DXMatrixRotationZ(&step, static_cast<float>(turns * 6.2831855f));
  D3DXMatrixMultiply(&m, &m, &step);
  D3DXMatrixTranslation(&step, x, y, 0.0f);
  D3DXMatrixMultiply(&m, &m, &step);
  return m;
}

}  // namespace Kestrune::GRAPHICS
