#pragma once
// An 800x600 windowed device on the installed backend, for tests and
// benchmarks that draw without a frame.
#include "platform/d3d/d3d8.h"

namespace platform {

struct TestDevice {
  TestDevice();
  ~TestDevice();
  TestDevice(const TestDevice&) = delete;
  TestDevice& operator=(const TestDevice&) = delete;

  Direct3D8* d3d = nullptr;
  Direct3DDevice8* device = nullptr;
};

}  // namespace platform
