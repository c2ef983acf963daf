/*
 * Swaps the message font: it notes the handles about to be replaced, creates a font from the
 * configured face, stores it in the app and the given motion, then deletes each old handle that no
 * motion in the list still holds. The motion must take the new font before InUse runs, or its old
 * one would still count as used.
 */
#include "game/script/message_font.h"

#include "engine/graphics/motion_list.h"
#include "game/app/capp.h"
#include "platform/font/gdi_font.h"

using Kestrune::GRAPHICS::MotionList;
using platform::FontHandle;

namespace {

bool InUse(const MotionList* motions, FontHandle font) {
  if (motions == nullptr) return false;
  for (const auto& motion : motions->motions)
    if (motion != nullptr && motion->manager.font == font) return true;
  return false;
}

}  // namespace

void RenewMessageFont(CAPP& app, const MotionList* motions, Kestrune::GRAPHICS::CDXMOTIONMANAGER* motion) {
  using namespace platform;
  const FontHandle replaced[2] = {app.MessageFont, motion != nullptr ? motion->font : nullptr};
  const int face = app.configData.fontChoice == 'g' ? app.GothicFaceIndex : app.MinchoFaceIndex;
  app.MessageFont = CreateFont(24, 12, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               app.FaceName(face));
  if (motion != nullptr) motion->font = app.MessageFont;
  // Motions defined earlier keep the font they were given until then.
  if (replaced[0] != nullptr && !InUse(motions, replaced[0])) DeleteObject(replaced[0]);
  // When both slots held the same handle the first test has settled it; comparing them prevents a
  // second DeleteObject.
  if (replaced[1] != nullptr && replaced[1] != replaced[0] && !InUse(motions, replaced[1]))
    DeleteObject(replaced[1]);
}
