/*
 * Queues the clears and draws aimed at one surface and, beside that queue, writes them down as
 * bytes from a whole-surface clear onwards. Flush carries out the queue; the bytes outlive it, so
 * a frame drawn in part can still be compared. At the end of a frame, Repeats compares the bytes
 * with those of the last picture shown, and Presented takes them over as the new reference.
 * Surfaces point back here through frame_, which lets Accessed settle the queue before pixels are
 * read or changed.
 */
#include "platform/d3d/frame_record.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
// Bounds for a program that draws on and on without presenting or looking.
constexpr std::size_t kMostWaiting = 1 << 16;
// Tested after a draw is appended, so the record may pass 64 MiB by that one draw before it is
// given up.
constexpr std::size_t kLongestRecord = std::size_t{64} << 20;
}  // namespace

FrameRecord::FrameRecord(Direct3DSurface8& target) : target_(target) { target_.frame_ = this; }

FrameRecord::~FrameRecord() {
  Drop();
  target_.frame_ = nullptr;
}

// Copies raw bytes, so callers pass single fields: padding inside a struct could make equal
// commands compare unequal.
template <typename T>
void FrameRecord::Note(const T& value) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  record_.insert(record_.end(), bytes, bytes + sizeof value);
}

void FrameRecord::Clear(D3DCOLOR color, const Rect* rects, std::uint32_t count) {
  Command c{};
  c.clear = true;
  c.color = color;
  // A whole clear hides whatever was queued before it, so that work is discarded undone and the
  // record starts afresh. c.count stays 0, which Flush takes to mean the entire surface.
  if (count == 0 || rects == nullptr) {
    Drop();
    record_.clear();
    complete_ = true;
    Note('C');
    Note(color);
  } else {
    c.first = static_cast<std::uint32_t>(rects_.size());
    c.count = count;
    rects_.insert(rects_.end(), rects, rects + count);
    if (complete_) {
      Note('c');
      Note(color);
      Note(count);
      for (std::uint32_t i = 0; i < count; ++i) {
        Note(rects[i].left), Note(rects[i].top), Note(rects[i].right), Note(rects[i].bottom);
      }
    }
  }
  waiting_.push_back(c);
}

void FrameRecord::Draw(const raster::Target& clip, Direct3DTexture8* texture, const raster::States& states,
                       bool strip, const void* vertices, std::uint32_t primitives) {
  // Flushing unlinks every waiting texture, so the link comes after it.
  if (waiting_.size() >= kMostWaiting) Flush();
  Direct3DSurface8* surface = texture;
  // A surface has a single frame_ link, so another record's waiting draws must finish before this
  // one takes it over.
  if (surface != nullptr && surface->frame_ != this) {
    if (surface->frame_ != nullptr) surface->frame_->Flush();  // another device's frame
    surface->frame_ = this;
  }
  Command c{};
  c.strip = strip;
  c.first = static_cast<std::uint32_t>(vertices_.size());
  // Two triangles take 4 vertices as a strip, 6 as a list.
  c.count = strip ? primitives + 2 : primitives * 3;
  c.primitives = primitives;
  c.clip = clip;
  c.clip.pixels = nullptr;
  c.texture = surface;
  c.states = states;
  vertices_.resize(c.first + c.count);
  std::memcpy(vertices_.data() + c.first, vertices, sizeof(raster::Vertex) * c.count);
  waiting_.push_back(c);
  if (!complete_) return;
  Note('D');
  Note(strip);
  Note(primitives);
  Note(clip.pitch), Note(clip.clipLeft), Note(clip.clipTop), Note(clip.clipRight), Note(clip.clipBottom);
  if (surface != nullptr) {
    // Serial and change count stand in for the pixels: a texture rewritten between two frames
    // makes their records differ.
    Note(surface->Serial()), Note(surface->Changes()), Note(surface->Width()), Note(surface->Height());
  } else {
    Note(std::uint64_t{0});
  }
  Note(states.color), Note(states.alpha), Note(states.blend);
  Note(states.srcBlend), Note(states.destBlend), Note(states.cull);
  const auto* bytes = static_cast<const std::uint8_t*>(vertices);
  record_.insert(record_.end(), bytes, bytes + sizeof(raster::Vertex) * c.count);
  if (record_.size() > kLongestRecord) NextFrame();
}

