#pragma once

namespace game {

// How many of the five colours new pieces leave out, by the share of the playing time left
// (percent): 2 allows the deal's three colours, 1 four, 0 all five. The colour item narrows
// the two stretches that would otherwise allow all five.
int ColourGapFor(float percentLeft, bool colourItemEquipped);

}  // namespace game
