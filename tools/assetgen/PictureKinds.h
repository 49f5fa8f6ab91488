#pragma once

#include <cairo.h>

#include "tools/assetgen/Colour.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Recipe.h"

// The picture kinds of the recipes, one drawing function each, grouped by what they draw:
// board pieces (PieceArt.cpp), effect textures and small sprites (EffectArt.cpp) and
// interface pieces (InterfaceArt.cpp). Pictures.cpp maps the kind names to them.
namespace quorvane::assetgen::art {

// What a kind draws on: the context (origin at the picture's top left), the recipe and the
// picture's size in pixels.
struct Canvas {
    cairo_t* cr;
    const Recipe& recipe;
    Fonts& fonts;
    double w, h;
};

using KindFn = void (*)(Canvas&);

// board pieces
void Star(Canvas& c);
void Bomb(Canvas& c);
void Coin(Canvas& c);

// effect textures and small sprites
void GlowKind(Canvas& c);
void Sparkle(Canvas& c);
void Ring(Canvas& c);
void Streak(Canvas& c);
void Burst(Canvas& c);
void Spinner(Canvas& c);
void Flag(Canvas& c);
void BlackHole(Canvas& c);
void Radial(Canvas& c);
void Solid(Canvas& c);

// interface pieces
void Button(Canvas& c);
void Panel(Canvas& c);
void Box(Canvas& c);
void Bar(Canvas& c);
void Banner(Canvas& c);
void Background(Canvas& c);
void Caption(Canvas& c);
void Icon(Canvas& c);
void Sign(Canvas& c);
void TextPage(Canvas& c);

}  // namespace quorvane::assetgen::art
