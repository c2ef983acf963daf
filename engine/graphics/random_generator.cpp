/*
 * Returns one function-local static by reference, so each draw advances the shared state.
 */
#include "engine/graphics/random_generator.h"

namespace Kestrune::GRAPHICS {

RandomGenerator& ProgramRandom() {
  static RandomGenerator generator;
  return generator;
}

double RandomSpread() { return ProgramRandom().Spread(); }

}  // namespace Kestrune::GRAPHICS
