#pragma once
// The program's one random generator: a 15-bit linear congruential
// sequence that starts from state 1 and is never reseeded, so every run and
// every platform repeats the same numbers.
#include <cstdint>

namespace Kestrune::GRAPHICS {

class RandomGenerator {
 public:
  // 0 to 32767.
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 32767u);
  }
  // Next() / 32767 - 0.5: in [-0.5, 0.5].
  double Spread() { return Next() / 32767.0 - 0.5; }

  std::uint32_t state = 1;
};

// The generator every random draw of the program comes from.
RandomGenerator& ProgramRandom();

// One draw of the program's generator as a jitter in [-0.5, 0.5].
double RandomSpread();

}  // namespace Kestrune::GRAPHICS
