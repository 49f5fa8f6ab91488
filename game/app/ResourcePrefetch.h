#pragma once

namespace game {

// Starts reading, off the frame loop, what the screens after the logo are built from: every
// picture of the preload list (into the texture cache), every bitmap font's definition and
// the system font's file. The logo screen has seconds with nothing to do but its animation;
// without this, the title screen's first frame decodes a 2048-pixel font page and parses its
// definition, and its first message reads a 4.7 MB font, all on the frame loop. The title's
// own preloading step still requests every picture; those already cached complete at once.
void PrefetchResources();

// True while a background load (a picture of the texture cache's loader, a font of the
// engine's task pool) has not yet passed its completion on to the frame loop.
bool IsBackgroundLoadPending();

}  // namespace game
