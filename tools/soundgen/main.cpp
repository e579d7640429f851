// quorvel-soundgen: renders every <recipe-dir>/<name>.json into <out-dir>/<name>.wav, and the
// sounds of the catalogue (names.txt) from them; with --catalogue-only, those alone.
//
// A recipe is a sum of layers. Each layer is one oscillator (sine, triangle, square or white
// noise) with an optional frequency sweep, one-pole low/high pass filters (the low pass may sweep
// too), an envelope, a start delay, an optional tremolo and an optional repeat (ticks, clinks,
// claps). The mix gets a 3 ms fade at both ends and is normalised so its peak sits at -6 dBFS;
// output is 16-bit mono 44.1 kHz.
//
// Recipe shape (every key except "layers" and "wave" is optional):
//   { "seed": 1, "duration": 0.5,
//     "layers": [ { "wave": "sine", "freq": 600, "freq_end": 400, "sweep_time": 0.05,
//                   "duty": 0.5, "gain": 1, "delay": 0, "duration": 0.1,
//                   "lowpass": 4000, "lowpass_end": 800, "highpass": 100,
//                   "envelope": { "type": "decay", "attack": 0.002, "time": 0.03 }
//                            or { "type": "adsr", "attack": 0.01, "decay": 0.05,
//                                 "sustain": 0.5, "release": 0.1 },
//                   "tremolo": { "rate": 30, "depth": 0.5 },
//                   "repeat": { "count": 3, "interval": 0.1, "gain": 0.8, "pitch": 1.1,
//                               "jitter": 0.01 } } ] }
// Unknown keys are errors, so a misspelt key cannot silently do nothing.
//
// Output is deterministic: noise comes from a fixed integer generator seeded by the recipe's seed,
// the layer index and the repeat index, never from the clock or the standard library's
// distributions (whose results differ between implementations).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kSampleRate = 44100;
// 10^(-6/20) is about 0.50119, so render scales the loudest sample to about 16422 of 32767.
constexpr double kPeak = 0.5011872336;  // -6 dBFS
// At 44100 samples per second this is 132.3 samples, which render truncates to 132.
constexpr double kFadeSeconds = 0.003;
constexpr double kMaxSeconds = 10.0;  // longer than any game sound; catches unit mistakes

enum class Wave { Sine, Triangle, Square, Noise };
enum class EnvelopeKind { Decay, Adsr };

// The defaults are what a layer without an "envelope" object gets. Only the decay kind shapes with
// time; decay, sustain and release matter only to the ADSR kind.
struct Envelope {
    EnvelopeKind kind = EnvelopeKind::Decay;
    double attack = 0.002;
    double time = 0.05;  // decay: time constant of the exponential fall
    double decay = 0.05;
    double sustain = 0.5;
    double release = 0.05;
};

// Gain and pitch compound: with gain 0.8 the repeats play at 1, 0.8 and 0.64 of the layer's own
// gain. A count of 1 plays the layer once.
struct Repeat {
    int count = 1;
    double interval = 0.1;
    double gain = 1.0;    // multiplied in per repeat
    double pitch = 1.0;   // multiplied in per repeat
    double jitter = 0.0;  // seconds, seeded
};

// An empty optional switches its feature off: no freqEnd means a steady pitch, no lowpass or
// highpass means that filter is bypassed. The values are checked in parseLayer, and renderLayer
// divides by several of them without checking again.
struct Layer {
    Wave wave = Wave::Sine;
    double freq = 440.0;
    std::optional<double> freqEnd;
    std::optional<double> sweepTime;  // defaults to the layer's duration
    double duty = 0.5;
    double gain = 1.0;
    double delay = 0.0;
    // Zero would render no samples, so parseLayer always fills this in, from the recipe or from
    // the envelope's length.
    double duration = 0.0;
    std::optional<double> lowpass;
    std::optional<double> lowpassEnd;  // swept like the frequency, for whooshes
    std::optional<double> highpass;
    Envelope envelope;
    double tremoloRate = 0.0;
    double tremoloDepth = 0.0;
    Repeat repeat;
};

