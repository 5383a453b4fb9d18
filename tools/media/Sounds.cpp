// The game's sound effects, synthesized from oscillators, noise and envelopes.
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "Wav.h"

namespace grb::media {
namespace {

constexpr double kRate = kSoundRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Harmonics stay below this so that nothing folds back from the Nyquist frequency.
constexpr double kHarmonicCeiling = 9500.0;

using Signal = std::vector<float>;

Signal Silence(double seconds) {
    return Signal(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f);
}

double TimeOf(std::size_t index) {
    return static_cast<double>(index) / kRate;
}

std::size_t IndexOf(double seconds) {
    return static_cast<std::size_t>(std::max(0L, std::lround(seconds * kRate)));
}

// White noise in [-1, 1] from a fixed seed, the same on every platform.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(static_cast<double>(state_) / 2147483647.5 - 1.0);
    }

private:
    std::uint32_t state_;
};

// A resonant band-pass filter (Chamberlin state variable form).
class BandPass {
public:
    float Run(float input, double centre, double damping) {
        const double f = 2.0 * std::sin(std::numbers::pi * centre / kRate);
        low_ += f * band_;
        const double high = input - low_ - damping * band_;
        band_ += f * high;
        return static_cast<float>(band_);
    }

private:
    double low_ = 0.0;
    double band_ = 0.0;
};

double Decay(double t, double tau) {
    return t < 0.0 ? 0.0 : std::exp(-t / tau);
}

// Attack ramp, decay to the sustain level, and a release after the held length.
double Adsr(double t, double held, double attack, double decay, double sustain, double release) {
    if (t < 0.0) {
        return 0.0;
    }
    auto level = [&](double u) {
        if (u < attack) {
            return u / attack;
        }
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < held) {
        return level(t);
    }
    const double fall = 1.0 - (t - held) / release;
    return fall <= 0.0 ? 0.0 : level(held) * fall * fall;
}

// Raised-cosine ramps at both ends so the sound starts and stops without a click.
void FadeEdges(Signal& signal, double fadeIn, double fadeOut) {
    const std::size_t in = std::min(IndexOf(fadeIn), signal.size());
    const std::size_t out = std::min(IndexOf(fadeOut), signal.size());
    for (std::size_t i = 0; i < in; ++i) {
        signal[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / in));
    }
    for (std::size_t i = 0; i < out; ++i) {
        const std::size_t at = signal.size() - 1 - i;
        signal[at] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / out));
    }
}

// One harmonic voice: harmonic n has weight brightness^(n-1) / n^rolloff, so a low
// brightness leaves a mellow, nearly sine tone and 1 gives a full buzzy one.
struct VoiceShape {
    double rolloff = 1.0;
    bool oddOnly = false;
};

template <typename Freq, typename Bright, typename Amp>
void AddVoice(Signal& out, double start, double length, const VoiceShape& shape, Freq freqAt,
              Bright brightnessAt, Amp ampAt) {
    const std::size_t first = IndexOf(start);
    const std::size_t last = std::min(out.size(), IndexOf(start + length));
    double phase = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const double t = TimeOf(i) - start;
        const double freq = freqAt(t);
        const double bright = brightnessAt(t);
        double value = 0.0;
        double weight = 1.0;
        for (int n = 1; n * freq < kHarmonicCeiling; ++n) {
            if (!shape.oddOnly || n % 2 == 1) {
                value += weight / std::pow(n, shape.rolloff) * std::sin(n * phase);
            }
            weight *= bright;
        }
        out[i] += static_cast<float>(value * ampAt(t));
        phase = std::fmod(phase + kTwoPi * freq / kRate, kTwoPi);
    }
}

double NoteHz(int midiKey) {
    return 440.0 * std::pow(2.0, (midiKey - 69) / 12.0);
}

