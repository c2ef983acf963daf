#pragma once
// The animation core: 108 parameter doubles (position, size, source offset,
// rotation in turns, colour 0..1, each with bounds, velocity, velocity
// bounds, acceleration and random ranges) and a volume group, moved frame
// by frame under a motion. Layers and text-layer characters are movers.
//
// Step-time mode applies a step's keys, lets the values move until every
// group has settled (stopped or reached a bound), then takes the next step;
// steps without keys pass at one per frame, so steps count frames. In
// real-time mode the step advances every frame and only colours and volume
// are bounded. `skip` and `runToEnd` apply every remaining step at once.
#include <cstdint>

#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/motion_list.h"
#include "engine/system/cstopwatch.h"

namespace Kestrune::GRAPHICS {

inline constexpr int kMoverGroupCount = 25;

class CDXMOVER {
 public:
  CDXMOVER();

  virtual void DetachMotion();
  // Back to the constructed state: all zero but W = H = R = G = B = VOL = 1
  // and finished; invisible (A = 0). The motion stays attached.
  virtual void ResetParameters();
  // Attaches the motion (not owned) and starts it at step 0 in step-time
  // mode with the default bounds; values, ranges, skip and run-to-end stay.
  virtual int SetMotion(CDXMOTIONMANAGER* motion);
  virtual void RestartClock();
  // Resets the parameters (keeping skip) and starts the attached motion over.
  virtual int Restart();
  // One frame of the motion.
  virtual void Update();
  virtual bool IsFinished() const;

  SYSTEM::CSTOPWATCH clock;  // measures WAIT times
  CDXMOTIONMANAGER* motion;
  // One flag per moving group: X Y Z VX VY VZ W H VW VH SX SY VSX VSY T VT
  // A R G B VA VR VG VB VOL.
  std::uint8_t settled[kMoverGroupCount];
  std::uint8_t allSettled;
  std::int32_t step;
  double params[kMoverParameterCount];  // indexed by MP::X ... MP::RVB
  double VOL, VOLMIN, VOLMAX, VVOL;
  double wait;       // seconds before the next step; <= 0 none
  double waitRange;  // random range added to WAIT times
  std::int32_t indexValue;
  std::int32_t alignX, alignY;  // drawing anchor: 0 left/top, 1 centre, 2 right/bottom
  std::uint8_t finished;
  std::uint8_t skip;
  std::uint8_t realTime;
  std::uint8_t stepTime;
  std::int32_t hitWidth, hitHeight;  // kept for the interface screens
  std::int32_t runToEnd;

 private:
  void StartMotion();
  void RunRemainingSteps();
  void IntegrateStepTime();
  void IntegrateRealTime();
};

}  // namespace Kestrune::GRAPHICS
