/*
 * Answers input queries from plain fields that a test sets. A controller's id is its index in the
 * list, so ids hold as long as controllers are only appended. OpenController must succeed before
 * ReadController returns anything, while SetUp ignores whether a controller is open.
 */
#include "platform/headless/headless_input.h"

#include <algorithm>
#include <cstring>

namespace platform {

int HeadlessInput::OpenControllers() const {
  return static_cast<int>(std::count_if(controllers.begin(), controllers.end(), [](auto& c) { return c.open; }));
}

std::vector<ControllerInfo> HeadlessInput::AttachedControllers() {
  std::vector<ControllerInfo> list;
  for (std::size_t i = 0; i < controllers.size(); ++i)
    list.push_back(ControllerInfo{static_cast<std::int32_t>(i), controllers[i].name, controllers[i].axes,
                                  controllers[i].buttonCount});
  return list;
}

bool HeadlessInput::OpenController(std::int32_t id) {
  if (id < 0 || id >= static_cast<std::int32_t>(controllers.size())) return false;
  controllers[id].open = true;
  return true;
}

void HeadlessInput::CloseController(std::int32_t id) {
  if (id >= 0 && id < static_cast<std::int32_t>(controllers.size())) controllers[id].open = false;
}

bool HeadlessInput::ReadKeyboard(std::uint8_t* state) {
  ++keyboardReads;
  // Copies all 256 keys, so the caller's buffer must be at least that large.
  std::memcpy(state, keys, sizeof keys);
  return true;
}

bool HeadlessInput::ReadController(std::int32_t id, ControllerReading* reading) {
  if (id < 0 || id >= static_cast<std::int32_t>(controllers.size())) return false;
  const Controller& c = controllers[id];
  // A refused read leaves the caller's reading untouched.
  if (!c.open || c.readFails) return false;
  // The range goes out with the raw axes: x at 500 lies three quarters of the way from rawMin to
  // rawMax.
  reading->rawMin = -1000;
  reading->rawMax = 1000;
  reading->axes[0] = c.x;
  reading->axes[1] = c.y;
  std::copy(std::begin(c.buttons), std::end(c.buttons), reading->buttons);
  return true;
}

HRESULT HeadlessInput::SetUp(std::int32_t device, InputSetUpStep step) {
  // Tested ahead of the range check, as the keyboard is not in the controller list.
  if (device == kKeyboard) return step == keyboardFailsAt ? E_FAIL : S_OK;
  if (device < 0 || device >= static_cast<std::int32_t>(controllers.size())) return E_FAIL;
  return step == controllers[device].failsAt ? E_FAIL : S_OK;
}

}  // namespace platform