// A typewriter key: a crisp strike, the ring of the type bar and a dull thump of the
// carriage, then a softer rattle as the bar falls back.
Signal LetterType() {
    Signal s = Silence(0.080);
    Noise noise(0x2545F491u);
    float previous = 0.0f;
    double thumpPhase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const float white = noise.Next();
        const double crisp = white - previous;  // high-passed noise
        previous = white;
        double v = 0.7 * crisp * Decay(t, 0.004);
        v += 0.45 * std::sin(kTwoPi * 2300.0 * t) * Decay(t, 0.010);
        v += 0.25 * std::sin(kTwoPi * 3700.0 * t) * Decay(t, 0.005);
        thumpPhase += kTwoPi * (140.0 + 60.0 * Decay(t, 0.010)) / kRate;
        v += 0.55 * std::sin(thumpPhase) * Decay(t, 0.022);
        const double back = t - 0.034;
        v += 0.3 * crisp * Decay(back, 0.003);
        v += 0.18 * std::sin(kTwoPi * 1700.0 * back) * Decay(back, 0.007);
        s[i] = static_cast<float>(v);
    }
    FadeEdges(s, 0.001, 0.010);
    return s;
}

// Picking up an apple: a hollow square-ish blip that jumps a fifth up and glides a touch.
Signal Apple() {
    Signal s = Silence(0.150);
    const VoiceShape shape{1.6, true};
    AddVoice(
        s, 0.0, 0.150, shape,
        [](double t) {
            return t < 0.05 ? NoteHz(88) : NoteHz(95) * (1.0 + 0.03 * (t - 0.05) / 0.1);
        },
        [](double) { return 0.8; },
        [](double t) {
            if (t < 0.05) {
                return 0.75 * std::min(1.0, t / 0.003);
            }
            return (0.75 + 0.25 * std::min(1.0, (t - 0.05) / 0.003)) * Decay(t - 0.053, 0.045);
        });
    FadeEdges(s, 0.002, 0.012);
    return s;
}

// Digging: a grainy scrape of band-passed noise sweeping down, over a low thud.
Signal Dig() {
    constexpr double kLength = 0.250;
    constexpr double kGrain = 0.011;
    Signal s = Silence(kLength);
    Noise noise(0x9E3779B9u);
    Noise grains(0x7F4A7C15u);
    std::vector<double> grainLevels;
    for (double t = 0.0; t <= kLength + kGrain; t += kGrain) {
        grainLevels.push_back(0.25 + 0.75 * (0.5 + 0.5 * grains.Next()));
    }
    BandPass scrape;
    float previous = 0.0f;
    double thudPhase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double slot = t / kGrain;
        const auto index = static_cast<std::size_t>(slot);
        const double within = slot - static_cast<double>(index);
        const double grain = grainLevels[index] * (1.0 - within) + grainLevels[index + 1] * within;
        const float white = noise.Next();
        const double centre = 1600.0 * std::pow(400.0 / 1600.0, t / kLength);
        double v = 1.4 * scrape.Run(white, centre, 0.6) * grain;
        v += 0.25 * (white - previous) * grain * grain * grain;
        previous = white;
        thudPhase += kTwoPi * (50.0 + 60.0 * Decay(t, 0.03)) / kRate;
        v += 0.8 * std::sin(thudPhase) * Decay(t, 0.05);
        v *= std::min(1.0, t / 0.003) * std::pow(1.0 - t / kLength, 1.2);
        s[i] = static_cast<float>(v);
    }
    FadeEdges(s, 0.002, 0.015);
    return s;
}

// The hidden ladder appears: a rising major arpeggio of shimmering bells over a soft whoosh.
Signal Final() {
    constexpr double kLength = 0.800;
    Signal s = Silence(kLength);
    const int keys[] = {79, 84, 88, 91, 96, 100, 103};  // G5 C6 E6 G6 C7 E7 G7
    for (std::size_t n = 0; n < std::size(keys); ++n) {
        const double start = 0.08 * static_cast<double>(n);
        const double hz = NoteHz(keys[n]);
        const double tau = n + 1 == std::size(keys) ? 0.30 : 0.22;
        for (double detune : {1.0, 1.004}) {
            const double level = detune == 1.0 ? 0.5 : 0.3;
            AddVoice(
                s, start, kLength - start, VoiceShape{1.0, false},
                [hz, detune](double) { return hz * detune; }, [](double) { return 0.3; },
                [level, tau](double t) {
                    return level * std::min(1.0, t / 0.004) * Decay(t, tau);
                });
        }
    }
    Noise noise(0x85EBCA6Bu);
    BandPass whoosh;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = TimeOf(i);
        const double centre = 500.0 * std::pow(8.0, t / kLength);
        const double swell = std::sin(std::numbers::pi * t / kLength);
        s[i] += static_cast<float>(0.12 * swell * swell * whoosh.Run(noise.Next(), centre, 0.3));
    }
    FadeEdges(s, 0.003, 0.060);
    return s;
}

