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

// One sine partial: its pitch glides exponentially from f0 to f1 over `glide` seconds, it rises over `attack`
// seconds and dies away at `decay` per second; `vibrato` is a depth in semitones at 6 Hz. Built as
// Partial(from, to, glide).fade(18) and so on.
struct Partial {
    double f0, f1, glide;
    double amp = 1, attack = 0.003, decay = 8, vibrato = 0;

    explicit Partial(double from, double to = 0, double glideSeconds = 0)
        : f0(from), f1(to > 0 ? to : from), glide(glideSeconds)
    {
    }
    Partial& level(double a) { amp = a; return *this; }
    Partial& rise(double seconds) { attack = seconds; return *this; }
    Partial& fade(double perSecond) { decay = perSecond; return *this; }
    Partial& wobble(double semitones) { vibrato = semitones; return *this; }
    // The same partial `k` times higher.
    Partial times(double k) const
    {
        Partial p = *this;
        p.f0 *= k;
        p.f1 *= k;
        return p;
    }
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

// `p` with one overtone `ratio` times higher, at `share` of its level, dying away at `decay` per second.
void addWithOvertone(Buffer& b, double start, double length, const Partial& p, double ratio, double share,
                     double decay)
{
    addPartial(b, start, length, p);
    addPartial(b, start, length, p.times(ratio).level(p.amp * share).fade(decay));
}

// A tone of a few harmonics (amplitude 1/h^2): softer than a square, rounder than a saw.
void addTone(Buffer& b, double start, double length, double f, double amp, double decay, int harmonics,
             double vibrato = 0)
{
    for (int h = 1; h <= harmonics; ++h) {
        const Partial p = Partial(f * h).level(amp / double(h * h)).fade(decay * (1 + 0.4 * (h - 1)));
        addPartial(b, start, length, Partial(p).rise(0.004).wobble(vibrato));
    }
}

// Noise through a one-pole low-pass at `lowHz` (gliding to `lowTo` over its length when set, for sweeps) and a
// one-pole high-pass at `highHz` (0: none). Built as Noise(seed).fade(40) and so on.
struct Noise {
    std::uint32_t seed;
    double amp = 1, attack = 0.002, decay = 30;
    double lowHz = 8000, lowTo = 0, highHz = 0;

