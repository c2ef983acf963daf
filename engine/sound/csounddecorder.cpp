#include "engine/sound/csounddecorder.h"

namespace Kestrune::SOUND {

int CSoundDecorder::Read(std::uint32_t length, char* buffer, std::uint32_t* written) {
  std::uint32_t done = 0;
  bool restarted = false;
  std::uint32_t atRestart = 0;
  while (done < length) {
    const long got = IsOpen() ? Decode(buffer + done, length - done) : 0;
    if (got > 0) {
      done += static_cast<std::uint32_t>(got);
      continue;
    }
    // The end, or a decoding error: both end the data or restart it.
    if (loop != 1 || (restarted && done == atRestart) || !Rewind()) break;
    restarted = true;
    atRestart = done;
  }
  if (written != nullptr) *written = done;
  return done == length ? 0 : 1;
}

}  // namespace Kestrune::SOUND
