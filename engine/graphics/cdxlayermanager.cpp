/*
 * Runs a stack of layers through each frame: UpdateAll completes finished transitions and advances
 * the movers, then DrawAll paints the visible layers in list order. A layer's id doubles as its
 * index, which holds because Append is the one place that numbers and stores layers. A transition
 * ends in HandOver, which moves the picture by loading its recorded path into the target.
 */
#include "engine/graphics/cdxlayermanager.h"

#include <cstring>
#include <memory>

#include "engine/graphics/cdximagemanager.h"
#include "engine/graphics/cdxstatictextlayer.h"
#include "engine/graphics/cdxtextlayer.h"

using namespace platform;

namespace Kestrune::GRAPHICS {
namespace {

// Counts the rows of kGroups in cdxmover.cpp from 0, so it must change if that table is reordered.
constexpr int kSettledA = 16;  // A's place among the mover's settled flags

}  // namespace

void LayerDeleter::operator()(CDXLAYER* layer) const {
  switch (layer->kind) {
    case kLayerText:
      delete static_cast<CDXTEXTLAYER*>(layer);
      break;
    case kLayerStaticText:
      delete static_cast<CDXSTATICTEXTLAYER*>(layer);
      break;
    // Plain layers and choice buttons, both allocated as CDXLAYER. A text layer whose kind was
    // changed would end up here with its derived part never destroyed.
    default:
      layer->~CDXLAYER();
      ::operator delete(layer);
      break;
  }
}

CDXLAYERMANAGER::CDXLAYERMANAGER(Direct3DDevice8* d3dDevice, MouseState* mouseState, SYSTEM::CDXINPUT* inputObject) {
  ClearDeviceBlock();
  nextId = 0;
  device = d3dDevice;
  mouse = mouseState;
  input = inputObject;
  imageManager = new CDXIMAGEMANAGER(device);
}

CDXLAYERMANAGER::~CDXLAYERMANAGER() {
  // This frees the images while the layers still point at them, so no layer destructor may touch
  // its image.
  delete imageManager;
  imageManager = nullptr;
  layers.clear();
}

void DeleteLayerManager(CDXLAYERMANAGER* manager) { delete manager; }

void CDXLAYERMANAGER::ClearDeviceBlock() {
  device = nullptr;
  imageManager = nullptr;
  mouse = nullptr;
  input = nullptr;
}

void CDXLAYERMANAGER::ResetIds() {
  if (layers.empty()) nextId = 0;
}

HRESULT CDXLAYERMANAGER::SetRenderStates() { return imageManager->SetRenderStates(); }

HRESULT CDXLAYERMANAGER::ClearScreen() { return device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0); }

void CDXLAYERMANAGER::Append(CDXLAYER* layer, int kind) {
  layer->kind = kind;
  layer->id = nextId++;
  layers.emplace_back(layer);
}

CDXLAYER* CDXLAYERMANAGER::CreateLayer(const char* name, int width, int height) {
  auto* layer = new CDXLAYER(this, name, width, height);
  Append(layer, kLayerPlain);
  return layer;
}

CDXTEXTLAYER* CDXLAYERMANAGER::CreateTextLayer(const char* name, int offsetX, int offsetY) {
  auto* layer = new CDXTEXTLAYER(this, name, offsetX, offsetY);
  Append(layer, kLayerText);
  return layer;
}

CDXSTATICTEXTLAYER* CDXLAYERMANAGER::CreateStaticTextLayer(const char* name, int width, int height) {
  auto* layer = new CDXSTATICTEXTLAYER(this, name, width, height);
  Append(layer, kLayerStaticText);
  return layer;
}

int CDXLAYERMANAGER::FindLayer(const char* name) const {
  // A null name given at creation is stored as "", so searching for "" finds the first such layer.
  if (name == nullptr) return -1;
  for (const auto& layer : layers)
    if (std::strcmp(layer->name, name) == 0) return layer->id;
  return -1;
}

CDXLAYER* CDXLAYERMANAGER::Layer(int id) const {
  // Also turns the -1 of a failed FindLayer into null.
  if (id < 0 || id >= static_cast<int>(layers.size())) return nullptr;
  return layers[id].get();
}

void CDXLAYERMANAGER::HandOver(CDXLAYER& layer) {
  CDXLAYER* target = Layer(layer.targetId);
  if (target == nullptr) {
    // Nowhere to hand the picture to: it stays on this layer.
    layer.transition = kTransitionNone;
    layer.transitionState = kTransitionHandedOver;
    return;
  }
  // The target loads first: the next call overwrites this layer's imagePath with the blank
  // picture's path.
  target->LoadImage(layer.imagePath);
  layer.LoadImage(kBlankPicturePath);
  layer.transition = kTransitionNone;
  // Restart clears the finished flag and resets the parameters; with A and VA at 0, DrawAll then
  // passes the layer over.
  layer.Restart();
  layer.params[MP::A] = 0.0;
  layer.params[MP::VA] = 0.0;
  layer.settled[kSettledA] = 1;
  layer.transitionState = kTransitionHandedOver;
}

void CDXLAYERMANAGER::UpdateAll() {
  // The count is taken once, so layers added during the loop wait for the next frame.
  const int n = static_cast<int>(layers.size());
  for (int i = 0; i < n; ++i) {
    CDXLAYER& layer = *layers[i];
    if (layer.transition >= 1) {
      // Tested before Update, so a motion that ends in this frame hands over in the next. A mover
      // that was never started already counts as finished. A Blind wipe can also finish earlier,
      // through the state that DrawTransition sets.
      if ((layer.transition == kTransitionCross || layer.transition == kTransitionBlind) && layer.finished)
        layer.transitionState = kTransitionFinished;
      if (layer.transitionState == kTransitionFinished) HandOver(layer);
    }
    layer.Update();
  }
}

void CDXLAYERMANAGER::DrawAll() {
  for (const auto& entry : layers) {
    CDXLAYER& layer = *entry;
    if (!(layer.params[MP::A] > 0.0 || layer.params[MP::VA] > 0.0)) continue;
    if (layer.transition == kTransitionBlind) {
      layer.DrawTransition();
      continue;
    }
    // Written into the mover itself, so the layer stays opaque for later frames too. The test
    // above comes first: a run-to-end layer with A and VA at 0 is still not drawn.
    if (layer.runToEnd != 0) layer.params[MP::A] = 1.0;
    layer.Draw();
  }
}

}  // namespace Kestrune::GRAPHICS
