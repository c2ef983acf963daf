// One frame of a game screen built from real layers: UpdateAll and DrawAll
// of an opaque background, three standing pictures with transparent
// surroundings, a message layer (its window picture and sixty characters
// typing in, 24x24 glyphs) and an 800x600 layer turned by 0.05 turns and
// scaled by 1.2 in front.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/cdxlayer.h"
#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/cdxtextlayer.h"
#include "engine/graphics/motion_list.h"
#include "engine/graphics/system_motions.h"
#include "game/app/mouse_state.h"
#include "platform/font/gdi_font.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/synthetic_font.h"
#include "platform/headless/test_device.h"
#include "platform/headless/test_images.h"

using namespace Kestrune::GRAPHICS;
namespace fs = std::filesystem;

namespace {

constexpr int kTypingDelay = 2;  // frames between characters

// Sixty two-byte characters on three lines.
std::string Message() {
  std::string text;
  for (int line = 0; line < 3; ++line) {
    if (line) text += "\n";
    for (int i = 0; i < 20; ++i) text += "あ";
  }
  return text;
}

void WritePicture(const std::string& path, std::uint32_t (*pattern)(int x, int y)) {
  std::vector<std::uint32_t> pixels(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) pixels[y * 800 + x] = pattern(x, y);
  const std::vector<std::uint8_t> png = platform::EncodePng(pixels, 800, 600);
  fs::create_directories(fs::path(path).parent_path());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(png.data(), 1, png.size(), file);
  std::fclose(file);
}

std::uint32_t Ground(int x, int y) { return 0xFF203040u | static_cast<std::uint32_t>((x ^ y) & 0x3F) << 16; }
// An opaque figure, soft at its sides, in a third of the screen.
template <int kLeft>
std::uint32_t Figure(int x, int y) {
  const int inside = std::min(x - kLeft, kLeft + 260 - x);
  if (inside < 0 || y < 80) return 0;
  const std::uint32_t alpha = inside >= 16 ? 255 : inside * 16;
  return alpha << 24 | 0xD0A080u;
}
std::uint32_t Window(int, int y) { return y >= 430 ? 0xC0102040u : 0u; }

class Scene {
 public:
  Scene() {
    std::string folder = (fs::temp_directory_path() / "twlayerbenchXXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    folder_ = folder;
    previous_ = fs::current_path();
    fs::current_path(folder_);
    WritePicture("data/bg/ground.png", Ground);
    WritePicture("data/st/left.png", Figure<30>);
    WritePicture("data/st/middle.png", Figure<270>);
    WritePicture("data/st/right.png", Figure<510>);
    WritePicture("data/if/window.png", Window);

    // Glyphs of 22x22 in 24x24 cells.
    synthetic_.ascent = 20;
    synthetic_.descent = 4;
    synthetic_.dual = platform::SyntheticGlyph{22, 22, 1, 20, 24, 64, false};
    font_ = platform::CreateFont(24, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0, platform::SHIFTJIS_CHARSET, 0, 0,
                                 platform::ANTIALIASED_QUALITY, 0, "Synthetic");
    CreateSystemMotions(motions_);
    typing_ = &motions_.Motion(kSysFadein250ms)->manager;
    typing_->font = font_;

    manager_ = new CDXLAYERMANAGER(test_.device, &mouse_, nullptr);
    Opaque(manager_->CreateLayer("bg", 0, 0), "data/bg/ground.png");
    Opaque(manager_->CreateLayer("st0", 0, 0), "data/st/left.png");
    Opaque(manager_->CreateLayer("st1", 0, 0), "data/st/middle.png");
    Opaque(manager_->CreateLayer("st2", 0, 0), "data/st/right.png");
    text_ = manager_->CreateTextLayer("msg", 60, 450);
    Opaque(text_, "data/if/window.png");
    text_->SetText(Message().c_str());
    CDXLAYER* turned = manager_->CreateLayer("turned", 0, 0);
    Opaque(turned, "data/bg/ground.png");
    turned->params[MP::W] = turned->params[MP::H] = 1.2;
    turned->params[MP::T] = 0.05;
    turned->alignX = turned->alignY = 1;
    turned->params[MP::X] = 400;
    turned->params[MP::Y] = 300;
    turned->params[MP::A] = 0xA0 / 255.0;
    StartMessage();
  }
  ~Scene() {
    DeleteLayerManager(manager_);
    platform::DeleteObject(font_);
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(folder_, ignored);
  }

  void StartMessage() {
    text_->ApplyMotion(typing_, kTypingDelay);
    text_->RenderGlyphs(0xFFFFFFFFu);
  }
  bool Typed() const { return text_->IsFinished(); }
  void Update() { manager_->UpdateAll(); }
  void Draw() {
    manager_->ClearScreen();
    manager_->SetRenderStates();
    manager_->DrawAll();
  }

 private:
  static void Opaque(CDXLAYER* layer, const char* picture) {
    layer->LoadImage(picture);
    layer->params[MP::A] = 1.0;
  }

  platform::HeadlessBackend backend_;
  platform::TestDevice test_;
  platform::SyntheticFont synthetic_;
  platform::FontHandle font_ = nullptr;
  MotionList motions_;
  CDXMOTIONMANAGER* typing_ = nullptr;
  MouseState mouse_{};
  fs::path folder_, previous_;
  CDXLAYERMANAGER* manager_ = nullptr;
  CDXTEXTLAYER* text_ = nullptr;
};

// The whole frame while the message types in, started again once shown.
void BM_LayerFrameTyping(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.Update();
    scene.Draw();
    if (scene.Typed()) scene.StartMessage();
  }
}
BENCHMARK(BM_LayerFrameTyping)->Unit(benchmark::kMillisecond);

// UpdateAll alone: six layer movers and sixty character movers.
void BM_LayerUpdateAllTyping(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.Update();
    if (scene.Typed()) scene.StartMessage();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayerUpdateAllTyping);

// DrawAll alone once the message is shown: every layer and all sixty glyphs.
void BM_LayerDrawAllShown(benchmark::State& state) {
  Scene scene;
  while (!scene.Typed()) scene.Update();
  for (auto _ : state) scene.Draw();
}
BENCHMARK(BM_LayerDrawAllShown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
