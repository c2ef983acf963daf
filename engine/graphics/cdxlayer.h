#pragma once
// A layer: one image on screen, placed, scaled, turned, tinted and faded by
// the mover it is, found by name in its manager, and able to hand its
// picture over to another layer through the "Cross" and "Blind" transitions.
#include <cstdint>

#include "engine/graphics/cdxmover.h"
#include "platform/d3d/d3d8.h"
#include "platform/d3d/d3dx8.h"

namespace Kestrune::GRAPHICS {

class CDXIMAGE;
class CDXLAYERMANAGER;

// The kind tag decides how the manager deletes a layer.
enum LayerKind : int {
  kLayerPlain = 0,
  kLayerText = 4,
  kLayerStaticText = 5,
  kLayerChoiceButton = 12,  // a plain layer turned into a choice
};

// Transition kinds.
enum LayerTransition : int { kTransitionNone = 0, kTransitionCross = 1, kTransitionBlind = 3 };

// transitionState.
enum TransitionState : int { kTransitionRunning = 0, kTransitionFinished = 1, kTransitionHandedOver = 2 };

inline constexpr int kLayerTextSize = 64;  // name and imagePath, NUL included
inline constexpr int kBlindStripLimit = 16;

// Progress of a running Blind wipe (31 ints).
struct BlindWork {
  std::int32_t currentStrip;
  // Modes 0 and 1: pieces per strip. Modes 2 to 4: [0] comb pieces, [1]
  // sweep steps. Modes 5 and 6: [0] phase, [2] front, [3] cell width,
  // [4] calls.
  std::int32_t stripCounters[kBlindStripLimit];
  std::int32_t activeStrip;  // the counter that grows with time
  std::int32_t sweepOffset;
  std::int32_t spare[11];
  std::int32_t frameCount;  // drawn frames since the last counter step
};
static_assert(sizeof(BlindWork) == 31 * sizeof(std::int32_t));

// ARGB from a mover's A, R, G, B, each x 255 truncated; not masked (the
// mover keeps the colours within 0..1).
platform::D3DCOLOR PackMoverColor(const CDXMOVER& mover);

class CDXLAYER : public CDXMOVER {
 public:
  // A size that is not positive in either direction becomes the image
  // manager's default size in both. Only the manager creates layers.
  CDXLAYER(CDXLAYERMANAGER* manager, const char* name, int width, int height);

  // The mover's Update, then the layer matrix: W, H and T about the centre
  // of the image content placed at (X, Y), alignment ignored.
  void Update() override;
  // Zeroes the Blind work: the wipe starts from the beginning. Returns 0.
  virtual int ClearTransition();
  // Zeroes the settings, name to transitionState. Returns 0.
  virtual int ClearSettings();
  // Loads a picture file (plain or packed) into the 800x600 content; a file
  // that does not load leaves the picture. The path is recorded either way.
  virtual void LoadImage(const char* path);
  // The image from (SX, SY) truncated, width x height, scaled and turned
  // about the anchor.
  virtual void Draw();
  // This frame's pieces of the Blind wipe, advancing it; sets
  // transitionState to finished when the wipe completes.
  virtual void DrawTransition();

  platform::D3DCOLOR PackColor() const { return PackMoverColor(*this); }

  struct Origin {
    double x, y;
  };
  struct PointerCopy {
    int x, y;
  };

  CDXLAYERMANAGER* owner;  // not owned
  CDXIMAGE* image;         // owned by the owner's image manager
  BlindWork blindWork;
  platform::D3DXMATRIX layerMatrix;  // from the last Update
  // Settings.
  char name[kLayerTextSize];
  char imagePath[kLayerTextSize];
  int kind;
  int id;  // position in the manager's list
  int hover;                // choice buttons: pointer over it
  int press;                // choice buttons: 0 idle, 1 pressed, 2 taken
  Origin buttonOrigin;      // choice buttons: X, Y in the previous frame
  int width, height;        // the source rectangle Draw takes
  PointerCopy pointerCopy;  // choice buttons: the point tested
  int transition;           // LayerTransition
  int targetId;             // receives the picture at the hand-over
  int stripCount, delay, blindMode;
  int stripWidth;
  int delayStep;
  int transitionState;  // TransitionState

 protected:
  ~CDXLAYER() = default;

 private:
  friend struct LayerDeleter;
  void DrawPiece(int x, int pieceWidth);
  void DrawWhole();
  void StepTimer();
  void DrawStrips(bool fromRight);
  void DrawComb(bool fromRight);
  void DrawVenetian(bool linesFirst);
};

}  // namespace Kestrune::GRAPHICS
