#pragma once
// One screen's stack of layers: creates them (plain, text, static text),
// hands out ids in creation order (id = position in the list, as layers are
// only ever appended), finds them by name, updates them once per frame,
// completing transitions by handing a layer's picture to its target, and
// draws them in the same order, later layers in front. Owns the image
// manager and so every image of its layers.
#include <memory>
#include <vector>

#include "engine/graphics/cdxlayer.h"
#include "platform/d3d/d3d8.h"

struct MouseState;

namespace Kestrune::SYSTEM {
class CDXINPUT;
}

namespace Kestrune::GRAPHICS {

class CDXIMAGEMANAGER;
class CDXSTATICTEXTLAYER;
class CDXTEXTLAYER;

// Frees a layer by its kind tag: layers have no virtual destructor.
struct LayerDeleter {
  void operator()(CDXLAYER* layer) const;
};

// The blank picture a layer shows once it has handed its picture over.
inline constexpr const char* kBlankPicturePath = "data/dmy/null.png";

class CDXLAYERMANAGER final {
 public:
  // mouse and input are kept for the screens, not read here; input may be
  // null.
  CDXLAYERMANAGER(platform::Direct3DDevice8* device, MouseState* mouse, SYSTEM::CDXINPUT* input);
  ~CDXLAYERMANAGER();
  CDXLAYERMANAGER(const CDXLAYERMANAGER&) = delete;
  CDXLAYERMANAGER& operator=(const CDXLAYERMANAGER&) = delete;

  // Ids start again at 0; only on a manager without layers (elsewhere ids
  // would stop matching positions), otherwise nothing happens.
  virtual void ResetIds();
  virtual platform::HRESULT SetRenderStates();
  // The render target to opaque black.
  virtual platform::HRESULT ClearScreen();

  // Names are cut to 63 bytes at a character boundary.
  CDXLAYER* CreateLayer(const char* name, int width, int height);
  CDXTEXTLAYER* CreateTextLayer(const char* name, int offsetX, int offsetY);
  CDXSTATICTEXTLAYER* CreateStaticTextLayer(const char* name, int width, int height);
  // The id of the first layer whose name is exactly these bytes, or -1.
  int FindLayer(const char* name) const;
  // The layer with that id, or null outside the list.
  CDXLAYER* Layer(int id) const;
  int Count() const { return static_cast<int>(layers.size()); }

  // Once per frame: hands pictures over for finished transitions, then
  // each layer's own Update.
  void UpdateAll();
  // Once per frame after SetRenderStates: every layer with A > 0 or
  // VA > 0; Blind layers by their wipe, run-to-end layers opaque.
  void DrawAll();

  std::vector<std::unique_ptr<CDXLAYER, LayerDeleter>> layers;
  platform::Direct3DDevice8* device;  // not owned
  CDXIMAGEMANAGER* imageManager;      // owned
  MouseState* mouse;                  // not owned
  SYSTEM::CDXINPUT* input;            // not owned, may be null
  int nextId;

 private:
  void ClearDeviceBlock();
  void Append(CDXLAYER* layer, int kind);
  void HandOver(CDXLAYER& layer);
};

// Runs the destructor and frees the manager.
void DeleteLayerManager(CDXLAYERMANAGER* manager);

}  // namespace Kestrune::GRAPHICS
