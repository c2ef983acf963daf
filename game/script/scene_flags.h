#pragma once
// Flags the runner and the wait commands set on every layer of a script's
// scene layer manager at once (none without a manager).
namespace Kestrune::GRAPHICS {
class CDXLAYERMANAGER;
}

void SetLayersSkip(Kestrune::GRAPHICS::CDXLAYERMANAGER* layers, int skip);
// Layers still moving then no longer hold the next step back.
void MarkLayersFinished(Kestrune::GRAPHICS::CDXLAYERMANAGER* layers);
