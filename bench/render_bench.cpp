// One standard frame drawn three ways: with our device, with SDL2's software
// renderer (SDL_RenderGeometry) and with pixman (OVER with a solid mask, a
// transform for the rotated layer). The frame: an opaque 800x600
// background, three 800x600 standing pictures with transparent
// surroundings, an 800x600 message-box picture, sixty 24x24 glyph quads and
// one 800x600 layer turned by 0.05 turns and scaled by 1.2, every picture
// cut into 256x256 tiles.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/d3d8.h"
#include "platform/d3d/d3dx8.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/test_device.h"

using namespace platform;

namespace {

// Turns one fixed scene into tiled pictures and a list of quads already placed on the screen, then
// plays that list through three renderers. A renderer's constructor loads the tiles into lists
// laid out like the scene's, so a quad's picture and tile numbers find the texture. Its Frame
// clears the target and blends the quads in list order, back to front. The benchmarks keep setup
// outside the timed loop, and main gathers their times through a reporter to print the ratios.
constexpr int kWidth = 800, kHeight = 600, kTile = 256;

// Copied byte for byte into the device's vertex buffer, so the fields must match XYZRHW, DIFFUSE
// and TEX1 in order and size: four floats, a colour and two floats, 28 bytes.
struct Corner {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};

// One tile quad: the tile's texels and its corners (top-left, top-right,
// bottom-left, bottom-right).
struct Quad {
  int picture, tile;
  Corner c[4];
};

struct Picture {
  int columns, rows;
  // Stored row by row; AddQuads gets a tile's column and row back from its index.
  std::vector<std::vector<std::uint32_t>> tiles;  // 256 x 256 each
};

// Rounds up to whole tiles: 800x600 gives (800 + 255) / 256 = 4 columns and 855 / 256 = 3 rows,
// twelve tiles.
Picture Cut(int width, int height, std::uint32_t (*pattern)(int x, int y)) {
  Picture p{(width + kTile - 1) / kTile, (height + kTile - 1) / kTile, {}};
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < p.columns; ++c) {
      std::vector<std::uint32_t> t(kTile * kTile, 0);
      for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
          const int px = c * kTile + x, py = r * kTile + y;
          // Texels past the picture's edge stay 0, fully transparent. PixmanRenderer's turned path
          // draws from whole tiles and relies on this to leave the screen unchanged there.
          if (px < width && py < height) t[y * kTile + x] = pattern(px, py);
        }
      p.tiles.push_back(std::move(t));
    }
  return p;
}

std::uint32_t Background(int x, int y) { return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40; }

// A figure: an opaque ellipse with a soft edge, transparent around it.
template <int kCentre>
std::uint32_t Standing(int x, int y) {
  const double dx = (x - kCentre) / 150.0, dy = (y - 330) / 280.0;
  const double d = std::sqrt(dx * dx + dy * dy);
  // Opaque up to d = 0.975, where (1 - 0.975) * 40 = 1, then falling to 0 at d = 1: sideways a
  // ramp of 150 * 0.025 = 3.75 pixels.
  const double a = std::clamp((1.0 - d) * 40.0, 0.0, 1.0);
  return static_cast<std::uint32_t>(a * 255) << 24 | 0xE0B090u;
}

std::uint32_t MessageBox(int, int y) { return y >= 440 ? 0xC0102040u : 0u; }

// Glyph-like coverage in 24 x 24 cells.
std::uint32_t Glyphs(int x, int y) {
  const int cx = x % 24, cy = y % 24;
  const bool stroke = (cx > 3 && cx < 8) || (cy > 10 && cy < 14) || (cx + cy) % 9 == 0;
  return stroke ? 0xFBFFFFFFu : ((cx + cy) % 5 == 0 ? 0x40FFFFFFu : 0u);
}