struct Recipe {
    std::uint32_t seed = 1;
    std::optional<double> duration;
    std::vector<Layer> layers;
};

// Thrown by parsing, by render and by main's own steps. Main catches it per recipe, so one bad
// recipe is reported and the others still get rendered.
class RecipeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads one JSON object, remembering which keys were used so leftovers can be reported.
class Fields {
  public:
    // Only a reference to the JSON is kept, so the parsed document must outlive this object. The
    // label in where starts each error message, for example "layers[0].envelope".
    Fields(const json& j, std::string where) : j_(j), where_(std::move(where)) {
        if (!j_.is_object()) fail("must be an object");
    }

    // This doesn't mark the key as used: a key that is tested but never read is still reported by
    // finish().
    bool has(const std::string& key) const { return j_.contains(key); }

    // The range applies only to values present in the recipe; the fallback is returned unchecked.
    double number(const std::string& key, double fallback, double lo, double hi) {
        if (!j_.contains(key)) return fallback;
        used_.insert(key);
        const json& v = j_.at(key);
        if (!v.is_number()) fail("\"" + key + "\" must be a number");
        const double x = v.get<double>();
        // NaN compares false with both bounds, so the range test alone would let it through.
        if (!std::isfinite(x) || x < lo || x > hi) {
            std::ostringstream s;
            s << "\"" << key << "\" = " << x << " is outside [" << lo << ", " << hi << "]";
            fail(s.str());
        }
        return x;
    }

    std::optional<double> optionalNumber(const std::string& key, double lo, double hi) {
        if (!j_.contains(key)) return std::nullopt;
        // The key is known to be present here, so the 0.0 fallback is never returned.
        return number(key, 0.0, lo, hi);
    }

    std::string text(const std::string& key, const std::string& fallback) {
        if (!j_.contains(key)) return fallback;
        used_.insert(key);
        if (!j_.at(key).is_string()) fail("\"" + key + "\" must be a string");
        return j_.at(key).get<std::string>();
    }

    // The key must exist, so callers test it with has() or know it is there. Marking it used
    // covers only the key itself; the keys inside the child need a Fields object of their own.
    const json& child(const std::string& key) {
        used_.insert(key);
        return j_.at(key);
    }

    // Must come after the last read, since any key not yet read by then counts as unknown.
    void finish() const {
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            if (!used_.count(it.key())) fail("unknown key \"" + it.key() + "\"");
        }
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw RecipeError(where_ + ": " + what);
    }
    const std::string& where() const { return where_; }

  private:
    const json& j_;
    std::string where_;
    std::set<std::string> used_;
};

// 19845 Hz, a little under the 22050 Hz that this sample rate can carry at most. It is the upper
// bound for the recipe's frequencies and filter cutoffs.
constexpr double kNyquistGuard = kSampleRate * 0.45;

// Reads only the keys of the chosen type, so finish() rejects a key of the other type, such as
// "time" in an ADSR envelope. The lower bound on "time" keeps envelopeAt from dividing by zero.
Envelope parseEnvelope(const json& j, const std::string& where) {
    Fields f(j, where);
    Envelope e;
    const std::string type = f.text("type", "decay");
    if (type == "decay") {
        e.kind = EnvelopeKind::Decay;
        e.attack = f.number("attack", 0.002, 0.0, kMaxSeconds);
        e.time = f.number("time", 0.05, 0.0005, kMaxSeconds);
    } else if (type == "adsr") {
        e.kind = EnvelopeKind::Adsr;
        e.attack = f.number("attack", 0.005, 0.0, kMaxSeconds);
        e.decay = f.number("decay", 0.05, 0.0, kMaxSeconds);
        e.sustain = f.number("sustain", 0.5, 0.0, 1.0);
        e.release = f.number("release", 0.05, 0.0, kMaxSeconds);
    } else {
        f.fail("\"type\" is \"" + type + "\"; expected \"decay\" or \"adsr\"");
    }
    f.finish();
    return e;
}

