/*
 * Turns a motion key into a change of the mover. A table built at compile time maps the keyword
 * index to an effect, and ApplyMotionKey switches on that effect. Random ranges are read from the
 * mover at the moment a key is applied, so the order of keys matters: a range set later does not
 * touch a value already stored.
 */
#include "engine/graphics/key_effects.h"

#include <array>
#include <cstdint>

#include "engine/graphics/cdxmover.h"
#include "engine/graphics/random_generator.h"

namespace Kestrune::GRAPHICS {
namespace {

enum class Effect : std::uint8_t {
  Store,     // params[i] = v
  Jitter,    // params[i] = v + spread * params[range]
  Velocity,  // VA: stored, or 0 in the run-to-end manner
  Index, AlignX, AlignY,
  Vol, VolMin, VolMax, VVol,
  Time, End, Skip, RealTime, StepTime, Wait, RWait,
  None,
};

// The range is the params index of a random range and is read only for Jitter; other effects leave
// it at 0.
struct KeyEffect {
  Effect effect;
  std::int8_t range;
};

constexpr std::array<KeyEffect, kMotionParameterCount> BuildEffects() {
  using namespace MP;
  std::array<KeyEffect, kMotionParameterCount> table{};
  // Broad defaults come first and later assignments overwrite them, so their order matters. Ranges
  // such as RX keep Store, which is how keys set them.
  for (int i = 0; i < kMoverParameterCount; ++i) table[i] = {Effect::Store, 0};
  const int jittered[][2] = {{X, RX},   {Y, RY},   {Z, RZ},   {VX, RVX},   {VY, RVY},   {VZ, RVZ},
                             {W, RW},   {H, RH},   {VW, RVW}, {VH, RVH},   {SX, RSX},   {SY, RSY},
                             {VSX, RVSX}, {VSY, RVSY}, {T, RT}, {VT, RVT}};
  for (const auto& [value, range] : jittered) table[value] = {Effect::Jitter, static_cast<std::int8_t>(range)};
  // Accelerations and ranges no key may set: they stay 0.
  const int inert[] = {AW, AH, ASX, ASY, RSX, RSY, RVSX, RVSY, AT};
  for (int i : inert) table[i] = {Effect::None, 0};
  // Relies on the MP constants from AA to RVB being consecutive.
  for (int i = AA; i <= RVB; ++i) table[i] = {Effect::None, 0};
  table[VA] = {Effect::Velocity, 0};
  table[INDEX] = {Effect::Index, 0};
  table[ALIGNX] = {Effect::AlignX, 0};
  table[ALIGNY] = {Effect::AlignY, 0};
  table[PLAY] = table[PLAY2] = table[STOP] = {Effect::None, 0};
  table[MP::VOL] = {Effect::Vol, 0};
  table[MP::VOLMIN] = {Effect::VolMin, 0};
  table[MP::VOLMAX] = {Effect::VolMax, 0};
  table[MP::VVOL] = {Effect::VVol, 0};
  table[TIME] = {Effect::Time, 0};
  table[END] = {Effect::End, 0};
  table[SKIP] = {Effect::Skip, 0};
  table[REALTIME] = {Effect::RealTime, 0};
  table[STEPTIME] = {Effect::StepTime, 0};
  table[WAIT] = {Effect::Wait, 0};
  table[RWAIT] = {Effect::RWait, 0};
  table[NONE] = {Effect::None, 0};
  return table;
}

constexpr std::array<KeyEffect, kMotionParameterCount> kEffects = BuildEffects();

// Toward zero; a value no 32-bit int holds (or NaN) gives INT32_MIN, as the
// processor's own conversion does.
std::int32_t Truncate(double v) {
  // The negated test also catches NaN, which fails both comparisons. The lower bound lets
  // -2147483648.5 through, since it truncates to a valid -2147483648.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace

void ApplyMotionKey(CDXMOVER& mover, const MotionKey& key, KeyManner manner) {
  // Also keeps the index inside kEffects.
  if (key.parameter < 0 || key.parameter >= MP::NONE) return;
  const KeyEffect& e = kEffects[static_cast<std::size_t>(key.parameter)];
  const double v = key.value;
  switch (e.effect) {
    case Effect::Store: mover.params[key.parameter] = v; break;
    // An X key of 100 with RX at 10 gives 100 + spread x 10; with the range at 0 the value is
    // exact.
    case Effect::Jitter: mover.params[key.parameter] = v + RandomSpread() * mover.params[e.range]; break;
    case Effect::Velocity: mover.params[key.parameter] = manner == KeyManner::Normal ? v : 0.0; break;
    case Effect::Index: mover.indexValue = Truncate(v); break;
    case Effect::AlignX: mover.alignX = Truncate(v); break;
    case Effect::AlignY: mover.alignY = Truncate(v); break;
    case Effect::Vol: mover.VOL = v; break;
    case Effect::VolMin: mover.VOLMIN = v; break;
    case Effect::VolMax: mover.VOLMAX = v; break;
    case Effect::VVol: mover.VVOL = v; break;
    // The step advance that ends this step makes v the next step (wrapping
    // like the rest of the step arithmetic).
    case Effect::Time: mover.step = static_cast<std::int32_t>(static_cast<std::uint32_t>(Truncate(v)) - 1u); break;
    case Effect::End:
      // Ending also puts the mover back in step-time mode. Keys set the two mode flags together,
      // as opposites.
      mover.finished = 1;
      mover.realTime = 0;
      mover.stepTime = 1;
      break;
    case Effect::Skip: mover.skip = 1; break;
    case Effect::RealTime:
      mover.realTime = 1;
      mover.stepTime = 0;
      break;
    case Effect::StepTime:
      mover.stepTime = 1;
      mover.realTime = 0;
      break;
    case Effect::Wait:
      // WAIT 2 with a range of 0.5 gives 2 + spread x 0.5 seconds, so an RWAIT key has to come
      // first to count.
      mover.wait = v + RandomSpread() * mover.waitRange;
      mover.clock.Lap();
      break;
    case Effect::RWait:
      mover.waitRange = v;
      // A wait already stored keeps its length.
      mover.clock.Lap();
      break;
    case Effect::None: break;
  }
}

}  // namespace Kestrune::GRAPHICS
