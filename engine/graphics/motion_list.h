#pragma once
// Motions: named lists of keys {step, parameter, value} that movers play,
// all held by one list for the whole run and addressed by id = position.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/gdi_font.h"

namespace Kestrune::GRAPHICS {

struct MotionKey {
  std::int32_t step;
  std::int32_t parameter;  // keyword index (motion_keywords.h)
  double value;
};

// The key list of one motion. Keys stay in the order added, unsorted and
// unmerged. The key cursor lives here, not in the mover, so two movers
// sharing a motion must not iterate it at the same time.
class CDXMOTIONMANAGER {
 public:
  CDXMOTIONMANAGER();

  virtual int ClearState();
  virtual void ClearFlag();

  // Null, and nothing added, for a negative parameter (an unknown keyword).
  CDXMOTIONMANAGER* AddKey(int step, int parameter, double value);
  // The keys of one step in key order: FirstKey, then NextKey until null.
  const MotionKey* FirstKey(int step);
  const MotionKey* NextKey();
  // The lowest step from `from` on that holds a key; false when none does.
  bool NextKeyedStep(std::int32_t from, std::int32_t* keyed) const;

  std::int32_t iterator;
  std::int32_t iteratedStep;
  // Steps between the starts of a text layer's characters.
  std::int32_t charDelay;
  // The font a text layer paints this motion's characters with; null = the
  // default font.
  platform::FontHandle font;
  std::uint8_t flag;
  std::vector<MotionKey> keys;
};

struct NamedMotion {
  std::int32_t id = -1;
  std::string name;
  CDXMOTIONMANAGER manager;
};

class MotionList {
 public:
  MotionList() = default;
  MotionList(const MotionList&) = delete;
  MotionList& operator=(const MotionList&) = delete;

  // Appends a new empty motion with the next id, even when the name is taken.
  NamedMotion* CreateMotion(const char* name);
  // Id of the first motion of that name (exact bytes), or -1.
  int FindMotion(const char* name) const;
  // The motion with that id, or null outside the list.
  NamedMotion* Motion(int id) const;

  std::int32_t nextId = 0;
  std::vector<std::unique_ptr<NamedMotion>> motions;
};

}  // namespace Kestrune::GRAPHICS
