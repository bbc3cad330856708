/*
 * Composes a looping tune, renders it as interleaved stereo 16-bit samples and stores samples as a
 * WAV file. synthLoop first writes the melody as note lists, bar by bar, then walks the bars again
 * while the voice functions add melody, bass, pad and drums to one shared Mix. toPcm scales the
 * finished Mix, so it has to run after the last voice. Two running states link the steps: the
 * random generator with the last pitch in melodyBar, and the Noise shared by snare and hat. Adding
 * or reordering calls that use them changes what follows. Seeds are fixed, so a tune is
 * repeatable.
 */
#include "Art.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

// The two music loops. Every voice is written into a buffer exactly one loop long and wraps around its end, so
// note tails that ring past the last bar sound at the start: the loop point is sample-exact and seamless.

namespace art {

namespace {

const int kRate = 44100;

struct Mix {
    std::vector<double> l, r;
    explicit Mix(std::size_t n) : l(n, 0.0), r(n, 0.0) {}
    std::size_t size() const { return l.size(); }
    void add(std::size_t i, double v, double pan) // pan -1 left .. 1 right
    {
        // The level's last pad starts at 30 s and rings for 2.26 s, so its final 0.26 s lands on
        // the first samples. The Mix must hold at least one frame, since the remainder divides by
        // its length.
        i %= l.size();
        // Equal-power panning: the squares of the two gains add up to 1, so a voice keeps its
        // loudness wherever it sits. Pan 0 gives about 0.707 on both sides; outside -1 .. 1 a root
        // would turn negative.
        l[i] += v * std::sqrt(0.5 * (1 - pan));
        r[i] += v * std::sqrt(0.5 * (1 + pan));
    }
};

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Soft square lead: odd harmonics, gentle vibrato, plucky envelope.
void lead(Mix& m, double start, double dur, int note, double vol, double pan)
{
    double f = midiHz(note);
    // The extra 0.12 s holds the release, which has fallen to about 0.8 percent when the note is
    // cut off.
    std::size_t s0 = std::size_t(start * kRate), n = std::size_t((dur + 0.12) * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.006) * (0.55 + 0.45 * std::exp(-t * 9));
        if (t > dur)
            env *= std::exp(-(t - dur) * 40);
        double vib = 1 + 0.004 * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t * 3);
        double ph = 2 * M_PI * f * vib * t, v = 0;
        for (int h = 1; h <= 7; h += 2)
            v += std::sin(ph * h) / (h * h * 0.6 + 0.4);
        m.add(s0 + i, v * env * vol, pan);
    }
}

// Bell: a sine with inharmonic partials that die away quicker.
void bell(Mix& m, double start, int note, double vol, double pan)
{
    double f = midiHz(note);
    // Takes no duration: the bell rings for 1.6 s whatever the note's length, until its slowest
    // partial is down to about 1.6 percent.
    std::size_t s0 = std::size_t(start * kRate), n = std::size_t(1.6 * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double a = std::min(1.0, t / 0.003);
        double v = std::sin(2 * M_PI * f * t) * std::exp(-t * 2.6) + 0.35 * std::sin(2 * M_PI * f * 2.0 * t) * std::exp(-t * 5) +
                   0.18 * std::sin(2 * M_PI * f * 3.01 * t) * std::exp(-t * 9);
        m.add(s0 + i, v * a * vol, pan);
    }
}

void bass(Mix& m, double start, double dur, int note, double vol)
{
    double f = midiHz(note);
    std::size_t s0 = std::size_t(start * kRate), n = std::size_t((dur + 0.05) * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.004) * (0.5 + 0.5 * std::exp(-t * 6));
        if (t > dur)
            env *= std::exp(-(t - dur) * 60);
        double ph = 2 * M_PI * f * t;
        double v = std::sin(ph) + 0.25 * std::sin(2 * ph) * std::exp(-t * 8) + 0.1 * std::sin(3 * ph);
        m.add(s0 + i, v * env * vol, 0);
    }
}

// Holds a chord as slowly swelling sines. The 0.3 s release of one bar overlaps the 0.25 s rise of
// the next, so the harmony leaves no gap.
void pad(Mix& m, double start, double dur, const std::vector<int>& notes, double vol)
{
    std::size_t s0 = std::size_t(start * kRate), n = std::size_t((dur + 0.3) * kRate);
    for (std::size_t k = 0; k < notes.size(); ++k) {
        double f = midiHz(notes[k]);
        // Three notes land at -0.6, 0 and 0.6. The max keeps a single note from dividing by zero;
        // it sits at -0.6.
        double pan = (double(k) / std::max<std::size_t>(1, notes.size() - 1)) * 1.2 - 0.6;
        for (std::size_t i = 0; i < n; ++i) {
            double t = double(i) / kRate;
            double env = std::min(1.0, t / 0.25);
            if (t > dur)
                env *= std::max(0.0, 1 - (t - dur) / 0.3);
            double v = std::sin(2 * M_PI * f * t) + 0.3 * std::sin(2 * M_PI * f * 2.003 * t);
            m.add(s0 + i, v * env * vol, pan);
        }
    }
}