// Order matters in here: the envelope is read before the duration, because the default duration is
// worked out from it, and finish() comes last.
Layer parseLayer(const json& j, const std::string& where) {
    Fields f(j, where);
    Layer l;
    if (!f.has("wave")) f.fail("missing \"wave\"");
    const std::string wave = f.text("wave", "");
    if (wave == "sine")
        l.wave = Wave::Sine;
    else if (wave == "triangle")
        l.wave = Wave::Triangle;
    else if (wave == "square")
        l.wave = Wave::Square;
    else if (wave == "noise")
        l.wave = Wave::Noise;
    else
        f.fail("\"wave\" is \"" + wave + "\"; expected sine, triangle, square or noise");

    // The lower bound of 1 Hz also protects the sweep in renderLayer, which divides by the start
    // frequency and raises the ratio to a power.
    l.freq = f.number("freq", 440.0, 1.0, kNyquistGuard);
    l.freqEnd = f.optionalNumber("freq_end", 1.0, kNyquistGuard);
    // Must stay above zero, as renderLayer divides the elapsed time by it.
    l.sweepTime = f.optionalNumber("sweep_time", 0.0001, kMaxSeconds);
    l.duty = f.number("duty", 0.5, 0.05, 0.95);
    l.gain = f.number("gain", 1.0, 0.0, 10.0);
    l.delay = f.number("delay", 0.0, 0.0, kMaxSeconds);
    l.lowpass = f.optionalNumber("lowpass", 10.0, kNyquistGuard);
    l.lowpassEnd = f.optionalNumber("lowpass_end", 10.0, kNyquistGuard);
    // The sweep multiplies the start cutoff by a ratio, so without a start there is nothing to
    // sweep from and the ratio would divide by zero.
    if (l.lowpassEnd && !l.lowpass) f.fail("\"lowpass_end\" needs \"lowpass\"");
    l.highpass = f.optionalNumber("highpass", 1.0, kNyquistGuard);
    if (f.has("envelope")) l.envelope = parseEnvelope(f.child("envelope"), where + ".envelope");

    // e^-6.9 is about 0.001, which is -60 dB. A decay with attack 0.002 and time 0.03 therefore
    // lasts 0.002 + 6.9 * 0.03 = 0.209 s by default.
    const Envelope& e = l.envelope;
    // Without an explicit length a decay rings down to -60 dB and an ADSR has no hold.
    const double natural =
        e.kind == EnvelopeKind::Decay ? e.attack + 6.9 * e.time : e.attack + e.decay + e.release;
    l.duration = f.number("duration", natural, 0.001, kMaxSeconds);
    // The small tolerance accepts a duration written as the exact sum, such as 0.16 for 0.01 +
    // 0.05 + 0.1, even when floating-point addition lands a few bits higher. A longer duration
    // holds the sustain level in between.
    if (e.kind == EnvelopeKind::Adsr && l.duration + 1e-9 < natural) {
        std::ostringstream s;
        s << "\"duration\" " << l.duration << " is shorter than attack + decay + release ("
          << natural << ")";
        f.fail(s.str());
    }

    // The defaults for rate and depth apply only when the object is present; without it the depth
    // stays 0 and renderLayer skips the tremolo.
    if (f.has("tremolo")) {
        Fields t(f.child("tremolo"), where + ".tremolo");
        l.tremoloRate = t.number("rate", 10.0, 0.01, 1000.0);
        l.tremoloDepth = t.number("depth", 0.5, 0.0, 1.0);
        t.finish();
    }
    if (f.has("repeat")) {
        Fields r(f.child("repeat"), where + ".repeat");
        // The cast drops any fraction, so a count of 2.7 plays twice.
        l.repeat.count = static_cast<int>(r.number("count", 1, 1, 200));
        l.repeat.interval = r.number("interval", 0.1, 0.0, kMaxSeconds);
        l.repeat.gain = r.number("gain", 1.0, 0.0, 4.0);
        l.repeat.pitch = r.number("pitch", 1.0, 0.1, 10.0);
        l.repeat.jitter = r.number("jitter", 0.0, 0.0, 1.0);
        r.finish();
    }
    f.finish();
    return l;
}

