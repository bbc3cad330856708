#include "Art.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The sound effects: short mono sounds made from a few partials and filtered noise. Every sound starts from
// silence and is faded out at its end, so none clicks on or off, and each is scaled to its own peak level so a
// button click stays quieter than a bomb.

namespace art {

namespace {

const int kRate = 44100;

using Buffer = std::vector<double>;

Buffer silence(double seconds) { return Buffer(std::size_t(seconds * kRate), 0.0); }

// One sine partial from `start` for `length` seconds: its pitch glides exponentially from f0 to f1 over `glide`
// seconds, it rises over `attack` seconds and dies away at `decay` per second. `vibrato` is a depth in
// semitones at 6 Hz.
struct Partial {
    double f0 = 440, f1 = 440, glide = 0;
    double amp = 1, attack = 0.003, decay = 8;
    double vibrato = 0;
};

void addPartial(Buffer& b, double start, double length, const Partial& p)
{
    const std::size_t s0 = std::size_t(start * kRate);
    const std::size_t n = std::min(b.size() - std::min(b.size(), s0), std::size_t(length * kRate));
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double g = p.glide > 0 ? std::min(1.0, t / p.glide) : 1.0;
        double f = p.f0 * std::pow(p.f1 / p.f0, g);
        if (p.vibrato > 0)
            f *= std::pow(2.0, p.vibrato / 12.0 * std::sin(2 * M_PI * 6.0 * t) * std::min(1.0, t * 4));
        phase += 2 * M_PI * f / kRate;
        const double env = std::min(1.0, t / p.attack) * std::exp(-t * p.decay);
        b[s0 + i] += p.amp * env * std::sin(phase);
    }
}

// A tone of a few harmonics (amplitude 1/h^2): softer than a square, rounder than a saw.
void addTone(Buffer& b, double start, double length, double f, double amp, double decay, int harmonics,
             double vibrato = 0)
{
    for (int h = 1; h <= harmonics; ++h) {
        Partial p;
        p.f0 = p.f1 = f * h;
        p.amp = amp / double(h * h);
        p.decay = decay * (1 + 0.4 * (h - 1));
        p.attack = 0.004;
        p.vibrato = vibrato;
        addPartial(b, start, length, p);
    }
}

// Noise through a one-pole low-pass at `lowHz` and a one-pole high-pass at `highHz` (0: none); `lowTo` makes the
// low-pass glide there over the noise's length, for sweeps.
struct Noise {
    double amp = 1, attack = 0.002, decay = 30;
    double lowHz = 8000, lowTo = 0, highHz = 0;
    std::uint32_t seed = 1;
};

void addNoise(Buffer& b, double start, double length, const Noise& nz)
{
    Rng rng(nz.seed);
    const std::size_t s0 = std::size_t(start * kRate);
    const std::size_t n = std::min(b.size() - std::min(b.size(), s0), std::size_t(length * kRate));
    double low = 0, highIn = 0, high = 0;
    const double hpA = nz.highHz > 0 ? 1.0 / (1.0 + 2 * M_PI * nz.highHz / kRate) : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double cutoff = nz.lowTo > 0 ? nz.lowHz * std::pow(nz.lowTo / nz.lowHz, t / length) : nz.lowHz;
        const double a = 1.0 - std::exp(-2 * M_PI * cutoff / kRate);
        low += a * (rng.range(-1, 1) - low);
        double v = low;
        if (nz.highHz > 0) {
            high = hpA * (high + v - highIn);
            highIn = v;
            v = high;
        }
        const double env = std::min(1.0, t / nz.attack) * std::exp(-t * nz.decay);
        b[s0 + i] += nz.amp * env * v;
    }
}