struct Noise {
    std::uint32_t s = 12345;
    double next()
    {
        s = s * 1664525u + 1013904223u;
        // Takes the upper 24 bits, because the low bits of a generator like this repeat after
        // short periods. The result runs from -1 to just below 1.
        return (double(s >> 8) / double(1 << 24)) * 2 - 1;
    }
};

void kick(Mix& m, double start, double vol)
{
    std::size_t s0 = std::size_t(start * kRate), n = std::size_t(0.25 * kRate);
    double ph = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double f = 48 + 90 * std::exp(-t * 30);
        // The phase is summed sample by sample because the pitch falls from 138 Hz toward 48 Hz;
        // multiplying the current pitch by t would give a different sweep.
        ph += 2 * M_PI * f / kRate;
        m.add(s0 + i, std::sin(ph) * std::exp(-t * 11) * vol, 0);
    }
}

void snare(Mix& m, Noise& nz, double start, double vol)
{
    std::size_t s0 = std::size_t(start * kRate), n = std::size_t(0.18 * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double v = nz.next() * std::exp(-t * 22) * 0.8 + std::sin(2 * M_PI * 190 * t) * std::exp(-t * 30) * 0.5;
        m.add(s0 + i, v * vol, 0.1);
    }
}

void hat(Mix& m, Noise& nz, double start, double vol, double len)
{
    std::size_t s0 = std::size_t(start * kRate), n = std::size_t(len * kRate);
    double prev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double x = nz.next(), v = x - prev; // first difference: keeps only the hiss
        prev = x;
        // Dividing by len brings a hat of any length down to exp(-3), about 5 percent, at its end.
        m.add(s0 + i, v * std::exp(-t * (3.0 / len)) * vol, 0.45);
    }
}

// ---- composition ---------------------------------------------------------------------------------------------

struct Note {
    int step; // position in eighths within the bar
    int len;  // eighths
    int pitch;
};

// A bar of melody over a chord: strong beats take chord tones, the others step along the scale.
std::vector<Note> melodyBar(Rng& rng, const std::vector<int>& chord, const std::vector<int>& scale, int& last,
                            int lo, int hi, bool resolve)
{
    // Each row adds up to 8 eighths, one full bar. A new row must do so too, or the melody leaves
    // a hole or runs into the next bar.
    static const std::vector<std::vector<int>> rhythms = {
        {2, 1, 1, 2, 2}, {1, 1, 2, 1, 1, 2}, {3, 1, 2, 2}, {2, 2, 1, 1, 2}, {2, 1, 1, 4}, {1, 1, 1, 1, 2, 2}};
    // A resolving bar takes the row that ends on a note of four eighths, so the phrase comes to
    // rest.
    const auto& rh = resolve ? rhythms[4] : rhythms[rng.next() % rhythms.size()];
    std::vector<Note> out;
    int pos = 0;
    // Returns the pool note, shifted by up to two octaves, that lies in lo .. hi at the lowest
    // cost: distance in semitones, plus 0 to 2 at random, plus 4 for a repeat. With target and
    // last both 72, staying costs 4 to 6 and so does moving to 76, so either can win. If nothing
    // is in range, pool[0] comes back unchanged. Each candidate in range draws a random number, so
    // a different range or chord shifts the later choices too.
    auto nearest = [&](const std::vector<int>& pool, int target) {
        int best = pool[0], bd = 1000;
        for (int oct = -24; oct <= 24; oct += 12)
            for (int p : pool) {
                int c = p + oct;
                if (c < lo || c > hi)
                    continue;
                // Keep the tune moving: the same note again costs extra.
                int d = std::abs(c - target) + int(rng.next() % 3) + (c == last ? 4 : 0);
                if (d < bd) {
                    bd = d;
                    best = c;
                }
            }
        return best;
    };
    for (std::size_t k = 0; k < rh.size(); ++k) {
        int pitch;
        bool lastNote = resolve && k + 1 == rh.size();
        if (lastNote) {
            pitch = nearest({chord[0]}, last);
        } else if (pos % 2 == 0) {
            // Moves the target by an even number of semitones from -8 to 8; nearest then snaps it
            // to a chord tone.
            int leap = int(rng.next() % 9) - 4;
            pitch = nearest(chord, last + leap * 2);
        } else {
            // Step to a neighbouring scale note.
            int dir = (rng.next() % 2) ? 1 : -1;
            // Finds the highest scale note not above last, which needs an ascending, non-empty
            // scale. In the level's scale 67, 69, 71, 72, 74 and so on, a last of 72 gives index
            // 3, so the step goes to 71 or 74.
            int idx = 0;
            for (std::size_t s = 0; s < scale.size(); ++s)
                if (scale[s] <= last)
                    idx = int(s);
            idx = std::max(0, std::min(int(scale.size()) - 1, idx + dir));
            pitch = scale[std::size_t(idx)];
            if (pitch < lo || pitch > hi)
                pitch = last;
        }
        out.push_back({pos, rh[k], pitch});
        // last belongs to the caller and carries the pitch into the next bar, so the line goes on
        // from there.
        last = pitch;
        pos += rh[k];
    }
    return out;
}