// Splits the source rectangle at the tile borders and appends a quad for each tile it touches,
// with the rectangle's top-left at (x, y) before m is applied.
void AddQuads(std::vector<Quad>& out, int picture, const Picture& p, int srcX, int srcY, int width, int height,
              const D3DXMATRIX& m, double x, double y, std::uint32_t argb) {
  // Direct3D 8 has pixel centres at whole coordinates, so the half-pixel shift puts texel centres
  // on them. SdlRenderer adds the half back and PixmanRenderer's unturned path rounds it away, so
  // the three must change together.
  x -= 0.5;
  y -= 0.5;
  for (int i = 0; i < p.columns * p.rows; ++i) {
    const int tx = i % p.columns * kTile, ty = i / p.columns * kTile;
    if (!(tx < srcX + width && srcX < tx + kTile && ty < srcY + height && srcY < ty + kTile)) continue;
    // The part of the tile to draw, in its own texels. In an 800x600 picture the fourth column has
    // tx = 768, so r = 800 - 768 = 32, and the third row has b = 600 - 512 = 88.
    const int l = std::max(srcX - tx, 0), t = std::max(srcY - ty, 0);
    const int r = std::min(srcX + width - tx, kTile), b = std::min(srcY + height - ty, kTile);
    Quad q{picture, i, {}};
    const int xs[4] = {l, r, l, r}, ys[4] = {t, t, b, b};
    for (int k = 0; k < 4; ++k) {
      const D3DXVECTOR2 v{static_cast<float>(x + tx - srcX + xs[k]), static_cast<float>(y + ty - srcY + ys[k])};
      D3DXVECTOR4 o;
      D3DXVec2Transform(&o, &v, &m);
      q.c[k] = Corner{o.x, o.y, 0, 1, argb, xs[k] / 256.0f, ys[k] / 256.0f};
    }
    out.push_back(q);
  }
}

struct Scene {
  std::vector<Picture> pictures;
  std::vector<Quad> quads;
};

// Built on the first call and kept until the program ends, so PixmanRenderer may point into its
// texels. It comes to 132 quads: five pictures of twelve tiles, sixty glyphs and the turned
// layer's twelve tiles.
const Scene& StandardScene() {
  static const Scene scene = [] {
    Scene s;
    s.pictures.push_back(Cut(kWidth, kHeight, Background));
    s.pictures.push_back(Cut(kWidth, kHeight, Standing<220>));
    s.pictures.push_back(Cut(kWidth, kHeight, Standing<400>));
    s.pictures.push_back(Cut(kWidth, kHeight, Standing<580>));
    s.pictures.push_back(Cut(kWidth, kHeight, MessageBox));
    s.pictures.push_back(Cut(24 * 10, 24 * 6, Glyphs));
    D3DXMATRIX identity, m, step;
    D3DXMatrixIdentity(&identity);
    for (int p = 0; p < 5; ++p) AddQuads(s.quads, p, s.pictures[p], 0, 0, kWidth, kHeight, identity, 0, 0, 0xFFFFFFFFu);
    // The sheet of ten by six cells fits one tile, so a glyph is one quad. On screen they run 28
    // to a line: glyph 30 is cell (0, 3) of the sheet and lands at x = 60 + 2 * 24 = 108, y = 460
    // + 30 = 490.
    for (int g = 0; g < 60; ++g)
      AddQuads(s.quads, 5, s.pictures[5], g % 10 * 24, g / 10 * 24, 24, 24, identity, 60 + g % 28 * 24,
               460 + g / 28 * 30, 0xFFFFFFFFu);
    // Turned about the centre by 0.05 turns and scaled by 1.2.
    D3DXMatrixTranslation(&m, -400, -300, 0);
    // D3DX transforms row vectors, so a matrix multiplied on the right acts after those before it.
    // Scaling and turning work about the origin, hence the centre is moved there first and back
    // last.
    D3DXMatrixScaling(&step, 1.2f, 1.2f, 0);
    D3DXMatrixMultiply(&m, &m, &step);
    D3DXMatrixRotationZ(&step, 0.05f * 6.2831855f);
    D3DXMatrixMultiply(&m, &m, &step);
    D3DXMatrixTranslation(&step, 400, 300, 0);
    D3DXMatrixMultiply(&m, &m, &step);
    AddQuads(s.quads, 0, s.pictures[0], 0, 0, kWidth, kHeight, m, 0, 0, 0xA0FFFFFFu);
    return s;
  }();
  return scene;
}