Recipe parseRecipe(const json& j) {
    Fields f(j, "recipe");
    Recipe r;
    // The bounds are exactly those of a 32-bit unsigned integer, because converting a double
    // outside them would be undefined behaviour.
    r.seed = static_cast<std::uint32_t>(f.number("seed", 1, 0, 4294967295.0));
    r.duration = f.optionalNumber("duration", 0.001, kMaxSeconds);
    if (!f.has("layers")) f.fail("missing \"layers\"");
    const json& layers = f.child("layers");
    if (!layers.is_array() || layers.empty()) f.fail("\"layers\" must be a non-empty array");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // The index goes into the label, so an error names the layer it came from, counted from 0.
        r.layers.push_back(parseLayer(layers[i], "layers[" + std::to_string(i) + "]"));
    }
    f.finish();
    return r;
}

// xorshift32 behind a splitmix-style seed scramble: tiny, fast, identical everywhere.
class Noise {
  public:
    // The scramble sets neighbouring seeds, such as those of successive repeats, far apart. The
    // final "| 1u" keeps the state from being zero, a value xorshift can never leave.
    explicit Noise(std::uint32_t seed) {
        std::uint32_t z = seed + 0x9E3779B9u;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        state_ = (z ^ (z >> 16)) | 1u;
    }
    double next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The state runs from 1 to 4294967295; dividing by 2^31 gives a value above 0 and below 2,
        // and subtracting 1 centres it on zero.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t state_;
};

// Gives the gain at t seconds into one repeat, silent outside 0 to duration. A zero attack or
// decay never reaches its division, because the comparison in front of it is then false.
double envelopeAt(const Envelope& e, double t, double duration) {
    if (t < 0.0 || t > duration) return 0.0;
    if (e.kind == EnvelopeKind::Decay) {
        if (t < e.attack) return t / e.attack;
        return std::exp(-(t - e.attack) / e.time);
    }
    const double releaseStart = duration - e.release;
    // The inner call has a release of 0, so it can't recurse again, and an end one second later,
    // so releaseStart lies inside it. With attack 0.01, decay 0.05, sustain 0.5, release 0.1 and
    // duration 0.16, the release starts at 0.06 from level 0.5 and has fallen to 0.25 at 0.11. A
    // zero release skips this block and holds the sustain to the end.
    if (t >= releaseStart && e.release > 0.0) {
        // Release from wherever the curve would be, so a short hold does not step.
        const double level = envelopeAt(Envelope{e.kind, e.attack, e.time, e.decay, e.sustain, 0.0},
                                        releaseStart, releaseStart + 1.0);
        return level * (1.0 - (t - releaseStart) / e.release);
    }
    if (t < e.attack) return t / e.attack;
    if (t < e.attack + e.decay) return 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
    return e.sustain;
}

