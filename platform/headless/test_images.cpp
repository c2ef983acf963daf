/*
 * Turns ARGB pixels into the bytes of a PNG or BMP file without touching the disk. Both public
 * functions go through Encode, which fills an SDL surface, saves it to a memory stream and trims
 * the buffer to the bytes written. If making the surface or saving fails, the result is empty.
 */
#include "platform/headless/test_images.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform {
namespace {

std::vector<std::uint8_t> Encode(const std::vector<std::uint32_t>& argb, int width, int height, bool png) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return {};
  for (int y = 0; y < height; ++y)
    SDL_memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, argb.data() + y * width, width * 4);
  SDL_Surface* saved = png ? surface : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
  // A memory stream cannot grow, so the buffer is sized up front: 2x2 pixels get 4 * 5 + 4096 =
  // 4116 bytes.
  std::vector<std::uint8_t> out(static_cast<size_t>(width) * height * 5 + 4096);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  const int result = png ? IMG_SavePNG_RW(saved, rw, 0) : SDL_SaveBMP_RW(saved, rw, 0);
  const Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  if (saved != surface) SDL_FreeSurface(saved);
  SDL_FreeSurface(surface);
  out.resize(result == 0 && size > 0 ? static_cast<size_t>(size) : 0);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint32_t>& argb, int width, int height) {
  return Encode(argb, width, height, true);
}

std::vector<std::uint8_t> EncodeBmp(const std::vector<std::uint32_t>& argb, int width, int height) {
  return Encode(argb, width, height, false);
}

}  // namespace platform
