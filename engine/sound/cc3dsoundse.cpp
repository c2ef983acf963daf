/*
 * Loads a whole WAVE file into one buffer and plays it from a pool of buffers, so that the same
 * sound can overlap itself. The pool's Create loads the file once into the first item and asks the
 * device for duplicates of it for the others; Play then takes the items in turn. Items register
 * with the device when they are made and take themselves off its list in Release. Only the first
 * item keeps the file name, which it needs to reload samples after a lost buffer.
 */
#include "engine/sound/cc3dsoundse.h"

#include <cstdio>
#include <cstring>

#include "engine/sound/cwavedecorder.h"

using namespace platform;

namespace Kestrune::SOUND {

namespace {

// Opens the WAVE file and reads its format, standing at the samples.
int OpenWave(const std::string& fileName, CWaveDecorder& decoder) {
  return decoder.Open(std::fopen(fileName.c_str(), "rb"));
}

WAVEFORMATEX FormatOf(const CWaveDecorder& decoder) {
  // The fields are put together from little-endian bytes, whatever the host's order: 44 AC 00 00
  // gives 0xAC44 = 44100. Byte 17 is read, so the format block must hold at least 18 bytes. The
  // top byte is widened to unsigned first, because shifting it as an int could reach the sign bit.
  const std::uint8_t* f = decoder.format.data();
  WAVEFORMATEX w;
  w.wFormatTag = static_cast<std::uint16_t>(f[0] | f[1] << 8);
  w.nChannels = static_cast<std::uint16_t>(f[2] | f[3] << 8);
  w.nSamplesPerSec = f[4] | f[5] << 8 | f[6] << 16 | static_cast<std::uint32_t>(f[7]) << 24;
  w.nAvgBytesPerSec = f[8] | f[9] << 8 | f[10] << 16 | static_cast<std::uint32_t>(f[11]) << 24;
  w.nBlockAlign = static_cast<std::uint16_t>(f[12] | f[13] << 8);
  w.wBitsPerSample = static_cast<std::uint16_t>(f[14] | f[15] << 8);
  w.cbSize = static_cast<std::uint16_t>(f[16] | f[17] << 8);
  return w;
}

}  // namespace

int CC3DSoundBufferSE::Create(const std::string& name, CC3DSound* onDevice) {
  Release();
  CWaveDecorder decoder;
  if (!OpenWave(name, decoder)) return 0;
  const WAVEFORMATEX format = FormatOf(decoder);
  DSBUFFERDESC desc;
  desc.dwFlags = DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
  desc.dwBufferBytes = decoder.dataChunk.size;
  desc.lpwfxFormat = &format;
  if (onDevice == nullptr || onDevice->directSound == nullptr) return 0;
  if (Failed(onDevice->directSound->CreateSoundBuffer(&desc, &soundBuffer, nullptr))) {
    soundBuffer = nullptr;
    return 0;
  }
  fileName = name;
  device = onDevice;
  category = 0;
  if (!Fill(decoder)) {
    Release();
    return 0;
  }
  device->buffers.push_back(this);
  return 1;
}

int CC3DSoundBufferSE::Fill(CWaveDecorder& decoder) {
  void* first = nullptr;
  void* second = nullptr;
  std::uint32_t firstBytes = 0, secondBytes = 0;
  const std::uint32_t size = decoder.dataChunk.size;
  HRESULT hr = soundBuffer->Lock(0, size, &first, &firstBytes, &second, &secondBytes, 0);
  if (hr == DSERR_BUFFERLOST) {
    soundBuffer->Restore();
    hr = soundBuffer->Lock(0, size, &first, &firstBytes, &second, &secondBytes, 0);
  }
  if (Failed(hr)) return 0;
  int last = decoder.Read(firstBytes, first);
  // The second region is read only if the first got data; -1 alone counts as failure, and the
  // buffer is unlocked before that is reported.
  if (last > 0 && second != nullptr) last = decoder.Read(secondBytes, second);
  soundBuffer->Unlock(first, firstBytes, second, secondBytes);
  return last != -1;
}

void CC3DSoundBufferSE::Release() {
  if (soundBuffer != nullptr) soundBuffer->Release();
  soundBuffer = nullptr;
  fileName.clear();
  if (device != nullptr) device->RemoveBuffer(this);
  device = nullptr;
}

int CC3DSoundBufferSE::Play(int volume, int pan) {
  if (soundBuffer == nullptr) return 0;
  std::uint32_t status = 0;
  if (Failed(soundBuffer->GetStatus(&status))) return 0;
  if (status & DSBSTATUS_BUFFERLOST) {
    // Restore brings back the memory but not the samples, so they are read from the file again
    // before playing.
    if (Failed(soundBuffer->Restore())) return 0;
    // Duplicates have no file to reload from.
    CWaveDecorder decoder;
    if (fileName.empty() || !OpenWave(fileName, decoder) || !Fill(decoder)) return 0;
  }
  soundBuffer->SetVolume(device->DeviceVolume(volume, static_cast<unsigned>(category)));
  soundBuffer->SetPan(pan);
  soundBuffer->SetCurrentPosition(0);
  soundBuffer->Play(0, 0, 0);
  return 1;
}

int CC3DSoundSE::Create(CC3DSound* device, const std::string& fileName, int wanted) {
  Release();
  next = 0;
  count = 0;
  if (wanted < 1) return 0;
  items.reset(new CC3DSoundBufferSE[static_cast<std::size_t>(wanted)]);
  CC3DSoundBufferSE& first = items[0];
  if (!first.Create(fileName, device)) return 0;
  for (int i = 1; i < wanted; ++i) {
    CC3DSoundBufferSE& copy = items[i];
    copy.Release();
    if (first.device == nullptr || first.soundBuffer == nullptr) return 0;
    copy.device = first.device;
    if (Failed(first.device->directSound->DuplicateSoundBuffer(first.soundBuffer, &copy.soundBuffer))) {
      copy.soundBuffer = nullptr;
      copy.device = nullptr;
      return 0;
    }
    copy.device->buffers.push_back(&copy);
  }
  next = 0;
  // Set only when all items exist; until then it is 0 and Play keeps returning to item 0.
  count = wanted;
  return 1;
}

void CC3DSoundSE::Release() {
  items.reset();  // each buffer releases itself
}

int CC3DSoundSE::Play(int volume, int pan) {
  if (!items) return 0;
  // With 3 items the calls use 0, 1, 2, 0, so a fourth call restarts the first item even if it
  // still sounds.
  const int played = items[next].Play(volume, pan);
  // A buffer that cannot play (a lost duplicate) must not hold up the rest.
  if (++next >= count) next = 0;
  return played;
}

}  // namespace Kestrune::SOUND