// PolyBLEP softens the square's edges so high notes do not alias into hiss.
double polyBlep(double t, double dt) {
    // Here t is the phase since the edge, from 0 to 1, and dt the phase step of one sample. Just
    // after the edge the correction rises from -1 to 0, and in the last step before it from 0 to
    // 1, so a jump from -1 to 1 passes through 0. Elsewhere it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Adds the layer to what is already in mix, so layers can be rendered one after another into the
// same buffer. Whatever runs past the end of mix is cut off.
void renderLayer(const Layer& l, std::uint32_t seed, std::vector<double>& mix) {
    const double dt = 1.0 / kSampleRate;
    // Start times draw from a generator separate from the noise samples, so turning jitter on
    // doesn't change the noise itself.
    Noise jitter(seed ^ 0xA5A5A5A5u);
    double gain = l.gain;
    double pitch = 1.0;
    for (int rep = 0; rep < l.repeat.count; ++rep) {
        double start = l.delay + rep * l.repeat.interval;
        // The first repeat stays on time; later ones move by up to the jitter, earlier or later.
        if (l.repeat.jitter > 0.0 && rep > 0) start += jitter.next() * l.repeat.jitter;
        // A negative start would turn into a huge index when cast to an unsigned type below.
        start = std::max(0.0, start);
        // A fresh generator per repeat makes each noise burst different, yet the same on every
        // run. The unsigned arithmetic wraps without harm.
        Noise noise(seed * 7919u + static_cast<std::uint32_t>(rep));
        const double f0 = l.freq * pitch;
        const double f1 = l.freqEnd.value_or(l.freq) * pitch;
        const double sweep = l.sweepTime.value_or(l.duration);
        // Turns a cutoff in Hz into the fraction by which a one-pole filter moves towards its
        // input per sample: 4000 Hz gives 1 - e^-0.57, about 0.43.
        const auto onePole = [dt](double cutoff) {
            return 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff * dt);
        };
        const double lpStart = l.lowpass.value_or(0.0);
        const double lpEnd = l.lowpassEnd.value_or(lpStart);
        // A coefficient of 1 makes the low pass follow its input at once, so an unfiltered layer
        // can run through the same code.
        double lpA = l.lowpass ? onePole(lpStart) : 1.0;
        const double hpA = l.highpass ? onePole(*l.highpass) : 0.0;
        // Phase and filter memory start again at zero for each repeat, so nothing carries over
        // from the one before.
        double phase = 0.0;
        double lp = 0.0;
        double hpLow = 0.0;
        const auto first = static_cast<std::size_t>(std::llround(start * kSampleRate));
        const auto count = static_cast<std::size_t>(std::llround(l.duration * kSampleRate));
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) * dt;
            // Capped at 1, so a sweep shorter than the layer holds its end frequency for the rest.
            const double u = std::min(1.0, t / sweep);
            // Exponential sweeps sound even to the ear: equal ratios per unit time.
            const double f = f0 * std::pow(f1 / f0, u);
            // Cycles per sample. For a sweep from 600 to 400 Hz, f is about 490 Hz halfway, the
            // geometric mean, and inc about 0.011.
            const double inc = f * dt;
            if (l.lowpassEnd) lpA = onePole(lpStart * std::pow(lpEnd / lpStart, u));
            double x = 0.0;
            switch (l.wave) {
                case Wave::Sine:
                    x = std::sin(2.0 * std::numbers::pi * phase);
                    break;
                case Wave::Triangle:
                    // Runs from -1 at phase 0 up to 1 at phase 0.5 and back down.
                    x = 1.0 - 4.0 * std::abs(phase - 0.5);
                    break;
                case Wave::Square: {
                    // The wave rises at phase 0 and falls at the duty point, and each edge needs
                    // its own correction. The falling one uses the phase measured from the duty
                    // point, wrapped into 0 to 1: with duty 0.5, phase 0.25 becomes 0.75. It is
                    // subtracted because the jump goes the other way.
                    x = phase < l.duty ? 1.0 : -1.0;
                    x += polyBlep(phase, inc);
                    double down = phase - l.duty;
                    if (down < 0.0) down += 1.0;
                    x -= polyBlep(down, inc);
                    break;
                }
                case Wave::Noise:
                    x = noise.next();
                    break;
            }
            // Adding up the phase step by step, instead of multiplying the frequency by t, keeps
            // the wave continuous while the frequency sweeps. Dropping the whole cycles keeps it
            // in the 0 to 1 range that the triangle and polyBlep expect.
            phase += inc;
            phase -= std::floor(phase);
            lp += lpA * (x - lp);
            x = lp;
            // The high pass is the signal minus its own low-passed copy, taken after the low pass,
            // so both together leave a band.
            if (l.highpass) {
                hpLow += hpA * (x - hpLow);
                x -= hpLow;
            }
            double amp = gain * envelopeAt(l.envelope, t, l.duration);
            // Starts at full level and dips to 1 - depth in the middle of each cycle: at rate 30
            // and depth 0.5 the factor is 0.5 after 1/60 s.
            if (l.tremoloDepth > 0.0) {
                amp *= 1.0 - l.tremoloDepth * 0.5 *
                                 (1.0 - std::cos(2.0 * std::numbers::pi * l.tremoloRate * t));
            }
            mix[first + i] += amp * x;
        }
        gain *= l.repeat.gain;
        pitch *= l.repeat.pitch;
    }
}