// Our device on the headless backend.
struct DeviceRenderer {
  DeviceRenderer() {
    device->CreateVertexBuffer(168, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_MANAGED, &buffer);
    for (const Picture& p : StandardScene().pictures) {
      textures.emplace_back();
      for (const auto& t : p.tiles) {
        Direct3DTexture8* texture = nullptr;
        device->CreateTexture(kTile, kTile, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
        std::memcpy(texture->Pixels(), t.data(), t.size() * 4);
        textures.back().push_back(texture);
      }
    }
  }
  ~DeviceRenderer() {
    // Unbinds the last texture and the buffer before our references are dropped. The members are
    // destroyed after this body, so the device is still there for these calls.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0);
    for (auto& list : textures)
      for (Direct3DTexture8* t : list) t->Release();
    buffer->Release();
  }
  void Frame() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetStreamSource(0, buffer, 28);
    device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    for (const Quad& q : StandardScene().quads) {
      std::uint8_t* bytes = nullptr;
      // Four corners of 28 bytes. The same buffer is refilled for each quad, so a frame makes 132
      // locks and 132 draw calls.
      buffer->Lock(0, 112, &bytes, 0);
      std::memcpy(bytes, q.c, sizeof q.c);
      buffer->Unlock();
      device->SetTexture(0, textures[q.picture][q.tile]);
      device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
  }
  HeadlessBackend backend;
  TestDevice test;
  // Read from test, which must therefore be declared, and so constructed, before it.
  Direct3DDevice8* device = test.device;
  Direct3DVertexBuffer8* buffer = nullptr;
  std::vector<std::vector<Direct3DTexture8*>> textures;
};

struct SdlRenderer {
  SdlRenderer() {
    target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
    for (const Picture& p : StandardScene().pictures) {
      textures.emplace_back();
      for (const auto& t : p.tiles) {
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTile, kTile);
        SDL_UpdateTexture(texture, nullptr, t.data(), kTile * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures.back().push_back(texture);
      }
    }
  }
  ~SdlRenderer() {
    for (auto& list : textures)
      for (SDL_Texture* t : list) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
  }
  void Frame() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // SDL takes a triangle list where the device takes a strip; both split the quad from top right
    // to bottom left.
    static const int indices[6] = {0, 1, 2, 1, 3, 2};
    for (const Quad& q : StandardScene().quads) {
      SDL_Vertex v[4];
      for (int k = 0; k < 4; ++k) {
        const std::uint32_t c = q.c[k].diffuse;
        // SDL puts pixel centres at half coordinates.
        v[k].position = {q.c[k].x + 0.5f, q.c[k].y + 0.5f};
        v[k].color = {static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                      static_cast<Uint8>(c >> 24)};
        v[k].tex_coord = {q.c[k].u, q.c[k].v};
      }
      SDL_RenderGeometry(renderer, textures[q.picture][q.tile], v, 4, indices, 6);
    }
    // SDL may queue draw commands. Without the flush, part of the drawing could fall outside the
    // frame that asked for it.
    SDL_RenderFlush(renderer);
  }
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::vector<std::vector<SDL_Texture*>> textures;
};