std::vector<int> scaleOf(int root, int lo, int hi)
{
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    std::vector<int> s;
    // Adding 120, a multiple of 12, keeps the remainder from going negative below the root: 59
    // against root 60 gives 119 % 12 = 11, a scale tone.
    for (int n = lo; n <= hi; ++n)
        for (int d : major)
            if ((n - root + 120) % 12 == d)
                s.push_back(n);
    return s;
}

std::vector<std::int16_t> toPcm(const Mix& m)
{
    // Starts just above zero so a silent Mix does not divide by zero. Both channels share one
    // peak, which preserves the stereo balance.
    double peak = 1e-9;
    for (std::size_t i = 0; i < m.size(); ++i)
        peak = std::max(peak, std::max(std::fabs(m.l[i]), std::fabs(m.r[i])));
    double g = 0.85 / peak;
    std::vector<std::int16_t> pcm(m.size() * 2);
    for (std::size_t i = 0; i < m.size(); ++i) {
        // tanh flattens the loudest parts: the peak enters as 0.85 * 1.1 = 0.935 and leaves near
        // 29300, within the 16-bit range.
        pcm[2 * i] = std::int16_t(std::lround(std::tanh(m.l[i] * g * 1.1) / std::tanh(1.1) * 32000));
        pcm[2 * i + 1] = std::int16_t(std::lround(std::tanh(m.r[i] * g * 1.1) / std::tanh(1.1) * 32000));
    }
    return pcm;
}

} // namespace