// Counts the full jitter, the latest the last repeat could start, so a default length never cuts
// it off. Three repeats 0.1 s apart, each 0.1 s long with jitter 0.01, give 0.31 s.
double layerEnd(const Layer& l) {
    const double lastStart = l.delay + (l.repeat.count - 1) * l.repeat.interval + l.repeat.jitter;
    return lastStart + l.duration;
}

std::vector<std::int16_t> render(const Recipe& r) {
    double length = 0.0;
    for (const Layer& l : r.layers) length = std::max(length, layerEnd(l));
    // A duration in the recipe wins over the computed one: a shorter one cuts the layers, a longer
    // one leaves silence at the end.
    length = r.duration.value_or(length);
    if (length > kMaxSeconds) throw RecipeError("recipe: sound would be longer than 10 s");
    // Rounded like the layers are, so 0.3 s is 13230 samples and not one more.
    std::vector<double> mix(static_cast<std::size_t>(std::llround(length * kSampleRate)), 0.0);
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
        // Each layer gets its own seed, so two noise layers with the same settings don't play
        // identical samples.
        renderLayer(r.layers[i], r.seed * 1000003u + static_cast<std::uint32_t>(i), mix);
    }

    // At most half the sound, so that the two fades never overlap in a very short one.
    const std::size_t fade =
        std::min(mix.size() / 2, static_cast<std::size_t>(kFadeSeconds * kSampleRate));
    for (std::size_t i = 0; i < fade; ++i) {
        // Starts at 0, so the first and last samples are exactly zero and the sound doesn't click.
        // With a fade of 0 the loop doesn't run and nothing is divided by zero.
        const double g = static_cast<double>(i) / static_cast<double>(fade);
        mix[i] *= g;
        mix[mix.size() - 1 - i] *= g;
    }
    // Measured after the fades, so the loudest sample that remains is the one that reaches the
    // target level.
    double peak = 0.0;
    for (double x : mix) peak = std::max(peak, std::abs(x));
    // Without this check, a silent mix would divide by zero in the scale below.
    if (peak < 1e-9) throw RecipeError("recipe: renders to silence (check gains and delays)");

    const double scale = kPeak * 32767.0 / peak;
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double s = std::clamp(std::round(mix[i] * scale), -32767.0, 32767.0);
        out[i] = static_cast<std::int16_t>(s);
    }
    return out;
}

// Writes the lowest byte first whatever the machine's own byte order: 44100, which is 0xAC44, in
// four bytes becomes 44 AC 00 00.
void putLe(std::ostream& o, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Returns false on failure without a message; the callers add the path.
bool writeWav(const fs::path& path, const std::vector<std::int16_t>& samples) {
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) return false;
        const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        o.write("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8
        // for the data chunk's header make 36.
        putLe(o, 36 + dataBytes, 4);
        o.write("WAVEfmt ", 8);
        putLe(o, 16, 4);  // fmt chunk size
        putLe(o, 1, 2);   // PCM
        putLe(o, 1, 2);   // mono
        putLe(o, kSampleRate, 4);
        putLe(o, kSampleRate * 2, 4);  // byte rate
        putLe(o, 2, 2);                // block align
        putLe(o, 16, 2);               // bits per sample
        o.write("data", 4);
        putLe(o, dataBytes, 4);
        // The cast to unsigned keeps the two's complement bits, so -2 is written as FE FF.
        for (std::int16_t s : samples) putLe(o, static_cast<std::uint16_t>(s), 2);
        // Flushing here brings a late write error to light before the old file is replaced. The
        // end of the block then closes the stream, since some systems refuse to rename an open
        // file.
        if (!o.flush()) return false;
    }
    // Replace in one step so the game never sees a half-written file.
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
}

