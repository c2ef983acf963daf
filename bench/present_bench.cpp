// Showing one new 800x600 picture in a window, per frame, the ways SDL
// offers: each renderer, the picture uploaded with SDL_UpdateTexture or
// written into a locked streaming texture, as ARGB8888 or RGB888, into a
// window of the picture's size or scaled into a larger one. Needs a display
// (DISPLAY); process CPU time counts the GL driver's threads too. The game
// shows through SDL_UpdateTexture into an RGB888 texture, with the software
// renderer where GL draws on the processor.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600;

enum Upload { kUpdate, kLock };

struct Window {
  Window(const char* driver, Uint32 format, int width, int height) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    // As the game does: the software renderer writes the window's own
    // pixels, not a GL texture standing in for them.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, std::strcmp(driver, "software") == 0 ? "0" : nullptr);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("present_bench", 0, 0, width, height, SDL_WINDOW_SHOWN);
    if (window == nullptr) return;
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    name = info.name;
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (texture != nullptr) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  }
  ~Window() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Ok() const { return texture != nullptr; }
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  const char* name = "";
};

void Present(benchmark::State& state, const char* driver, Uint32 format, Upload upload, int width, int height) {
  Window w(driver, format, width, height);
  if (!w.Ok()) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  if (std::strcmp(w.name, driver) != 0) {
    state.SkipWithError("renderer not available");
    return;
  }
  std::vector<std::uint32_t> picture(kWidth * kHeight);
  std::uint32_t frame = 0;
  for (auto _ : state) {
    // A picture that differs from the last, as a moving frame does.
    ++frame;
    for (int y = 0; y < kHeight; y += 8)
      std::fill_n(picture.begin() + y * kWidth, kWidth, 0xFF000000u | frame * 0x010203u);
    if (upload == kUpdate) {
      SDL_UpdateTexture(w.texture, nullptr, picture.data(), kWidth * 4);
    } else {
      void* pixels = nullptr;
      int pitch = 0;
      SDL_LockTexture(w.texture, nullptr, &pixels, &pitch);
      for (int y = 0; y < kHeight; ++y)
        std::memcpy(static_cast<std::uint8_t*>(pixels) + y * pitch, picture.data() + y * kWidth, kWidth * 4);
      SDL_UnlockTexture(w.texture);
    }
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    const SDL_Rect target{(width - height * 4 / 3) / 2, 0, height * 4 / 3, height};
    SDL_RenderCopy(w.renderer, w.texture, nullptr, &target);
    SDL_RenderPresent(w.renderer);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
}

#define PRESENT(name, driver, format, upload, width, height)                                    \
  void BM_##name(benchmark::State& state) { Present(state, driver, format, upload, width, height); } \
  BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()

PRESENT(OpenGl_Update_Rgb888, "opengl", SDL_PIXELFORMAT_RGB888, kUpdate, 800, 600);
PRESENT(OpenGl_Lock_Rgb888, "opengl", SDL_PIXELFORMAT_RGB888, kLock, 800, 600);
PRESENT(OpenGl_Update_Argb8888, "opengl", SDL_PIXELFORMAT_ARGB8888, kUpdate, 800, 600);
PRESENT(OpenGl_Update_Abgr8888, "opengl", SDL_PIXELFORMAT_ABGR8888, kUpdate, 800, 600);
PRESENT(OpenGles2_Update_Rgb888, "opengles2", SDL_PIXELFORMAT_RGB888, kUpdate, 800, 600);
PRESENT(OpenGles2_Lock_Rgb888, "opengles2", SDL_PIXELFORMAT_RGB888, kLock, 800, 600);
PRESENT(Software_Update_Rgb888, "software", SDL_PIXELFORMAT_RGB888, kUpdate, 800, 600);
PRESENT(Software_Lock_Rgb888, "software", SDL_PIXELFORMAT_RGB888, kLock, 800, 600);
PRESENT(Software_Update_Argb8888, "software", SDL_PIXELFORMAT_ARGB8888, kUpdate, 800, 600);
PRESENT(OpenGl_Update_Rgb888_Scaled, "opengl", SDL_PIXELFORMAT_RGB888, kUpdate, 1280, 960);
PRESENT(Software_Update_Rgb888_Scaled, "software", SDL_PIXELFORMAT_RGB888, kUpdate, 1280, 960);

}  // namespace

BENCHMARK_MAIN();
