#pragma once
// The message font, made anew from the settings by every MsgMove and every
// return from the configuration screen into a game.
namespace Kestrune::GRAPHICS {
class CDXMOTIONMANAGER;
class MotionList;
}  // namespace Kestrune::GRAPHICS
class CAPP;

// A new message font (Gothic or Mincho face by the settings) becomes
// CAPP::MessageFont and the font of `motion` (when given). The fonts it
// replaces are freed once no motion of `motions` uses them, so a long
// session holds no more fonts than it has message motions.
void RenewMessageFont(CAPP& app, const Kestrune::GRAPHICS::MotionList* motions,
                      Kestrune::GRAPHICS::CDXMOTIONMANAGER* motion);
