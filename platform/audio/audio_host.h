#pragma once
// What a backend supplies behind the sound device: an output that pulls
// mixed frames from the mixer, or nothing.
namespace platform {

class Mixer;

class AudioHost {
 public:
  virtual ~AudioHost() = default;
  // Opens the output and starts pulling from `mixer` (the host sets its
  // output rate first); false when there is no output to open.
  virtual bool Open(Mixer& mixer) = 0;
  // Stops pulling; the mixer may go away afterwards.
  virtual void Close() = 0;
};

}  // namespace platform