// pixman images wrap the memory they are given without copying it: target writes straight into
// pixels, which must not be resized while it exists, and the sources read the scene's own tiles.
struct PixmanRenderer {
  PixmanRenderer() : pixels(kWidth * kHeight) {
    target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    for (const Picture& p : StandardScene().pictures) {
      images.emplace_back();
      for (const auto& t : p.tiles)
        images.back().push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kTile, kTile,
                                                         const_cast<std::uint32_t*>(t.data()), kTile * 4));
    }
  }
  ~PixmanRenderer() {
    for (auto& [alpha, mask] : masks) pixman_image_unref(mask);
    for (auto& list : images)
      for (pixman_image_t* i : list) pixman_image_unref(i);
    pixman_image_unref(target);
  }
  // Makes the solid mask for an 8-bit alpha on first use and keeps it for the destructor to
  // release. The scene has two alphas, 0xFF and 0xA0, so later frames make none.
  pixman_image_t* Mask(std::uint32_t alpha) {
    auto it = masks.find(alpha);
    if (it != masks.end()) return it->second;
    // Widens 8 bits to 16 over the full range: 0xA0 becomes 0xA0A0 and 0xFF becomes 0xFFFF.
    const pixman_color_t c{0, 0, 0, static_cast<std::uint16_t>(alpha * 257)};
    return masks[alpha] = pixman_image_create_solid_fill(&c);
  }
  void Frame() {
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    const pixman_box32_t all{0, 0, kWidth, kHeight};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &black, 1, &all);
    for (const Quad& q : StandardScene().quads) {
      pixman_image_t* src = images[q.picture][q.tile];
      // AddQuads gives a quad's corners one colour, so the first will do. Its alpha alone reaches
      // the mask, which is enough while the scene's corner colours are white.
      pixman_image_t* mask = Mask(q.c[0].diffuse >> 24);
      const Corner &tl = q.c[0], &tr = q.c[1], &bl = q.c[2];
      if (tl.y == tr.y && tl.x == bl.x) {
        // Rounding up undoes the half-pixel shift: -0.5 becomes 0 and 767.5 becomes 768. The last
        // column's width is 799.5 - 767.5 = 32.
        const int x = static_cast<int>(std::ceil(tl.x)), y = static_cast<int>(std::ceil(tl.y));
        const int w = static_cast<int>(std::lround((tr.x - tl.x))), h = static_cast<int>(std::lround(bl.y - tl.y));
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, target, static_cast<int>(tl.u * kTile),
                                 static_cast<int>(tl.v * kTile), 0, 0, x, y, w, h);
        continue;
      }
      // Screen to texel: the inverse of the quad's affine map.
      const double ax = (tr.x - tl.x) / ((tr.u - tl.u) * kTile), ay = (tr.y - tl.y) / ((tr.u - tl.u) * kTile);
      // (ax, ay) is the screen step for one texel to the right, (bx, by) for one texel down. The
      // turned layer has ax = by = 1.2 * cos 18° = 1.141 and ay = -bx = 1.2 * sin 18° = 0.371, so
      // det is 1.44. AddQuads makes no empty quads, so the divisors are not zero.
      const double bx = (bl.x - tl.x) / ((bl.v - tl.v) * kTile), by = (bl.y - tl.y) / ((bl.v - tl.v) * kTile);
      const double det = ax * by - ay * bx;
      const double ox = tl.x - tl.u * kTile * ax - tl.v * kTile * bx, oy = tl.y - tl.u * kTile * ay - tl.v * kTile * by;
      const double i11 = by / det, i12 = -bx / det, i21 = -ay / det, i22 = ax / det;
      const double xs[4] = {q.c[0].x, q.c[1].x, q.c[2].x, q.c[3].x}, ys[4] = {q.c[0].y, q.c[1].y, q.c[2].y, q.c[3].y};
      const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
      const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
      const int x1 = std::min(kWidth, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
      const int y1 = std::min(kHeight, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
      if (x0 >= x1 || y0 >= y1) continue;
      // Destination pixel (x0 + i, y0 + j) samples the source at M^-1 of its position.
      pixman_transform_t t;
      const double tx = -(i11 * (ox - x0) + i12 * (oy - y0)), ty = -(i21 * (ox - x0) + i22 * (oy - y0));
      // Supplies the last row, 0 0 1; the upper two rows are then filled in as 16.16 fixed point.
      pixman_transform_init_identity(&t);
      t.matrix[0][0] = pixman_double_to_fixed(i11);
      t.matrix[0][1] = pixman_double_to_fixed(i12);
      t.matrix[0][2] = pixman_double_to_fixed(tx);
      t.matrix[1][0] = pixman_double_to_fixed(i21);
      t.matrix[1][1] = pixman_double_to_fixed(i22);
      t.matrix[1][2] = pixman_double_to_fixed(ty);
      pixman_image_set_transform(src, &t);
      pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
      // The box also covers pixels beside the turned tile. They map outside the source, which
      // pixman reads as transparent by default, so OVER leaves them as they were.
      pixman_image_composite32(PIXMAN_OP_OVER, src, mask, target, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
      // The turned layer shares its images with the background, so a transform left set would
      // still be on them when the next frame draws.
      pixman_image_set_transform(src, nullptr);
    }
  }
  std::vector<std::uint32_t> pixels;
  pixman_image_t* target = nullptr;
  std::vector<std::vector<pixman_image_t*>> images;
  std::map<std::uint32_t, pixman_image_t*> masks;
};

void BM_Device(benchmark::State& state) {
  DeviceRenderer r;
  for (auto _ : state) {
    r.Frame();
    benchmark::DoNotOptimize(r.device->BackBuffer()[0]);
  }
}
BENCHMARK(BM_Device)->Unit(benchmark::kMillisecond);

void BM_SdlSoftware(benchmark::State& state) {
  SdlRenderer r;
  for (auto _ : state) {
    r.Frame();
    benchmark::DoNotOptimize(static_cast<std::uint32_t*>(r.target->pixels)[0]);
  }
}
BENCHMARK(BM_SdlSoftware)->Unit(benchmark::kMillisecond);

void BM_Pixman(benchmark::State& state) {
  PixmanRenderer r;
  for (auto _ : state) {
    r.Frame();
    benchmark::DoNotOptimize(r.pixels[0]);
  }
}
BENCHMARK(BM_Pixman)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per frame for the closing comparison.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Notes seconds per iteration under the bare function name, then prints as usual. Aggregates
  // such as means are passed over, and with repetitions the last run's figure stays.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& s = reporter.seconds;
  // A filter on the command line can leave benchmarks out, and at() would throw for a missing one.
  if (s.count("BM_Device") && s.count("BM_SdlSoftware") && s.count("BM_Pixman")) {
    const double device = s.at("BM_Device"), sdl = s.at("BM_SdlSoftware"), pixman = s.at("BM_Pixman");
    std::printf("\nframe: device %.3f ms, SDL software %.3f ms, pixman %.3f ms\n", device * 1e3, sdl * 1e3,
                pixman * 1e3);
    // With 2 ms for the device, 4 ms for pixman and 20 ms for SDL this prints 0.50 and 10.0, just
    // meeting both goals.
    std::printf("device / pixman = %.2f (goal <= 0.5), SDL / device = %.1f (goal >= 10)\n", device / pixman,
                sdl / device);
  }
  benchmark::Shutdown();
  return 0;
}
