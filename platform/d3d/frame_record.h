#pragma once
// The clears and draws of a frame, kept until the picture is needed, with an
// exact record of them. A frame whose record equals that of the picture on
// screen produces the very same pixels, so it need be neither drawn nor
// shown again.
//
// Whatever was recorded is drawn before anyone looks at the render target
// or changes a texture the frame draws from, so every result stays what
// drawing at once would give.
#include <cstdint>
#include <vector>

#include "platform/d3d/rasterizer.h"

namespace platform {

class FrameRecord {
 public:
  explicit FrameRecord(Direct3DSurface8& target);
  ~FrameRecord();
  FrameRecord(const FrameRecord&) = delete;
  FrameRecord& operator=(const FrameRecord&) = delete;

  // No rectangles: the whole target, which makes all before it invisible.
  void Clear(D3DCOLOR color, const Rect* rects, std::uint32_t count);
  // A strip of `primitives` triangles, or a list of them, from vertices
  // laid out as raster::Vertex.
  void Draw(const raster::Target& clip, Direct3DTexture8* texture, const raster::States& states, bool strip,
            const void* vertices, std::uint32_t primitives);

  // Draws what waits.
  void Flush();
  // Something outside the record reads or writes a surface the frame uses.
  void Accessed(const Direct3DSurface8& surface, bool write);

  // At present time: true when the frame repeats the picture on screen; the
  // target then holds that picture.
  bool Repeats();
  // The frame's picture was drawn and handed to the host; `shown` false
  // when presenting failed.
  void Presented(bool shown);
  // The screen no longer shows the last picture (a device reset).
  void Forget() { shownValid_ = false; }

  std::uint64_t Rasterized() const { return rasterized_; }

 private:
  struct Command {
    bool clear, strip;
    D3DCOLOR color;
    std::uint32_t first, count;  // rectangles of a clear; vertices of a draw
    std::uint32_t primitives;
    raster::Target clip;
    Direct3DSurface8* texture;
    raster::States states;
  };
  template <typename T>
  void Note(const T& value);
  void Drop();
  void NextFrame();

  Direct3DSurface8& target_;
  std::vector<Command> waiting_;
  std::vector<raster::Vertex> vertices_;
  std::vector<Rect> rects_;
  // The frame since its last whole clear, when it has one and nothing
  // outside the record wrote into the target since.
  std::vector<std::uint8_t> record_;
  bool complete_ = false;
  // The record of the picture on screen, and whether the target still
  // holds exactly that picture (nothing drawn into it since).
  std::vector<std::uint8_t> shown_;
  bool shownValid_ = false;
  bool targetShown_ = false;
  std::uint64_t rasterized_ = 0;
};

}  // namespace platform
