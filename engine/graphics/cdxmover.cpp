#include "engine/graphics/cdxmover.h"

#include <algorithm>
#include <cstdint>

#include "engine/graphics/key_effects.h"

namespace Kestrune::GRAPHICS {
namespace {

// Steps wrap instead of overflowing: a TIME key may set any 32-bit step.
std::int32_t NextStep(std::int32_t step) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(step) + 1u);
}

// A step-time group: a value, the rate that moves it and its bounds.
struct Group {
  int value, rate, lower, upper;
};

constexpr Group kGroups[kMoverGroupCount - 1] = {
    {MP::X, MP::VX, MP::XMIN, MP::XMAX},         {MP::Y, MP::VY, MP::YMIN, MP::YMAX},
    {MP::Z, MP::VZ, MP::ZMIN, MP::ZMAX},         {MP::VX, MP::AX, MP::VXMIN, MP::VXMAX},
    {MP::VY, MP::AY, MP::VYMIN, MP::VYMAX},      {MP::VZ, MP::AZ, MP::VZMIN, MP::VZMAX},
    {MP::W, MP::VW, MP::WMIN, MP::WMAX},         {MP::H, MP::VH, MP::HMIN, MP::HMAX},
    {MP::VW, MP::AW, MP::VWMIN, MP::VWMAX},      {MP::VH, MP::AH, MP::VHMIN, MP::VHMAX},
    {MP::SX, MP::VSX, MP::SXMIN, MP::SXMAX},     {MP::SY, MP::VSY, MP::SYMIN, MP::SYMAX},
    {MP::VSX, MP::ASX, MP::VSXMIN, MP::VSXMAX},  {MP::VSY, MP::ASY, MP::VSYMIN, MP::VSYMAX},
    {MP::T, MP::VT, MP::TMIN, MP::TMAX},         {MP::VT, MP::AT, MP::VTMIN, MP::VTMAX},
    {MP::A, MP::VA, MP::AMIN, MP::AMAX},         {MP::R, MP::VR, MP::RMIN, MP::RMAX},
    {MP::G, MP::VG, MP::GMIN, MP::GMAX},         {MP::B, MP::VB, MP::BMIN, MP::BMAX},
    {MP::VA, MP::AA, MP::VAMIN, MP::VAMAX},      {MP::VR, MP::AR, MP::VRMIN, MP::VRMAX},
    {MP::VG, MP::AG, MP::VGMIN, MP::VGMAX},      {MP::VB, MP::AB, MP::VBMIN, MP::VBMAX},
};

// Moves one value by its rate and clamps it (upper bound first); returns
// its settled flag.
std::uint8_t Integrate(double& value, double rate, double lower, double upper) {
  std::uint8_t settled = 1;
  if (rate != 0.0) {
    value += rate;
    settled = 0;
  }
  if (value >= upper) {
    value = upper;
    settled = 1;
  } else if (value <= lower) {
    value = lower;
    settled = 1;
  }
  return settled;
}

struct DefaultBounds {
  int lower, upper;
  double low, high;
};

constexpr DefaultBounds kDefaultBounds[] = {
    {MP::XMIN, MP::XMAX, -1024, 1024},     {MP::YMIN, MP::YMAX, -1024, 1024},
    {MP::ZMIN, MP::ZMAX, -1024, 1024},     {MP::VXMIN, MP::VXMAX, -1024, 1024},
    {MP::VYMIN, MP::VYMAX, -1024, 1024},   {MP::VZMIN, MP::VZMAX, -1024, 1024},
    {MP::SXMIN, MP::SXMAX, -1024, 1024},   {MP::SYMIN, MP::SYMAX, -1024, 1024},
    {MP::VSXMIN, MP::VSXMAX, -1024, 1024}, {MP::VSYMIN, MP::VSYMAX, -1024, 1024},
    {MP::WMIN, MP::WMAX, -1, 2},           {MP::HMIN, MP::HMAX, -1, 2},
    {MP::VWMIN, MP::VWMAX, -1, 2},         {MP::VHMIN, MP::VHMAX, -1, 2},
    {MP::TMIN, MP::TMAX, -1, 1},           {MP::VTMIN, MP::VTMAX, -1, 1},
    {MP::AMIN, MP::AMAX, 0, 1},            {MP::RMIN, MP::RMAX, 0, 1},
    {MP::GMIN, MP::GMAX, 0, 1},            {MP::BMIN, MP::BMAX, 0, 1},
    {MP::VAMIN, MP::VAMAX, -1, 1},         {MP::VRMIN, MP::VRMAX, -1, 1},
    {MP::VGMIN, MP::VGMAX, -1, 1},         {MP::VBMIN, MP::VBMAX, -1, 1},
};

double Clamp01(double v) {
  if (v > 1.0) return 1.0;
  if (v < 0.0) return 0.0;
  return v;
}

}  // namespace

CDXMOVER::CDXMOVER() : motion(nullptr) {
  CDXMOVER::ResetParameters();
  CDXMOVER::RestartClock();
}

void CDXMOVER::DetachMotion() { motion = nullptr; }