// A short fanfare on a brassy voice: G C E G . E G, the last note held over a C major chord.
Signal Win() {
    constexpr double kLength = 1.5;
    Signal s = Silence(kLength);
    struct Step {
        double start;
        double held;
        int key;
        double level;
    };
    const Step steps[] = {
        {0.00, 0.105, 67, 0.8},  {0.12, 0.105, 72, 0.8},  {0.24, 0.105, 76, 0.8},
        {0.36, 0.280, 79, 1.0},  {0.66, 0.105, 76, 0.8},  {0.78, 0.420, 79, 1.0},
        {0.78, 0.420, 76, 0.45}, {0.78, 0.420, 72, 0.45},
    };
    const VoiceShape brass{1.1, false};
    for (const Step& step : steps) {
        const double hz = NoteHz(step.key);
        const bool last = step.start > 0.7;
        const double release = last ? 0.30 : 0.03;
        AddVoice(
            s, step.start, step.held + release, brass,
            [hz, last](double t) {
                const double depth =
                    last ? 0.005 * std::min(1.0, std::max(0.0, t - 0.15) / 0.1) : 0.0;
                return hz * (1.0 + depth * std::sin(kTwoPi * 5.5 * t));
            },
            [](double t) { return 0.45 + 0.4 * std::min(1.0, t / 0.05); },
            [step, release](double t) {
                return step.level * Adsr(t, step.held, 0.012, 0.06, 0.75, release);
            });
    }
    FadeEdges(s, 0.002, 0.050);
    return s;
}

// Losing: a muted horn sliding down by semitones, each note opening and closing like a
// wah, the last one wobbling and sagging as it dies away.
Signal Defeat() {
    constexpr double kLength = 1.2;
    Signal s = Silence(kLength);
    const VoiceShape horn{1.0, false};
    const int keys[] = {67, 66, 65};  // G4 F#4 F4
    for (std::size_t n = 0; n < std::size(keys); ++n) {
        const double hz = NoteHz(keys[n]);
        AddVoice(
            s, 0.24 * static_cast<double>(n), 0.24, horn, [hz](double) { return hz; },
            [](double t) { return 0.25 + 0.6 * std::sin(std::numbers::pi * t / 0.24); },
            [](double t) { return Adsr(t, 0.20, 0.02, 0.1, 0.9, 0.04); });
    }
    const double lastHz = NoteHz(64);  // E4
    AddVoice(
        s, 0.72, 0.48, horn,
        [lastHz](double t) {
            return lastHz * (1.0 - 0.03 * t / 0.48) * (1.0 + 0.012 * std::sin(kTwoPi * 4.0 * t));
        },
        [](double t) { return 0.3 + 0.5 * (0.5 - 0.5 * std::cos(kTwoPi * 4.0 * t)); },
        [](double t) { return std::min(1.0, t / 0.02) * (1.0 - t / 0.48); });
    FadeEdges(s, 0.003, 0.040);
    return s;
}

Sound Make(const char* fileName, const Signal& signal) {
    return Sound{fileName, NormalizeToPcm(signal, kSoundPeakDb)};
}

}  // namespace

std::vector<Sound> MakeSounds() {
    std::vector<Sound> sounds;
    sounds.push_back(Make("LetterType.wav", LetterType()));
    sounds.push_back(Make("Apple.wav", Apple()));
    sounds.push_back(Make("Dig.wav", Dig()));
    sounds.push_back(Make("Final.wav", Final()));
    sounds.push_back(Make("Win.wav", Win()));
    sounds.push_back(Make("Defeat.wav", Defeat()));
    return sounds;
}

}  // namespace grb::media