    explicit Noise(std::uint32_t seedValue) : seed(seedValue) {}
    Noise& level(double a) { amp = a; return *this; }
    Noise& rise(double seconds) { attack = seconds; return *this; }
    Noise& fade(double perSecond) { decay = perSecond; return *this; }
    Noise& lowPass(double hz, double toHz = 0) { lowHz = hz; lowTo = toHz; return *this; }
    Noise& highPass(double hz) { highHz = hz; return *this; }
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
    addWithOvertone(b, 0, 0.2, Partial(420, 1100, 0.09).fade(18), 2, 0.25, 18);
    addNoise(b, 0, 0.1, Noise(1).level(0.3).fade(40).highPass(2500));
    return b;
}

Buffer bounce()
{
    // A light wooden "tock" off the wall.
    Buffer b = silence(0.14);
    addPartial(b, 0, 0.14, Partial(950, 700, 0.04).fade(32).rise(0.002));
    addPartial(b, 0, 0.14, Partial(2300).level(0.2).fade(60).rise(0.002));
    return b;
}

Buffer land()
{
    // A soft thud as the bubble sticks.
    Buffer b = silence(0.16);
    addPartial(b, 0, 0.16, Partial(230, 140, 0.06).fade(26));
    addNoise(b, 0, 0.1, Noise(3).level(0.35).lowPass(900).fade(55));
    return b;
}

// The burst of a matched group; `step` 0 to 5 climbs a major pentatonic scale, one step per combo.
Buffer pop(int step)
{
    static const int kSteps[] = {0, 2, 4, 7, 9, 12};
    const double f = midiHz(72 + kSteps[step]);
    Buffer b = silence(0.22);
    addWithOvertone(b, 0, 0.22, Partial(f * 0.55, f, 0.025).fade(15), 2, 0.22, 28);
    addNoise(b, 0, 0.03, Noise(11).level(0.25).fade(250).lowPass(5000));
    return b;
}

Buffer drop()
{
    // "Plink-plink": two little bell notes as the animal lands in its basket.
    Buffer b = silence(0.36);
    for (int k = 0; k < 2; ++k) {
        const Partial bell = Partial(midiHz(k == 0 ? 91 : 96)).level(k == 0 ? 0.8 : 1.0).fade(11);
        addWithOvertone(b, 0.07 * k, 0.3, bell, 2.76, 0.15, 25);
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
        const Partial note = Partial(midiHz(notes[k])).level(0.6 + 0.1 * k).fade(6).wobble(0.08);
        addWithOvertone(b, 0.06 * k, 0.75 - 0.06 * k, note, 3.01, 0.12, 14);
    }
    return b;
}

Buffer bomb()
{
    // A deep boom with a rumble that closes down.
    Buffer b = silence(0.95);
    addNoise(b, 0, 0.95, Noise(5).rise(0.004).fade(4.5).lowPass(1400, 150));
    addPartial(b, 0, 0.95, Partial(95, 38, 0.35).level(0.8).fade(5).rise(0.004));
    return b;
}

Buffer ice()
{
    // Cracks of thin ice with a glassy ring.
    Buffer b = silence(0.42);
    const double cracks[] = {0.0, 0.028, 0.07};
    for (int k = 0; k < 3; ++k)
        addNoise(b, cracks[k], 0.06,
                 Noise(std::uint32_t(21 + k)).level(0.9 - 0.2 * k).fade(110).lowPass(9000).highPass(1800));
    for (double f : {2637.0, 3520.0}) addPartial(b, 0.02, 0.4, Partial(f).level(0.3).fade(11));
    return b;
}

Buffer poison()
{
    // Low bubbling: four upward "blubs" over a wobbling hum.
    Buffer b = silence(0.52);
    const double at[] = {0.0, 0.1, 0.2, 0.32};
    for (int k = 0; k < 4; ++k)
        addPartial(b, at[k], 0.18, Partial(170 + 12 * k, 320 + 15 * k, 0.06).level(1.0 - 0.15 * k).fade(24));
    addPartial(b, 0, 0.52, Partial(110).level(0.22).rise(0.05).fade(4).wobble(0.6));
    return b;
}

Buffer bite()
{
    // Two quick crunchy chomps.
    Buffer b = silence(0.3);
    for (int k = 0; k < 2; ++k) {
        addNoise(b, 0.13 * k, 0.12, Noise(std::uint32_t(31 + k)).level(0.8).fade(45).lowPass(2200));
        addPartial(b, 0.13 * k, 0.12, Partial(170, 90, 0.05).level(0.7).fade(35));
    }
    return b;
}

Buffer swirl()
{
    // A whoosh that swells and fades, with a whistle spiralling upward.
    Buffer b = silence(0.62);
    addNoise(b, 0, 0.62, Noise(41).level(0.8).rise(0.2).fade(7).lowPass(700, 3000).highPass(300));
    addPartial(b, 0, 0.62, Partial(320, 760, 0.5).level(0.35).rise(0.15).fade(6).wobble(1.2));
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
    addPartial(b, 0, 0.07, Partial(1250, 950, 0.02).rise(0.002).fade(55));
    return b;
}

Buffer purchase()
{
    // "Ka-ching": a metallic click, then a bright chord.
    Buffer b = silence(0.62);
    addNoise(b, 0, 0.05, Noise(51).level(0.5).fade(80).highPass(3000).lowPass(12000));
    for (int note : {88, 92, 95})
        addWithOvertone(b, 0.04, 0.58, Partial(midiHz(note)).level(0.45).fade(6), 2, 0.22, 12);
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