void CDXMOVER::ResetParameters() {
  std::fill(std::begin(settled), std::end(settled), 0);
  allSettled = 0;
  step = 0;
  std::fill(std::begin(params), std::end(params), 0.0);
  VOL = VOLMIN = VOLMAX = VVOL = 0.0;
  wait = waitRange = 0.0;
  indexValue = alignX = alignY = 0;
  finished = skip = realTime = stepTime = 0;
  hitWidth = hitHeight = 0;
  runToEnd = 0;
  params[MP::W] = params[MP::H] = params[MP::R] = params[MP::G] = params[MP::B] = 1.0;
  VOL = 1.0;
  finished = 1;
}

void CDXMOVER::StartMotion() {
  wait = 0.0;
  step = 0;
  stepTime = 1;
  realTime = 0;
  finished = 0;
  allSettled = 1;
  std::fill(std::begin(settled), std::end(settled), 0);
  for (const DefaultBounds& b : kDefaultBounds) {
    params[b.lower] = b.low;
    params[b.upper] = b.high;
  }
  VOLMIN = -1.0;
  VOLMAX = 1.0;
}

int CDXMOVER::SetMotion(CDXMOTIONMANAGER* newMotion) {
  motion = newMotion;
  StartMotion();
  return 0;
}

void CDXMOVER::RestartClock() {
  clock.Start();
  clock.Resume();
}

int CDXMOVER::Restart() {
  const std::uint8_t keptSkip = skip ? 1 : 0;
  ResetParameters();
  wait = 0.0;
  skip = keptSkip;
  StartMotion();
  return 0;
}

bool CDXMOVER::IsFinished() const { return finished != 0; }

void CDXMOVER::Update() {
  if (wait > 0.0 && (skip || clock.SinceLap() >= wait)) {
    wait = 0.0;
    clock.Lap();
    step = NextStep(step);
  }

  if (runToEnd || skip) {
    RunRemainingSteps();
  } else if (motion && wait <= 0.0 && allSettled == 1) {
    for (const MotionKey* key = motion->FirstKey(step); key; key = motion->NextKey()) {
      ApplyMotionKey(*this, *key, KeyManner::Normal);
    }
  }

  if (stepTime) {
    IntegrateStepTime();
  } else {
    IntegrateRealTime();
  }
}

// Applies step after step until END. Steps without keys change nothing
// here, so the pass goes from one keyed step to the next. A motion that
// never reaches END stops after its highest keyed step (or, looping back
// through TIME keys, after as many steps as it has keys), unfinished on the
// step reached; a pass always advances at least one step.
void CDXMOVER::RunRemainingSteps() {
  if (finished) return;
  if (!motion) {
    step = NextStep(step);
    return;
  }
  bool applied = false;
  for (std::size_t budget = motion->keys.size() + 1; budget > 0; --budget) {
    std::int32_t keyed = 0;
    if (!motion->NextKeyedStep(step, &keyed)) break;
    step = keyed;
    for (const MotionKey* key = motion->FirstKey(step); key; key = motion->NextKey()) {
      ApplyMotionKey(*this, *key, KeyManner::RunToEnd);
    }
    step = NextStep(step);
    applied = true;
    if (finished) return;
  }
  if (!applied) step = NextStep(step);
}

void CDXMOVER::IntegrateStepTime() {
  // Flags gather in a local array: stores into the member bytes could alias
  // the parameters and force every value to be reloaded.
  std::uint8_t flags[kMoverGroupCount];
#pragma GCC unroll 24
  for (int g = 0; g < kMoverGroupCount - 1; ++g) {
    const Group& group = kGroups[g];
    flags[g] = Integrate(params[group.value], params[group.rate], params[group.lower], params[group.upper]);
  }
  flags[kMoverGroupCount - 1] = Integrate(VOL, VVOL, VOLMIN, VOLMAX);
  std::uint8_t all = 1;
  for (int g = 0; g < kMoverGroupCount; ++g) {
    settled[g] = flags[g];
    all &= flags[g];
  }
  allSettled = all;

  if ((allSettled == 1 && wait <= 0.0) || skip) step = NextStep(step);
}

void CDXMOVER::IntegrateRealTime() {
  double* p = params;
  p[MP::X] += p[MP::VX];
  p[MP::Y] += p[MP::VY];
  p[MP::Z] += p[MP::VZ];
  p[MP::VX] += p[MP::AX];
  p[MP::VY] += p[MP::AY];
  p[MP::VZ] += p[MP::AZ];
  p[MP::W] += p[MP::VW];
  p[MP::H] += p[MP::VH];
  p[MP::VW] += p[MP::AW];
  p[MP::VH] += p[MP::AH];
  p[MP::SX] += p[MP::VSX];
  p[MP::SY] += p[MP::VSY];
  p[MP::VSX] += p[MP::ASX];
  p[MP::VSY] += p[MP::ASY];
  p[MP::T] += p[MP::VT];
  p[MP::VT] += p[MP::AT];
  // Colours stay in 0..1, and so do their velocities: a negative colour
  // velocity acts for one frame.
  const int colours[4][3] = {{MP::A, MP::VA, MP::AA}, {MP::R, MP::VR, MP::AR},
                             {MP::G, MP::VG, MP::AG}, {MP::B, MP::VB, MP::AB}};
  for (const auto& [value, velocity, acceleration] : colours) p[value] = Clamp01(p[value] + p[velocity]);
  for (const auto& [value, velocity, acceleration] : colours) p[velocity] = Clamp01(p[velocity] + p[acceleration]);
  VOL = Clamp01(VOL + VVOL);
  if (wait <= 0.0) step = NextStep(step);
}

}  // namespace Kestrune::GRAPHICS
