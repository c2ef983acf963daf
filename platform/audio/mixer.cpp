/*
 * Sums the playing voices into one block of float stereo, resampling each from its own rate to the
 * output rate. Mix takes the lock, may shorten the block with FramesUntilNotification, clears the
 * output and lets Frames add each voice in turn; clamping comes last. A voice's place in its
 * samples is a byte offset plus a 32-bit fraction of a frame, both carried in the Voice from one
 * call to the next. Frames relies on Mix holding the lock, because it moves that place and sets
 * the notification events.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

// Dividing by 2000 turns hundredths of a decibel into a power of ten: -2000 gives 0.1 and -600
// about 0.5. Values of 0 and above stay at full gain, so nothing is amplified.
float GainOf(int volume) {
  if (volume <= -9600) return 0.0f;
  if (volume >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

void Mixer::Add(Voice* voice) {
  std::lock_guard<std::mutex> hold(lock_);
  voices_.push_back(voice);
}

void Mixer::Remove(Voice* voice) {
  std::lock_guard<std::mutex> hold(lock_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

namespace {

constexpr std::uint64_t kOne = std::uint64_t{1} << 32;
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

struct Frame {
  float left = 0, right = 0;
};

// The frame at byte `at`; a frame that runs past the end continues at the
// start (buffers need not hold whole frames).
Frame ReadFrame(const std::vector<std::uint8_t>& s, std::uint32_t at, const PcmFormat& f) {
  const std::uint32_t size = static_cast<std::uint32_t>(s.size());
  const int ba = f.BlockAlign();
  std::uint8_t bytes[4];
  const std::uint8_t* p = s.data() + at;
  // With 10 bytes and 4-byte frames, the frame at 8 is put together from bytes 8, 9, 0 and 1.
  if (at + ba > size) {
    for (int i = 0; i < ba; ++i) bytes[i] = s[(at + i) % size];
    p = bytes;
  }
  Frame out;
  if (f.bits == 16) {
    out.left = static_cast<std::int16_t>(p[0] | p[1] << 8) * (1.0f / 32768.0f);
    out.right = f.channels == 2 ? static_cast<std::int16_t>(p[2] | p[3] << 8) * (1.0f / 32768.0f) : out.left;
  } else {
    out.left = (p[0] - 128) * (1.0f / 128.0f);
    out.right = f.channels == 2 ? (p[1] - 128) * (1.0f / 128.0f) : out.left;
  }
  return out;
}

// Source frames per output frame in 32.32 fixed point: 24000 Hz into 48000 gives 2^31, half a
// frame. An output rate of zero counts as 1 to avoid dividing by zero.
std::uint64_t StepOf(const Voice& v, std::uint32_t outputRate) {
  return (static_cast<std::uint64_t>(v.format.rate) << 32) / std::max<std::uint32_t>(outputRate, 1);
}

std::uint32_t NextNotification(const Voice& v, std::uint32_t from) {
  std::uint32_t best = kNone;
  for (const auto& n : v.notifications)
    if (n.offset >= from && n.offset < best) best = n.offset;
  return best;
}

void Fire(const Voice& v, std::uint32_t from, std::uint32_t to, std::vector<EventHandle>* passed) {
  for (const auto& n : v.notifications)
    if (n.offset >= from && n.offset < to) {
      // Set under the mixer's lock: once a buffer has been stopped no mix
      // still holds its events, so their owner may close them.
      SetEvent(n.event);
      if (passed) passed->push_back(n.event);
    }
}

// Output frames after which the voice has passed its next notification.
std::int64_t FramesUntilNotification(const Voice& v, std::uint32_t outputRate) {
  const std::uint32_t size = static_cast<std::uint32_t>(v.samples->size());
  const std::uint32_t ba = static_cast<std::uint32_t>(v.format.BlockAlign());
  std::uint64_t distance = std::numeric_limits<std::uint64_t>::max();
  for (const auto& n : v.notifications) {
    if (n.offset >= size) continue;
    if (n.offset >= v.position) distance = std::min<std::uint64_t>(distance, n.offset - v.position);
    else if (v.looping) distance = std::min<std::uint64_t>(distance, n.offset + size - v.position);
  }
  if (distance == std::numeric_limits<std::uint64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  // The frame holding the offset must be played to its end, hence the extra one. From position 0,
  // offset 8 with 4-byte frames needs 3 source frames; at half a frame per step that is 6 output
  // frames.
  const std::uint64_t frames = distance / ba + 1;
  const std::uint64_t step = StepOf(v, outputRate);
  if (step == 0) return std::numeric_limits<std::int64_t>::max();
  const std::uint64_t need = frames * kOne - v.fraction;
  return static_cast<std::int64_t>((need + step - 1) / step);
}

}  // namespace

int Mixer::Frames(Voice& v, float* out, int frames, std::vector<EventHandle>* passed) {
  const std::vector<std::uint8_t>& s = *v.samples;
  const std::uint32_t size = static_cast<std::uint32_t>(s.size());
  const std::uint32_t ba = static_cast<std::uint32_t>(v.format.BlockAlign());
  if (size < ba || v.position >= size) {
    v.playing = false;
    return 0;
  }
  const std::uint64_t step = StepOf(v, outputRate_);
  std::uint32_t pos = v.position;
  std::uint64_t frac = v.fraction;
  auto following = [&](std::uint32_t at) -> std::uint32_t {
    const std::uint32_t next = at + ba;
    if (next < size) return next;
    return v.looping ? next - size : kNone;
  };
  Frame cur = ReadFrame(s, pos, v.format);
  std::uint32_t nextPos = following(pos);
  // The last frame of a voice played once has no successor and is blended with itself, so it holds
  // its level.
  Frame nxt = nextPos == kNone ? cur : ReadFrame(s, nextPos, v.format);
  std::uint32_t nextNote = NextNotification(v, pos);
  const float gl = v.gainLeft, gr = v.gainRight;
  for (int j = 0; j < frames; ++j) {
    const float t = static_cast<float>(frac) * (1.0f / 4294967296.0f);
    out[2 * j] += (cur.left + (nxt.left - cur.left) * t) * gl;
    out[2 * j + 1] += (cur.right + (nxt.right - cur.right) * t) * gr;
    frac += step;
    // A source rate above the output rate can finish several frames in one step, and each still
    // has to be heard and fire its events.
    while (frac >= kOne) {
      frac -= kOne;
      // The frame at pos has been played.
      if (v.heard) {
        for (std::uint32_t i = 0; i < ba; ++i) v.heard->push_back(s[(pos + i) % size]);
      }
      const std::uint32_t end = pos + ba;
      if (nextNote < end) {
        Fire(v, pos, end, passed);
        nextNote = kNone;
      }
      if (end >= size && !v.looping) {
        v.playing = false;
        v.position = 0;
        v.fraction = 0;
        return j + 1;
      }
      // A looping frame that straddles the end has also used the first end - size bytes, so their
      // offsets fire here and play resumes after them.
      if (end >= size) {
        Fire(v, 0, end - size, passed);
        pos = end - size;
        nextNote = NextNotification(v, pos);
      } else {
        pos = end;
        if (nextNote == kNone) nextNote = NextNotification(v, pos);
      }
      cur = nxt;
      nextPos = following(pos);
      nxt = nextPos == kNone ? cur : ReadFrame(s, nextPos, v.format);
    }
  }
  v.position = pos;
  v.fraction = static_cast<std::uint32_t>(frac);
  return frames;
}

int Mixer::Mix(float* out, int frames, std::vector<EventHandle>* passed, bool stopAtNotification) {
  std::lock_guard<std::mutex> hold(lock_);
  if (stopAtNotification) {
    for (Voice* v : voices_) {
      if (!v->playing || v->lost || !v->samples || v->samples->empty()) continue;
      const std::int64_t until = FramesUntilNotification(*v, outputRate_);
      // Each voice is compared with the already shortened block, so the nearest notification wins;
      // the block is not cut below one frame.
      if (until < frames) frames = static_cast<int>(std::max<std::int64_t>(until, 1));
    }
  }
  std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
  for (Voice* v : voices_) {
    if (!v->playing || v->lost || !v->samples) continue;
    Frames(*v, out, frames, passed);
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  return frames;
}

}  // namespace platform
