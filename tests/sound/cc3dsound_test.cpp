/*
 * Checks the volume arithmetic of the sound device and its list of buffers. The volume tests set a
 * category factor and the master field, then compare the attenuation that comes out. The list
 * tests put the addresses of stack buffers straight into device.buffers, so what matters there is
 * who takes a pointer out of the list, and when.
 */
#include "engine/sound/cc3dsound.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "platform/headless/headless_backend.h"

using Kestrune::SOUND::CC3DSound;

TEST(SoundDevice, VolumeIsTheCategoryAndMasterShareOfTheRangeAboveSilence) {
  struct Case {
    int volume;
    float factor, master;
    int expected;
  } cases[] = {
      {0, 0.9f, 1.0f, -961},  // 9600 x 0.8999999762 = 8639.9998
      {-9600, 0.9f, 1.0f, -9600},
      {0, 0.5f, 1.0f, -4800},
      {-1234, 1.0f, 1.0f, -1234},
      {-4000, 0.0f, 1.0f, -9600},
      {0, 1.0f, 0.5f, -4800},
      {-600, 0.9f, 0.9f, -2311},  // 9000 x 0.9f x 0.9f = 7289.9996
      // Whatever comes in, the device gets silence to full.
      {500, 1.0f, 1.0f, 0},
      {0, 2.0f, 1.0f, 0},
      {-20000, 0.5f, 1.0f, -9600},
      {0, -0.5f, 1.0f, -9600},
      {INT_MAX, 1.0f, 1.0f, 0},
      {INT_MIN, 1.0f, 1.0f, -9600},
      {0, std::numeric_limits<float>::infinity(), 1.0f, 0},
      {0, -std::numeric_limits<float>::infinity(), 1.0f, -9600},
      {0, std::numeric_limits<float>::quiet_NaN(), 1.0f, -9600},
      {-100, 1e30f, 1e30f, 0},
  };
  // The share is taken of the distance above -9600, and its fraction is dropped before 9600 comes
  // off again: 0 at 0.9f gives 8639.9998, cut to 8639, hence -961 and not -960.
  for (const Case& c : cases) {
    CC3DSound device;
    device.SetCategoryVolume(2, c.factor);
    device.master = c.master;
    EXPECT_EQ(device.DeviceVolume(c.volume, 2), c.expected) << c.volume << " " << c.factor << " " << c.master;
  }
}

TEST(SoundDevice, CategoriesStartAtOneAndKeepTheirLastFactor) {
  CC3DSound device;
  for (unsigned category : {0u, 3u, 7u, 1000u}) EXPECT_EQ(device.GetCategoryVolume(category), 1.0f);
  EXPECT_EQ(device.SetCategoryVolume(1, 0.9f), 1);
  EXPECT_EQ(device.SetCategoryVolume(1, 0.25f), 1);
  EXPECT_EQ(device.SetCategoryVolume(9, 0.5f), 1);
  EXPECT_EQ(device.GetCategoryVolume(1), 0.25f);
  EXPECT_EQ(device.GetCategoryVolume(9), 0.5f);
  EXPECT_EQ(device.GetCategoryVolume(2), 1.0f);
}

namespace {

// Records its releases; removes itself from the device unless told not to.
class RecordingBuffer : public CC3DSound::CC3DSoundBuffer {
 public:
  RecordingBuffer(CC3DSound& device, bool removes) : device_(device), removes_(removes) {}
  void Release() override {
    ++releases;
    // This shrinks the list while ReleaseAll is still at work on it.
    if (removes_) device_.RemoveBuffer(this);
  }
  int releases = 0;

 private:
  CC3DSound& device_;
  bool removes_;
};

}  // namespace

TEST(SoundDevice, ReleaseAllReleasesEachBufferOnceWhetherOrNotItLeavesTheList) {
  platform::HeadlessBackend backend;
  CC3DSound device;
  ASSERT_EQ(platform::DirectSoundCreate8(nullptr, &device.directSound, nullptr), platform::DS_OK);
  RecordingBuffer a(device, true), b(device, false), c(device, true);
  // The buffer that stays sits between two that leave: a walk by index that steps on after a
  // removal would skip b, and one that waits for the list to empty itself would never get past it.
  device.buffers = {&a, &b, &c};
  device.ReleaseAll();
  EXPECT_EQ(a.releases, 1);
  EXPECT_EQ(b.releases, 1);
  EXPECT_EQ(c.releases, 1);
  EXPECT_TRUE(device.buffers.empty());
  EXPECT_EQ(device.directSound, nullptr);
  EXPECT_FALSE(backend.audio.IsOpen());  // the output closed with the device
}

TEST(SoundDevice, RemovingAnUnknownBufferLeavesTheListAlone) {
  CC3DSound device;
  CC3DSound::CC3DSoundBuffer a, b, stranger;
  device.buffers = {&a, &b};
  EXPECT_EQ(device.RemoveBuffer(&stranger), 0);
  EXPECT_EQ(device.buffers, (std::vector<CC3DSound::CC3DSoundBuffer*>{&a, &b}));
  EXPECT_EQ(device.RemoveBuffer(&a), 1);
  EXPECT_EQ(device.buffers, (std::vector<CC3DSound::CC3DSoundBuffer*>{&b}));
  // The buffers are destroyed before the device, which was declared first, so no pointer to b may
  // stay in its list.
  device.buffers.clear();
}