// Scales the sound to a peak of `peakDb` below full scale, removes any offset and fades the last 10 ms out.
std::vector<std::int16_t> finish(Buffer b, double peakDb)
{
    double mean = 0;
    for (double v : b) mean += v;
    mean /= double(std::max<std::size_t>(1, b.size()));
    double peak = 1e-9;
    for (double& v : b) {
        v -= mean;
        peak = std::max(peak, std::fabs(v));
    }
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    const std::size_t fade = std::min(b.size(), std::size_t(0.010 * kRate));
    std::vector<std::int16_t> pcm(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        double v = b[i] * gain;
        const std::size_t left = b.size() - 1 - i;
        if (left < fade) v *= 0.5 - 0.5 * std::cos(M_PI * double(left) / double(fade));
        // The offset removed above would otherwise lift the very first sample off zero.
        if (i == 0) v = 0;
        pcm[i] = std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    return pcm;
}

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// ---- the effects --------------------------------------------------------------------------------------------

Buffer shoot()
{
    // A quick rising "fwip".
    Buffer b = silence(0.2);
    Partial p;
    p.f0 = 420;
    p.f1 = 1100;
    p.glide = 0.09;
    p.decay = 18;
    addPartial(b, 0, 0.2, p);
    p.f0 *= 2;
    p.f1 *= 2;
    p.amp = 0.25;
    addPartial(b, 0, 0.2, p);
    Noise nz;
    nz.amp = 0.3;
    nz.decay = 40;
    nz.highHz = 2500;
    addNoise(b, 0, 0.1, nz);
    return b;
}

Buffer bounce()
{
    // A light wooden "tock" off the wall.
    Buffer b = silence(0.14);
    Partial p;
    p.f0 = 950;
    p.f1 = 700;
    p.glide = 0.04;
    p.decay = 32;
    p.attack = 0.002;
    addPartial(b, 0, 0.14, p);
    p.f0 = p.f1 = 2300;
    p.amp = 0.2;
    p.decay = 60;
    addPartial(b, 0, 0.14, p);
    return b;
}

Buffer land()
{
    // A soft thud as the bubble sticks.
    Buffer b = silence(0.16);
    Partial p;
    p.f0 = 230;
    p.f1 = 140;
    p.glide = 0.06;
    p.decay = 26;
    addPartial(b, 0, 0.16, p);
    Noise nz;
    nz.amp = 0.35;
    nz.lowHz = 900;
    nz.decay = 55;
    nz.seed = 3;
    addNoise(b, 0, 0.1, nz);
    return b;
}

// The burst of a matched group; `step` 0 to 5 climbs a major pentatonic scale, one step per combo.
Buffer pop(int step)
{
    static const int kSteps[] = {0, 2, 4, 7, 9, 12};
    const double f = midiHz(72 + kSteps[step]);
    Buffer b = silence(0.22);
    Partial p;
    p.f0 = f * 0.55;
    p.f1 = f;
    p.glide = 0.025;
    p.decay = 15;
    addPartial(b, 0, 0.22, p);
    p.f0 *= 2;
    p.f1 *= 2;
    p.amp = 0.22;
    p.decay = 28;
    addPartial(b, 0, 0.22, p);
    Noise nz;
    nz.amp = 0.25;
    nz.decay = 250;
    nz.lowHz = 5000;
    nz.seed = 11;
    addNoise(b, 0, 0.03, nz);
    return b;
}

Buffer drop()
{
    // "Plink-plink": two little bell notes as the animal lands in its basket.
    Buffer b = silence(0.36);
    for (int k = 0; k < 2; ++k) {
        const double f = midiHz(k == 0 ? 91 : 96);
        const double at = 0.07 * k;
        Partial p;
        p.f0 = p.f1 = f;
        p.amp = k == 0 ? 0.8 : 1.0;
        p.decay = 11;
        addPartial(b, at, 0.3, p);
        p.f0 = p.f1 = f * 2.76;
        p.amp *= 0.15;
        p.decay = 25;
        addPartial(b, at, 0.3, p);
    }
    return b;
}

Buffer coin()
{
    // The classic two-note coin: a short B, then a ringing E above it.
    Buffer b = silence(0.5);
    addTone(b, 0, 0.075, midiHz(83), 0.7, 4, 5);
    addTone(b, 0.075, 0.425, midiHz(88), 0.8, 9, 5);
    return b;
}

Buffer starLit()
{
    // A sparkling run up a major chord.
    Buffer b = silence(0.75);
    const int notes[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) {
        Partial p;
        p.f0 = p.f1 = midiHz(notes[k]);
        p.amp = 0.6 + 0.1 * k;
        p.decay = 6;
        p.vibrato = 0.08;
        addPartial(b, 0.06 * k, 0.75 - 0.06 * k, p);
        p.f0 = p.f1 = p.f0 * 3.01;
        p.amp *= 0.12;
        p.decay = 14;
        addPartial(b, 0.06 * k, 0.75 - 0.06 * k, p);
    }
    return b;
}

Buffer bomb()
{
    // A deep boom with a rumble that closes down.
    Buffer b = silence(0.95);
    Noise nz;
    nz.amp = 1.0;
    nz.attack = 0.004;
    nz.decay = 4.5;
    nz.lowHz = 1400;
    nz.lowTo = 150;
    nz.seed = 5;
    addNoise(b, 0, 0.95, nz);
    Partial p;
    p.f0 = 95;
    p.f1 = 38;
    p.glide = 0.35;
    p.amp = 0.8;
    p.decay = 5;
    p.attack = 0.004;
    addPartial(b, 0, 0.95, p);
    return b;
}

Buffer ice()
{
    // Cracks of thin ice with a glassy ring.
    Buffer b = silence(0.42);
    const double cracks[] = {0.0, 0.028, 0.07};
    for (int k = 0; k < 3; ++k) {
        Noise nz;
        nz.amp = 0.9 - 0.2 * k;
        nz.decay = 110;
        nz.lowHz = 9000;
        nz.highHz = 1800;
        nz.seed = std::uint32_t(21 + k);
        addNoise(b, cracks[k], 0.06, nz);
    }
    for (double f : {2637.0, 3520.0}) {
        Partial p;
        p.f0 = p.f1 = f;
        p.amp = 0.3;
        p.decay = 11;
        addPartial(b, 0.02, 0.4, p);
    }
    return b;
}

Buffer poison()
{
    // Low bubbling: four upward "blubs" over a wobbling hum.
    Buffer b = silence(0.52);
    const double at[] = {0.0, 0.1, 0.2, 0.32};
    for (int k = 0; k < 4; ++k) {
        Partial p;
        p.f0 = 170 + 12 * k;
        p.f1 = 320 + 15 * k;
        p.glide = 0.06;
        p.amp = 1.0 - 0.15 * k;
        p.decay = 24;
        addPartial(b, at[k], 0.18, p);
    }
    Partial hum;
    hum.f0 = hum.f1 = 110;
    hum.amp = 0.22;
    hum.attack = 0.05;
    hum.decay = 4;
    hum.vibrato = 0.6;
    addPartial(b, 0, 0.52, hum);
    return b;
}

Buffer bite()
{
    // Two quick crunchy chomps.
    Buffer b = silence(0.3);
    for (int k = 0; k < 2; ++k) {
        Noise nz;
        nz.amp = 0.8;
        nz.decay = 45;
        nz.lowHz = 2200;
        nz.seed = std::uint32_t(31 + k);
        addNoise(b, 0.13 * k, 0.12, nz);
        Partial p;
        p.f0 = 170;
        p.f1 = 90;
        p.glide = 0.05;
        p.amp = 0.7;
        p.decay = 35;
        addPartial(b, 0.13 * k, 0.12, p);
    }
    return b;
}

Buffer swirl()
{
    // A whoosh that swells and fades, with a whistle spiralling upward.
    Buffer b = silence(0.62);
    Noise nz;
    nz.amp = 0.8;
    nz.attack = 0.2;
    nz.decay = 7;
    nz.lowHz = 700;
    nz.lowTo = 3000;
    nz.highHz = 300;
    nz.seed = 41;
    addNoise(b, 0, 0.62, nz);
    Partial p;
    p.f0 = 320;
    p.f1 = 760;
    p.glide = 0.5;
    p.amp = 0.35;
    p.attack = 0.15;
    p.decay = 6;
    p.vibrato = 1.2;
    addPartial(b, 0, 0.62, p);
    return b;
}

Buffer victory()
{
    // A little fanfare: up the chord, then the chord rings under the high root.
    Buffer b = silence(1.7);
    const int run[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) addTone(b, 0.12 * k, 0.3, midiHz(run[k]), 0.6, 7, 3);
    addTone(b, 0.36, 1.34, midiHz(84), 0.8, 2.2, 3, 0.1);
    addTone(b, 0.36, 1.34, midiHz(76), 0.35, 2.5, 2);
    addTone(b, 0.36, 1.34, midiHz(79), 0.35, 2.5, 2);
    return b;
}

Buffer failure()
{
    // Four notes sliding down by half steps, the last one wobbling.
    Buffer b = silence(1.8);
    const int notes[] = {67, 66, 65, 64};
    for (int k = 0; k < 4; ++k) {
        const bool last = k == 3;
        addTone(b, 0.28 * k, last ? 0.96 : 0.3, midiHz(notes[k]), 0.6, last ? 3.6 : 5, 3, last ? 0.35 : 0);
    }
    return b;
}

Buffer button()
{
    // A short, soft blip.
    Buffer b = silence(0.07);
    Partial p;
    p.f0 = 1250;
    p.f1 = 950;
    p.glide = 0.02;
    p.attack = 0.002;
    p.decay = 55;
    addPartial(b, 0, 0.07, p);
    return b;
}

Buffer purchase()
{
    // "Ka-ching": a metallic click, then a bright chord.
    Buffer b = silence(0.62);
    Noise nz;
    nz.amp = 0.5;
    nz.decay = 80;
    nz.highHz = 3000;
    nz.lowHz = 12000;
    nz.seed = 51;
    addNoise(b, 0, 0.05, nz);
    for (int note : {88, 92, 95}) {
        Partial p;
        p.f0 = p.f1 = midiHz(note);
        p.amp = 0.45;
        p.decay = 6;
        addPartial(b, 0.04, 0.58, p);
        p.f0 = p.f1 = p.f0 * 2;
        p.amp = 0.1;
        p.decay = 12;
        addPartial(b, 0.04, 0.58, p);
    }
    return b;
}

struct EffectDef {
    std::string name;
    std::function<Buffer()> make;
    double peakDb;
};

std::vector<EffectDef> effectDefs()
{
    std::vector<EffectDef> defs = {
        {"shoot", shoot, -6},   {"bounce", bounce, -8},     {"land", land, -6},         {"drop", drop, -7},
        {"coin", coin, -6},     {"star", starLit, -6},      {"bomb", bomb, -2},         {"ice", ice, -5},
        {"poison", poison, -6}, {"bite", bite, -5},         {"swirl", swirl, -6},       {"victory", victory, -3},
        {"failure", failure, -4}, {"button", button, -10},  {"purchase", purchase, -4},
    };
    for (int step = 0; step < 6; ++step)
        defs.push_back({"pop" + std::to_string(step + 1), [step] { return pop(step); }, -4});
    return defs;
}

} // namespace

std::vector<SoundEffect> synthEffects()
{
    std::vector<SoundEffect> out;
    for (const EffectDef& def : effectDefs()) out.push_back({def.name, finish(def.make(), def.peakDb)});
    return out;
}

} // namespace art