// Plays `in` back at `pitch` times its speed (higher and shorter), by linear interpolation.
std::vector<std::int16_t> repitch(const std::vector<std::int16_t>& in, double pitch) {
    if (in.empty() || pitch <= 0.0) return in;
    // Reading faster needs fewer samples: 13230 at pitch 2 become 6615.
    const auto n = static_cast<std::size_t>(static_cast<double>(in.size()) / pitch);
    std::vector<std::int16_t> outv(std::max<std::size_t>(n, 1));
    for (std::size_t i = 0; i < outv.size(); ++i) {
        // At pitch 1.5, output sample 1 reads position 1.5, halfway between input samples 1 and 2.
        // Both indexes below are capped at the last sample, so the end repeats it instead of
        // reading past the input.
        const double src = static_cast<double>(i) * pitch;
        const auto a = static_cast<std::size_t>(src);
        const double f = src - static_cast<double>(a);
        const double va = in[std::min(a, in.size() - 1)];
        const double vb = in[std::min(a + 1, in.size() - 1)];
        outv[i] = static_cast<std::int16_t>(std::lround(va + (vb - va) * f));
    }
    return outv;
}

// The catalogue names the sounds the game loads and says which recipe each comes from:
//   <output> <recipe> [pitch]
//   <prefix>{<first>..<last>} <recipe> [<pitchFirst>..<pitchLast>]
// The range form writes <prefix><i> for every i, its pitch spread evenly over the range, so
// each puck gets a knock of its own. '#' starts a comment.
bool writeCatalogue(const fs::path& file,
                    const std::map<std::string, std::vector<std::int16_t>>& rendered,
                    const fs::path& out, int& written, std::string& error) {
    std::ifstream f(file);
    if (!f) {
        error = "cannot open file";
        return false;
    }
    std::string line;
    int lineNo = 0;
    bool ok = true;
    // Collects the message and lets the loop go on, so one run reports all the bad lines; the
    // result is false if any line failed.
    auto fail = [&](const std::string& why) {
        error += (error.empty() ? "" : "; ") + ("line " + std::to_string(lineNo) + ": " + why);
        ok = false;
    };
    while (std::getline(f, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::string name, recipe, pitchText;
        // Lines that are blank, or become so once the comment is cut off, are skipped.
        if (!(ls >> name)) continue;
        if (!(ls >> recipe)) {
            fail("missing recipe name");
            continue;
        }
        // May read nothing; the text then stays empty and the pitch stays 1.
        ls >> pitchText;
        // A recipe that failed to render isn't in the map, so the lines that use it fail here too.
        auto it = rendered.find(recipe);
        if (it == rendered.end()) {
            fail("no rendered recipe '" + recipe + "'");
            continue;
        }
        double p0 = 1.0, p1 = 1.0;
        try {
            if (!pitchText.empty()) {
                auto dots = pitchText.find("..");
                // Without "..", find returns npos and substr takes the whole text, so a single
                // pitch serves as both ends.
                p0 = std::stod(pitchText.substr(0, dots));
                p1 = dots == std::string::npos ? p0 : std::stod(pitchText.substr(dots + 2));
            }
        } catch (const std::exception&) {
            fail("bad pitch '" + pitchText + "'");
            continue;
        }
        if (p0 <= 0.0 || p1 <= 0.0 || p0 > 4.0 || p1 > 4.0) {
            fail("pitch out of range (0, 4]");
            continue;
        }
        std::vector<std::pair<std::string, double>> targets;
        auto open = name.find('{');
        if (open != std::string::npos) {
            auto dots = name.find("..", open);
            auto close = name.find('}', open);
            if (dots == std::string::npos || close == std::string::npos || close < dots) {
                fail("bad range in '" + name + "'");
                continue;
            }
            int first = 0, last = 0;
            try {
                first = std::stoi(name.substr(open + 1, dots - open - 1));
                last = std::stoi(name.substr(dots + 2, close - dots - 2));
            } catch (const std::exception&) {
                fail("bad range in '" + name + "'");
                continue;
            }
            // Limits one line to 201 files, so a mistyped number can't fill the folder.
            if (last < first || last - first > 200) {
                fail("bad range in '" + name + "'");
                continue;
            }
            const std::string prefix = name.substr(0, open);
            for (int i = first; i <= last; ++i) {
                // For a range 1..5 with pitches 0.9..1.1, i = 3 gives t = 0.5 and pitch 1.0. A
                // range of one name takes the first pitch, which avoids dividing by zero.
                const double t = last == first ? 0.0 : double(i - first) / double(last - first);
                targets.emplace_back(prefix + std::to_string(i), p0 + (p1 - p0) * t);
            }
        } else {
            targets.emplace_back(name, p0);
        }
        for (auto& [target, pitch] : targets) {
            const fs::path path = out / (target + ".wav");
            if (!writeWav(path, repitch(it->second, pitch))) {
                fail("cannot write " + path.string());
                continue;
            }
            ++written;
        }
    }
    return ok;
}

}  // namespace

