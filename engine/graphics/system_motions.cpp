/*
 * Fills a motion list with fixed key scripts for resetting, fading, waiting, showing and sound.
 * Each motion is created, found again by name and given its keys in written order, which is the
 * order a step's keys are read back in. Each motion except the reset one closes with an END key on
 * its last step. The order of the calls decides the ids, so a new motion goes after the existing
 * ones, with the id enum changed to match.
 */
#include "engine/graphics/system_motions.h"

#include <initializer_list>

#include "engine/graphics/motion_keywords.h"

namespace Kestrune::GRAPHICS {
namespace {

using namespace MP;

CDXMOTIONMANAGER& Create(MotionList& list, const char* name) {
  list.CreateMotion(name);
  // The name must be new to the list: the lookup returns the first match, so a repeated name would
  // send the keys to the older motion and leave the new one empty.
  return list.Motion(list.FindMotion(name))->manager;
}

void Define(MotionList& list, const char* name, std::initializer_list<MotionKey> keys) {
  CDXMOTIONMANAGER& manager = Create(list, name);
  for (const MotionKey& key : keys) manager.AddKey(key.step, key.parameter, key.value);
}

// Everything "sysResetParam" zeroes, in its key order.
constexpr int kResetParameters[] = {
    X,  Y,  Z,  VX, VY, VZ, AX, AY, AZ, RX, RY, RZ, RVX, RVY, RVZ, W,   H,   VW,     VH,
    AW, AH, RW, RH, RVW, RVH, T, VT, AT, RT, RVT, A, R,   G,   B,   VA,  VR,  VG,     VB,
    AA, AR, AG, AB, RA, RR, RG, RB, RVA, RVR, RVG, RVB, INDEX, ALIGNX, ALIGNY};

}  // namespace

void CreateSystemMotions(MotionList& list) {
  CDXMOTIONMANAGER& reset = Create(list, "sysResetParam");
  // REALTIME comes first, then a zero for each listed parameter, all on step 0. The MIN and MAX
  // limits, the SX and SY group and the volume settings are not in the list, so this motion sets
  // none of them.
  reset.AddKey(0, REALTIME, 1);
  for (int parameter : kResetParameters) reset.AddKey(0, parameter, 0);
  Define(list, "sysFadein_500ms",
         {{0, STEPTIME, 1}, {0, A, 0}, {0, AMAX, 1}, {0, AMIN, 0}, {0, VA, 0}, {10, VA, 0.004}, {20, END, 1}});
  Define(list, "sysFadeout_500ms",
         {{0, STEPTIME, 1}, {0, A, 1}, {0, AMAX, 1}, {0, AMIN, 0}, {0, VA, 0}, {10, VA, -0.004}, {20, END, 1}});
  Define(list, "sysTimeWait_3000ms", {{0, STEPTIME, 1}, {0, WAIT, 3}, {10, A, 1}, {20, END, 1}});
  Define(list, "sysShow_0ms", {{0, STEPTIME, 1}, {0, A, 1}, {0, VA, 0}, {10, END, 1}});
  Define(list, "sysHide_0ms", {{0, STEPTIME, 1}, {0, A, 0}, {0, VA, 0}, {10, END, 1}});
  Define(list, "sysFadein_250ms",
         {{0, STEPTIME, 1}, {0, A, 0}, {0, AMAX, 1}, {0, AMIN, 0}, {0, VA, 0}, {10, VA, 0.125}, {20, END, 1}});
  Define(list, "sysFadeout_250ms",
         {{0, STEPTIME, 1}, {0, A, 1}, {0, AMAX, 1}, {0, AMIN, 0}, {0, VA, -0.125}, {10, END, 1}});
  Define(list, "sysSndPlay",
         {{0, REALTIME, 1}, {0, X, 0}, {0, Y, 0}, {0, Z, 1}, {0, VOL, 1}, {0, PLAY, 1}, {10, END, 1}});
  Define(list, "sysSndLoopPlay",
         {{0, REALTIME, 1}, {0, X, 0}, {0, Y, 0}, {0, Z, 1}, {0, VOL, 1}, {0, PLAY, -1}, {10, END, 1}});
  Define(list, "sysSndStop",
         {{0, REALTIME, 1}, {0, X, 0}, {0, Y, 0}, {0, Z, 1}, {0, VOL, 0}, {0, STOP, 1}, {10, END, 1}});
  Define(list, "sysSndPlay_250ms",
         {{0, VVOL, 0}, {0, VOLMAX, 1}, {0, VOLMIN, 0}, {0, X, 0}, {0, Y, 0}, {0, Z, 1}, {0, VOL, 0}, {0, PLAY, 1},
          {10, VVOL, 0.008}, {20, END, 1}});
  Define(list, "sysSndLoopPlay_250ms",
         {{0, STEPTIME, 1}, {0, VVOL, 0}, {0, VOLMAX, 1}, {0, VOLMIN, 0}, {0, X, 0}, {0, Y, 0}, {0, Z, 1},
          {0, VOL, 0}, {0, PLAY, -1}, {10, VVOL, 0.008}, {20, END, 1}});
  // STOP waits for step 15, behind the step that turns VVOL negative.
  Define(list, "sysSndStop_250ms",
         {{0, STEPTIME, 1}, {0, VVOL, 0}, {0, VOLMAX, 1}, {0, VOLMIN, 0}, {0, X, 0}, {0, Y, 0}, {0, Z, 1},
          {0, VOL, 1}, {10, VVOL, -0.008}, {15, STOP, 1}, {20, END, 1}});
  // STOP on step 0 and PLAY on step 5 keep the two commands in separate steps, in that order.
  Define(list, "sysSndPlay2",
         {{0, REALTIME, 1}, {0, X, 0}, {0, Y, 0}, {0, Z, 1}, {0, VOL, 1}, {0, STOP, 1}, {5, PLAY, 1}, {10, END, 1}});
  Define(list, "sysShowTerop",
         {{0, STEPTIME, 1}, {0, ALIGNX, 1}, {0, ALIGNY, 1}, {0, WMAX, 1},  {0, HMAX, 1},  {0, AMAX, 1}, {0, AMIN, 0},
          {0, X, 72},       {0, Y, 54},      {0, W, 0},       {0, H, 0},     {0, A, 1},     {0, R, 1},    {0, G, 1},
          {0, B, 1},        {0, VX, 0},      {0, VY, 0},      {0, VW, 0.25}, {0, VH, 0.25}, {0, VA, 0},   {10, W, 1},
          {10, H, 1},       {10, A, 1},      {20, END, 0}});
}

}  // namespace Kestrune::GRAPHICS
