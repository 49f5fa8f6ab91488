/*
 * Renders sound effects and looping music from recipe text into sample buffers. Both entry points
 * size the buffer first, turn the text into Tone records and let AddTone mix each one in as
 * waveform times envelope times volume. Tones add up freely and may exceed full scale, so the
 * level is limited once, after the last tone. Noise seeds start from a fixed number and go up by
 * one per tone, so the same recipe gives the same noise.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "tools/assetgen/Random.h"

namespace quorvane::assetgen {
namespace {

constexpr double kTwoPi = 2 * M_PI;

// "kick" shares the sine and "pluck" the saw; those pairs differ just in their envelope. An
// unknown name throws, which SynthesizeEffect uses as its name check.
double Wave(const std::string& wave, double phase) {
    // phase in cycles; the harmonics are few so the bright waves stay soft
    const double p = phase - std::floor(phase);
    if (wave == "sine" || wave == "kick")
        return std::sin(kTwoPi * p);
    if (wave == "tri")
        return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    if (wave == "square")
        return std::tanh(4 * std::sin(kTwoPi * p)) * 0.8;
    if (wave == "saw" || wave == "pluck") {
        double sum = 0;
        for (int k = 1; k <= 6; ++k)
            sum += std::sin(kTwoPi * p * k) / k;
        return sum * 0.55;
    }
    if (wave == "bell") {
        // The upper partials use the unwrapped phase, because 3.01 is not a whole multiple and
        // would jump at each wrap.
        return 0.6 * std::sin(kTwoPi * p) + 0.25 * std::sin(kTwoPi * phase * 2.0) +
               0.15 * std::sin(kTwoPi * phase * 3.01);
    }
    throw std::invalid_argument("unknown wave '" + wave + "'");
}

// The envelope of a tone `t` seconds into its `length`: a short rise, a decay whose speed
// depends on the wave, and a fade that reaches exactly zero at the end.
double Envelope(const std::string& wave, double t, double length) {
    if (t < 0 || t >= length)
        return 0;
    // The shares of the length keep short tones in shape: 0.1 s gets a 0.004 s rise and a 0.03 s
    // fade, while 0.01 s gets 0.002 and 0.003.
    const double attack = std::min(0.004, length * 0.2);
    const double rise = t < attack ? t / attack : 1.0;
    const bool percussive = wave == "pluck" || wave == "bell" || wave == "noise" || wave == "kick";
    const double decay = percussive ? std::exp(-4.0 * t / length) : 1.0 - 0.3 * t / length;
    const double release = std::min(0.03, length * 0.3);
    const double fall = t > length - release ? (length - t) / release : 1.0;
    return rise * decay * fall;
}

struct Tone {
    std::string wave;
    double from = 440, to = 440, start = 0, length = 0.1, volume = 0.5;
};

void AddTone(std::vector<float>& out, int rate, const Tone& tone, uint32_t seed) {
    const size_t first = static_cast<size_t>(std::lround(tone.start * rate));
    const size_t count = static_cast<size_t>(std::lround(tone.length * rate));
    Random random(seed);
    double phase = 0, low = 0;
    // Samples beyond the buffer are dropped, so rounding at the end cannot write outside it.
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double share = t / tone.length;
        // exponential glide between the two frequencies
        const double frequency = tone.from * std::pow(tone.to / tone.from, share);
        double value;
        if (tone.wave == "noise") {
            const double white = random.Uniform() * 2 - 1;
            // One-pole low-pass whose cutoff follows the glide. The cap at 1 lets the white noise
            // through unchanged and keeps the filter from overshooting.
            const double k = std::min(1.0, kTwoPi * frequency / rate);
            low += k * (white - low);
            value = low * 1.6;
        } else {
            value = Wave(tone.wave, phase);
            // The phase is summed step by step, so the wave stays continuous while the frequency
            // glides.
            phase += frequency / rate;
        }
        out[first + i] +=
            static_cast<float>(value * tone.volume * Envelope(tone.wave, t, tone.length));
    }
}

void Limit(std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    // Quieter mixes stay as they are. A peak of 1.9 halves every sample, which keeps the balance
    // between tones.
    if (peak > 0.95f) {
        for (float& s : samples)
            s *= 0.95f / peak;
    }
}

[[noreturn]] void Fail(const Recipe& recipe, const std::string& what) {
    throw std::runtime_error(recipe.source + ": " + recipe.path + ": " + what);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        const size_t first = part.find_first_not_of(' ');
        // Blank parts are dropped, so a trailing separator does no harm.
        if (first == std::string::npos)
            continue;
        parts.push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
    }
    return parts;
}

}  // namespace

double NoteFrequency(const std::string& note) {
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') {
        throw std::invalid_argument("bad note '" + note + "'");
    }
    int semitone = kSemitones[note[0] - 'A'];
    size_t at = 1;
    if (note[at] == '#') {
        ++semitone;
        ++at;
    } else if (note[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one octave digit must remain. The length is tested first, so "A#" fails before
    // anything past its end is read.
    if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') {
        throw std::invalid_argument("bad note '" + note + "'");
    }
    const int octave = note[at] - '0';
    // Counts semitones from A4: C4 gives -9, about 261.6 Hz, and Bb3 gives -12 + 10 - 9 = -11,
    // about 233.1 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

Pcm SynthesizeEffect(const Recipe& recipe) {
    Pcm pcm;
    const double seconds = recipe.Number("seconds", 0);
    if (seconds <= 0)
        Fail(recipe, "an effect needs seconds=");
    pcm.samples.assign(static_cast<size_t>(std::lround(seconds * pcm.rate)), 0.f);
    uint32_t seed = 7;
    for (const std::string& text : Split(recipe.Text("tones"), ';')) {
        std::istringstream in(text);
        Tone tone;
        std::string frequencies;
        // A tone reads WAVE FROM[>TO] START LENGTH VOLUME, with times in seconds, such as "sine
        // 880>440 0 0.2 0.5".
        if (!(in >> tone.wave >> frequencies >> tone.start >> tone.length >> tone.volume)) {
            Fail(recipe, "bad tone '" + text + "'");
        }
        const size_t arrow = frequencies.find('>');
        try {
            tone.from = std::stod(frequencies.substr(0, arrow));
            tone.to =
                arrow == std::string::npos ? tone.from : std::stod(frequencies.substr(arrow + 1));
            // A trial call that reports a bad wave name along with the recipe. Noise is made in
            // AddTone and unknown to Wave, so a valid name stands in.
            Wave(tone.wave == "noise" ? "sine" : tone.wave, 0);
        } catch (const std::exception& e) {
            Fail(recipe, "bad tone '" + text + "': " + e.what());
        }
        // The tolerance absorbs floating-point sums: 0.1 + 0.2 comes out slightly above 0.3.
        if (tone.start + tone.length > seconds + 1e-9)
            Fail(recipe, "tone runs past the end: " + text);
        AddTone(pcm.samples, pcm.rate, tone, seed++);
    }
    Limit(pcm.samples);
    return pcm;
}

Pcm SynthesizeMusic(const Recipe& recipe) {
    Pcm pcm;
    const double bpm = recipe.Number("bpm", 120);
    const int bars = static_cast<int>(recipe.Number("bars", 4));
    const double beat = 60.0 / bpm;
    const int totalBeats = bars * 4;
    // the loop is a whole number of samples per beat, so bars line up exactly
    const size_t samplesPerBeat = static_cast<size_t>(std::lround(beat * pcm.rate));
    pcm.samples.assign(samplesPerBeat * totalBeats, 0.f);
    // Taken back from the rounded sample count, so notes stay on the buffer's beat grid even when
    // the tempo does not divide evenly.
    const double beatSeconds = static_cast<double>(samplesPerBeat) / pcm.rate;
    uint32_t seed = 11;
    const struct {
        const char* key;
        double volume;
    } tracks[] = {{"lead", 0.3}, {"bass", 0.32}, {"pad", 0.12}, {"lead2", 0.2}};
    for (const auto& track : tracks) {
        if (!recipe.Has(track.key))
            continue;
        const std::string text = recipe.Text(track.key);
        const size_t bar = text.find('|');
        if (bar == std::string::npos)
            Fail(recipe, std::string(track.key) + " needs WAVE|notes");
        const std::string wave = text.substr(0, bar);
        double at = 0;
        std::istringstream notes(text.substr(bar + 1));
        std::string token;
        while (notes >> token) {
            const size_t colon = token.find(':');
            if (colon == std::string::npos)
                Fail(recipe, "note without beats: " + token);
            const double beats = std::stod(token.substr(colon + 1));
            const std::string names = token.substr(0, colon);
            // A "-" is a rest, which only moves the time on. Names joined by '+' form a chord, so
            // "C4+E4:2" starts two tones together for two beats.
            if (names != "-") {
                for (const std::string& name : Split(names, '+')) {
                    Tone tone;
                    tone.wave = wave;
                    try {
                        tone.from = tone.to = NoteFrequency(name);
                    } catch (const std::exception& e) {
                        Fail(recipe, e.what());
                    }
                    tone.start = at * beatSeconds;
                    tone.length = beats * beatSeconds;
                    tone.volume = track.volume;
                    AddTone(pcm.samples, pcm.rate, tone, seed++);
                }
            }
            at += beats;
        }
        // Each track must fill the loop exactly, 16 beats for 4 bars, so that it repeats in step
        // with the others. The tolerance allows for fractional beats.
        if (std::fabs(at - totalBeats) > 1e-6) {
            Fail(recipe, std::string(track.key) + " has " + std::to_string(at) +
                             " beats, the loop " + std::to_string(totalBeats));
        }
    }
    const std::string drums = recipe.Text("drums");
    if (!drums.empty()) {
        const double step = beatSeconds / 2;  // eighth notes
        const int steps = totalBeats * 2;
        for (int i = 0; i < steps; ++i) {
            // The pattern repeats until the loop is full: 8 characters play 4 times over the 32
            // steps of 4 bars. Characters other than k, s and h are silent steps.
            const char hit = drums[i % drums.size()];
            Tone tone;
            if (hit == 'k')
                tone = {"kick", 150, 45, 0, step * 0.95, 0.55};
            else if (hit == 's')
                tone = {"noise", 5000, 1800, 0, step * 0.8, 0.3};
            else if (hit == 'h')
                tone = {"noise", 12000, 9000, 0, step * 0.35, 0.12};
            else
                continue;
            // The start is set here because the presets above leave it at 0. Their lengths stay
            // below one step, so a hit ends before the next begins.
            tone.start = i * step;
            AddTone(pcm.samples, pcm.rate, tone, seed++);
        }
    }
    Limit(pcm.samples);
    return pcm;
}

}  // namespace quorvane::assetgen