// Parses and renders each recipe, keeps the samples in memory and then builds the catalogue's
// sounds from them. Returns 2 when the arguments or folders are unusable, 1 when a recipe or the
// catalogue had errors, and 0 otherwise.
int main(int argc, char** argv) {
    // --catalogue-only: only the sounds the game loads (the browser build packs nothing else).
    const bool catalogueOnly = argc == 4 && std::string(argv[1]) == "--catalogue-only";
    if (argc != 3 && !catalogueOnly) {
        std::cerr << "usage: quorvel-soundgen [--catalogue-only] <recipe-dir> <out-dir>\n";
        return 2;
    }
    const fs::path in = argv[catalogueOnly ? 2 : 1];
    const fs::path out = argv[catalogueOnly ? 3 : 2];
    std::error_code ec;
    if (!fs::is_directory(in, ec)) {
        std::cerr << "quorvel-soundgen: " << in.string() << " is not a directory\n";
        return 2;
    }
    fs::create_directories(out, ec);
    if (ec) {
        std::cerr << "quorvel-soundgen: cannot create " << out.string() << ": " << ec.message()
                  << "\n";
        return 2;
    }

    std::vector<fs::path> recipes;
    for (const auto& entry : fs::directory_iterator(in)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            recipes.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes the order of work and messages
    // repeatable.
    std::sort(recipes.begin(), recipes.end());

    std::vector<std::string> bad;
    // Keyed by file name without extension, which is how the catalogue refers to recipes.
    std::map<std::string, std::vector<std::int16_t>> rendered;
    int written = 0;
    for (const fs::path& p : recipes) {
        try {
            std::ifstream f(p);
            if (!f) throw RecipeError("cannot open file");
            json j;
            try {
                j = json::parse(f);
            } catch (const json::parse_error& e) {
                throw RecipeError(std::string("not valid JSON: ") + e.what());
            }
            const auto samples = render(parseRecipe(j));
            // Recipes are rendered in both modes, since the catalogue needs their samples; the
            // flag only holds back their own files.
            if (!catalogueOnly) {
                const fs::path target = out / (p.stem().string() + ".wav");
                if (!writeWav(target, samples))
                    throw RecipeError("cannot write " + target.string());
                ++written;
            }
            // Reached only after a successful write, so a recipe whose own file could not be
            // written is missing for the catalogue as well.
            rendered[p.stem().string()] = samples;
        } catch (const std::exception& e) {
            std::cerr << "quorvel-soundgen: " << p.string() << ": " << e.what() << "\n";
            bad.push_back(p.filename().string());
        }
    }

    const fs::path catalogue = in / "names.txt";
    // The catalogue is optional: without it only the recipes' own files are made.
    if (fs::exists(catalogue, ec)) {
        std::string error;
        if (!writeCatalogue(catalogue, rendered, out, written, error)) {
            std::cerr << "quorvel-soundgen: " << catalogue.string() << ": " << error << "\n";
            bad.push_back(catalogue.filename().string());
        }
    }

    // Files that were written before or after an error stay in place; only the exit code and the
    // summary tell of the failure.
    if (!bad.empty()) {
        std::cerr << "quorvel-soundgen: " << bad.size() << " bad recipe(s):";
        for (const auto& b : bad) std::cerr << " " << b;
        std::cerr << " (" << written << " written)\n";
        return 1;
    }
    return 0;
}
