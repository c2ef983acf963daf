#pragma once
// The sixteen motions every screen relies on, created first so they have
// the ids 0 to 15; scripts and saved games also name them.
#include "engine/graphics/motion_list.h"

namespace Kestrune::GRAPHICS {

enum SystemMotionId : int {
  kSysResetParam = 0,
  kSysFadein500ms,
  kSysFadeout500ms,
  kSysTimeWait3000ms,
  kSysShow0ms,
  kSysHide0ms,
  kSysFadein250ms,
  kSysFadeout250ms,
  kSysSndPlay,
  kSysSndLoopPlay,
  kSysSndStop,
  kSysSndPlay250ms,
  kSysSndLoopPlay250ms,
  kSysSndStop250ms,
  kSysSndPlay2,
  kSysShowTerop,
  kSystemMotionCount,
};

// Creates the sixteen motions in the list, in id order; call it on the
// empty list at boot.
void CreateSystemMotions(MotionList& list);

}  // namespace Kestrune::GRAPHICS
