/*
 * Stores keys as given and reads them back with linear scans, either by step through a stored
 * cursor or as the lowest keyed step at or after a point. Motions are appended and not removed
 * here, so ids keep matching positions and lookup by id is a direct index.
 */
#include "engine/graphics/motion_list.h"


namespace Kestrune::GRAPHICS {

CDXMOTIONMANAGER::CDXMOTIONMANAGER() {
  ClearState();
  ClearFlag();
}

int CDXMOTIONMANAGER::ClearState() {
  iterator = 0;
  iteratedStep = 0;
  charDelay = 0;
  font = nullptr;
  return 0;
}

void CDXMOTIONMANAGER::ClearFlag() { flag = 0; }

CDXMOTIONMANAGER* CDXMOTIONMANAGER::AddKey(int step, int parameter, double value) {
  if (parameter < 0) return nullptr;
  keys.push_back({step, parameter, value});
  return this;
}

const MotionKey* CDXMOTIONMANAGER::FirstKey(int step) {
  iterator = 0;
  iteratedStep = step;
  return NextKey();
}

const MotionKey* CDXMOTIONMANAGER::NextKey() {
  const auto count = static_cast<std::int32_t>(keys.size());
  while (iterator < count) {
    // The cursor moves past the key before it is tested, so the next call resumes behind it; the
    // returned pointer dangles once AddKey makes the vector reallocate.
    const MotionKey& key = keys[iterator++];
    if (key.step == iteratedStep) return &key;
  }
  return nullptr;
}

bool CDXMOTIONMANAGER::NextKeyedStep(std::int32_t from, std::int32_t* keyed) const {
  bool found = false;
  for (const MotionKey& key : keys) {
    // The output is read only after a first match, so callers may pass it uninitialized.
    if (key.step >= from && (!found || key.step < *keyed)) {
      *keyed = key.step;
      found = true;
    }
  }
  return found;
}

NamedMotion* MotionList::CreateMotion(const char* name) {
  auto motion = std::make_unique<NamedMotion>();
  motion->name = name ? name : "";
  motion->id = nextId++;
  motions.push_back(std::move(motion));
  return motions.back().get();
}

int MotionList::FindMotion(const char* name) const {
  if (!name) return -1;
  for (const auto& motion : motions) {
    if (motion->name == name) return motion->id;
  }
  return -1;
}

NamedMotion* MotionList::Motion(int id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= motions.size()) return nullptr;
  return motions[static_cast<std::size_t>(id)].get();
}

}  // namespace Kestrune::GRAPHICS