std::vector<std::int16_t> synthLoop(bool menu)
{
    // Level: bright and bouncy, 120 beats a minute, 16 bars (32 s). Menus: calm bells, 100 a minute, 12 bars.
    const double bpm = menu ? 100 : 120;
    const int bars = menu ? 12 : 16;
    const double beat = 60.0 / bpm, eighth = beat / 2, bar = beat * 4;
    // The level has 16 * 4 * 0.5 s = 32 s, or 1411200 frames; the menus have 28.8 s, or 1270080.
    // Mix wraps at this length, so it must match the bars or the seam loses the beat.
    const std::size_t total = std::size_t(std::lround(bars * 4 * beat * kRate));
    Mix m(total);
    Noise nz;

    // Chords as root + triad (MIDI), key of C for the level, F for the menus.
    struct Chord {
        int root;
        std::vector<int> tones;
    };
    // The first tone of each chord is its root: phrases end on it.
    const Chord C{48, {60, 64, 67}}, G{43, {67, 59, 62}}, Am{45, {69, 60, 64}}, F{41, {65, 69, 60}},
        Dm{50, {62, 65, 69}}, Bb{46, {70, 62, 65}}, Cc{48, {60, 64, 67}};
    std::vector<Chord> prog;
    if (menu)
        prog = {F, Dm, Bb, Cc, F, Dm, Bb, Cc, Dm, Bb, Cc, F};
    else
        prog = {C, G, Am, F, C, G, F, G, Am, F, C, G, F, G, C, C};
    const int key = menu ? 65 : 60;
    const int lo = menu ? 69 : 67, hi = menu ? 86 : 84;
    std::vector<int> scale = scaleOf(key, lo, hi);

    // Melody with an A A' B A'' shape: the first phrase comes back, so the tune is easy to hum.
    Rng rng(menu ? 77 : 2024);
    int phrase = 4;
    // Braces still pick the size constructor, since a size_t does not convert implicitly to a
    // vector: one empty bar for each bar of the tune.
    std::vector<std::vector<Note>> mel{std::size_t(bars)};
    int last = key + 12;
    for (int b = 0; b < phrase; ++b)
        mel[std::size_t(b)] = melodyBar(rng, prog[std::size_t(b)].tones, scale, last, lo, hi, false);
    for (int b = phrase; b < bars; ++b) {
        int inPhrase = b % phrase;
        bool endOfPhrase = inPhrase == phrase - 1;
        bool bSection = b / phrase == (menu ? 2 : 2);
        // A bar is copied only if its chord matches the one at the same place in the first phrase:
        // bars 4, 5 and 13 of the level, counted from 0. Bar 6 has F where bar 2 has Am, so it
        // gets new notes.
        if (!bSection && !endOfPhrase && prog[std::size_t(b)].root == prog[std::size_t(inPhrase)].root) {
            mel[std::size_t(b)] = mel[std::size_t(inPhrase)]; // the phrase again
            last = mel[std::size_t(b)].back().pitch;
        } else {
            // B bars draw from a generator seeded by their bar number, so they leave the sequence
            // of rng where it was.
            Rng r2(std::uint32_t(b * 131 + (menu ? 5 : 9)));
            mel[std::size_t(b)] = melodyBar(bSection ? r2 : rng, prog[std::size_t(b)].tones, scale, last, lo, hi,
                                            endOfPhrase);
        }
    }
    // The very last bar leads back to the first note, so the loop closes.
    for (int b = 0; b < bars; ++b) {
        double t0 = b * bar;
        const Chord& ch = prog[std::size_t(b)];
        for (const Note& n : mel[std::size_t(b)]) {
            double st = t0 + n.step * eighth;
            if (menu)
                bell(m, st, n.pitch, 0.32, -0.15);
            else
                lead(m, st, n.len * eighth * 0.9, n.pitch, 0.22, -0.2);
        }
        // Bass: root and fifth.
        if (menu) {
            bass(m, t0, beat * 1.8, ch.root, 0.45);
            bass(m, t0 + beat * 2, beat * 1.8, ch.root + 7, 0.38);
        } else {
            // Semitones above the root, one for each eighth; the call plays the 10 as the octave.
            static const int pattern[8] = {0, 12, 7, 12, 0, 12, 7, 10};
            for (int e = 0; e < 8; ++e)
                bass(m, t0 + e * eighth, eighth * 0.8, ch.root + (pattern[e] == 10 ? 12 : pattern[e]), 0.4);
        }
        std::vector<int> padNotes;
        for (int tn : ch.tones)
            padNotes.push_back(tn - 12 + (menu ? 12 : 0));
        pad(m, t0, bar * 0.98, padNotes, menu ? 0.06 : 0.045);
        // Drums.
        for (int q = 0; q < 4; ++q) {
            double st = t0 + q * beat;
            if (menu) {
                if (q == 0)
                    kick(m, st, 0.45);
                hat(m, nz, st + eighth, 0.09, 0.05);
                if (q == 2)
                    hat(m, nz, st, 0.12, 0.12);
            } else {
                if (q == 0 || q == 2)
                    kick(m, st, 0.75);
                if (q == 1 || q == 3)
                    snare(m, nz, st, 0.32);
                hat(m, nz, st, 0.1, 0.04);
                hat(m, nz, st + eighth, 0.16, 0.05);
            }
        }
        // A small fill at the end of every fourth bar.
        if (!menu && b % 4 == 3)
            snare(m, nz, t0 + 3.5 * beat, 0.22);
    }
    return toPcm(m);
}

// The samples must be interleaved for the given channel count and made at kRate, because the
// header states that rate.
void writeWav(const std::vector<std::int16_t>& samples, int channels, const std::string& path)
{
    std::ofstream f(path, std::ios::binary);
    // Shifting out the low byte first gives the little-endian order WAV needs, whatever the byte
    // order of the host.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.put(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        f.put(char(v & 0xff));
        f.put(char(v >> 8));
    };
    // The level's 2822400 samples make 5644800 bytes. The RIFF size adds 36 for the header bytes
    // that come after that field.
    const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
    const std::uint16_t frameBytes = std::uint16_t(2 * channels);
    f.write("RIFF", 4);
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(std::uint16_t(channels));
    u32(kRate);
    u32(kRate * frameBytes);
    u16(frameBytes);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (std::int16_t s : samples)
        u16(std::uint16_t(s));
    // Stream errors stick, so a failed open or an earlier failed write shows up here.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

} // namespace art