void FrameRecord::Flush() {
  if (waiting_.empty()) return;
  targetShown_ = false;
  // Taken straight from pixels_, so no change is counted and no access leads back into Flush.
  std::uint32_t* pixels = target_.pixels_.data();
  const int width = target_.Width(), height = target_.Height();
  for (const Command& c : waiting_) {
    if (c.clear) {
      if (c.count == 0) {
        std::fill(pixels, pixels + static_cast<size_t>(width) * height, c.color);
        continue;
      }
      for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
        // Clips to the surface: left -10, right 20 fills columns 0 to 19. With left 50, right 20,
        // the max(l, r) below makes the row's fill empty.
        const int l = std::max(0, rects_[i].left), t = std::max(0, rects_[i].top);
        const int r = std::min(width, rects_[i].right), b = std::min(height, rects_[i].bottom);
        for (int y = t; y < b; ++y)
          std::fill(pixels + static_cast<long>(y) * width + l, pixels + static_cast<long>(y) * width + std::max(l, r),
                    c.color);
      }
      continue;
    }
    raster::Target target = c.clip;
    target.pixels = pixels;
    raster::Texture texture;
    if (c.texture != nullptr) {
      texture.pixels = c.texture->pixels_.data();
      texture.width = c.texture->Width();
      texture.height = c.texture->Height();
    }
    const raster::Vertex* v = vertices_.data() + c.first;
    if (c.strip) {
      raster::DrawStrip(target, texture, c.states, v, static_cast<int>(c.primitives));
    } else {
      for (std::uint32_t i = 0; i < c.primitives; ++i) raster::DrawStrip(target, texture, c.states, v + 3 * i, 1);
    }
  }
  rasterized_ += waiting_.size();
  Drop();
}

// Leaves record_ alone; only the queue and the texture links go.
void FrameRecord::Drop() {
  for (const Command& c : waiting_)
    if (c.texture != nullptr) c.texture->frame_ = nullptr;
  waiting_.clear();
  vertices_.clear();
  rects_.clear();
}

void FrameRecord::Accessed(const Direct3DSurface8& surface, bool write) {
  if (&surface != &target_) {
    // Queued draws must see the texture as it was when they were recorded; a mere read disturbs
    // nothing.
    if (write) Flush();
    return;
  }
  Flush();
  if (!write) return;
  // Pixels from outside the record: the picture no longer follows from it.
  complete_ = false;
  record_.clear();
  targetShown_ = false;
}

bool FrameRecord::Repeats() {
  // On false nothing has changed, and the queue is still there for Presented to draw.
  if (!complete_ || !shownValid_ || record_ != shown_) return false;
  // Here the surface still holds the shown picture, so the queue can be dropped undrawn.
  if (targetShown_) {
    Drop();
  } else {
    Flush();  // part of it was drawn already: the rest gives the same picture
    targetShown_ = true;
  }
  NextFrame();
  return true;
}

void FrameRecord::Presented(bool shown) {
  Flush();
  // A failed present or an incomplete record leaves nothing to compare with, so the next frame
  // cannot count as a repeat.
  shownValid_ = shown && complete_;
  if (shownValid_) {
    shown_.swap(record_);
    targetShown_ = true;
  }
  NextFrame();
}

void FrameRecord::NextFrame() {
  record_.clear();
  // Until a whole clear comes, the picture also depends on older pixels, which the record cannot
  // vouch for.
  complete_ = false;
}

}  // namespace platform
