#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Recipe.h"

namespace quorvane::assetgen {

// Mono sound at a fixed rate, samples in -1..1.
struct Pcm {
    int rate = 44100;
    std::vector<float> samples;
};

// A sound effect from a recipe of kind "effect": `seconds` (the exact length) and `tones`, a
// ';'-separated list of "WAVE FROM[>TO] START LENGTH VOLUME" (Hz, seconds, 0..1) with WAVE one
// of sine, tri, square, saw, bell, pluck, noise (for noise FROM>TO is the low-pass cut-off).
// Each tone rises in 4 ms and dies away to exactly zero at its end.
Pcm SynthesizeEffect(const Recipe& recipe);

// A loop of music from a recipe of kind "music": `bpm`, `bars` (4/4), and tracks `lead`,
// `bass`, `pad` as "WAVE|NOTE:BEATS NOTE:BEATS ..." (NOTE like E5, chords as C4+E4+G4, "-" a
// rest), plus `drums` as one bar of eighth-note steps (k kick, s snare, h hat, - rest).
// Every track must fill the loop exactly. Every note ends at zero inside its own length, so
// the loop starts and ends on silence and repeats without a click.
Pcm SynthesizeMusic(const Recipe& recipe);

// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"; throws on bad names.
double NoteFrequency(const std::string& note);

}  // namespace quorvane::assetgen
