// soundmaker DATA_DIR RECIPE...: synthesises the game's sounds and music from
// our own recipes and writes them under DATA_DIR (WAV, or Ogg Vorbis for .ogg).
//
// A recipe file holds blocks; each starts with
//   file <path under DATA_DIR> <seconds> [stereo] [rate=<hertz>]
// followed by layers that are mixed into it:
//   <wave> key=value ...    wave: sine, square, saw, triangle, noise
//   notes key=value ...     a sequence of notes (seq=A3,C4,-,E4; '-' rests)
// Keys: freq, to (the frequency reached at the end of the layer), start, length
// (seconds), amp, attack (seconds), decay (per second, exponential), pan (-1 to 1),
// vibrato (hertz), depth (fraction of the frequency), smooth (0 to 1, noise only),
// and for notes: wave, bpm, beats (per note), repeat (0 or 1), seq.
// Lines starting with '#' are comments.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sound/SoundDecoder.h"

namespace
{

const double kPi = 3.14159265358979323846;

// One layer line of a recipe, kept as raw text and converted only when the renderer asks for a
// key. When a key is given twice on a line, the last value wins.
struct Layer
{
    // For a notes layer this holds the word "notes" and goes unused; the oscillator then comes
    // from the "wave" key.
    std::string mWave = "sine";
    bool mNotes = false;
    std::map<std::string, std::string> mValues;

    // The fallback applies only when the key is absent. A value that is present but not numeric
    // goes through atof and becomes 0, so "amp=loud" gives silence, not the default level.
    double Get(const std::string& key, double fallback) const
    {
        auto it = mValues.find(key);
        return it == mValues.end() ? fallback : std::atof(it->second.c_str());
    }
    std::string GetText(const std::string& key, const std::string& fallback) const
    {
        auto it = mValues.find(key);
        return it == mValues.end() ? fallback : it->second;
    }
};

struct Recipe
{
    std::string mPath;
    double mSeconds = 1.0;
    bool mStereo = false;
    int mRate = 22050;
    std::vector<Layer> mLayers;
};

// A fixed generator, so that every build makes the same bytes.
struct Noise
{
    uint32_t mState = 0x1234567u;
    double Next()
    {
        // The multiplication wraps modulo 2^32 by the rules of unsigned arithmetic, which the
        // sequence depends on; a signed or wider type would change it.
        mState = mState * 1664525u + 1013904223u;
        // Uses the upper 24 bits of the state, so the result runs from -1 to just below 1.
        return double(mState >> 8) / double(1u << 23) - 1.0;
    }
};

// Phase counts whole cycles, not radians, and the result stays within -1 to 1. Any name not tested
// here gives a sine.
double Oscillator(const std::string& wave, double phase)
{
    // floor keeps the fraction in 0 to 1 for negative phases too, as when a slide or deep vibrato
    // takes the frequency below zero.
    double t = phase - std::floor(phase);
    if (wave == "square")
        return t < 0.5 ? 1.0 : -1.0;
    if (wave == "saw")
        return 2.0 * t - 1.0;
    if (wave == "triangle")
        return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
    return std::sin(2.0 * kPi * t);
}

// "A4" is 440 Hz; '#' raises and 'b' lowers by a semitone. 0 for a rest.
double NoteFrequency(const std::string& note)
{
    if (note.empty() || note == "-")
        return 0.0;
    // Octave numbers change at C, not at A, so A and B sit at the top of their octave with 9 and
    // 11.
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G')
        return 0.0;
    int semitone = kSemitones[letter - 'A'];
    size_t i = 1;
    if (i < note.size() && note[i] == '#')
        ++semitone, ++i;
    else if (i < note.size() && note[i] == 'b')
        --semitone, ++i;
    // A note without a number is in octave 4, so "C" equals "C4".
    int octave = i < note.size() ? std::atoi(note.c_str() + i) : 4;
    // Counts semitones from A4. C5 gives 12 + 0 - 9 = 3, about 523.25 Hz; Eb4 gives 0 + 3 - 9 =
    // -6, about 311.13 Hz. A flat on C makes the semitone -1, which correctly lands on the B
    // below.
    int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// One voice: an oscillator or noise with attack, decay, slide and vibrato.
void RenderTone(const Recipe& recipe, const Layer& layer, const std::string& wave, double freq, double to,
                double start, double length, std::vector<double>& left, std::vector<double>& right, Noise& noise)
{
    const double rate = recipe.mRate;
    const double amp = layer.Get("amp", 0.5);
    // The lower bound keeps the division by attack in the envelope away from zero.
    const double attack = std::max(0.0005, layer.Get("attack", 0.002));
    const double decay = layer.Get("decay", 0.0);
    const double pan = std::max(-1.0, std::min(1.0, layer.Get("pan", 0.0)));
    const double vibrato = layer.Get("vibrato", 0.0);
    const double depth = layer.Get("depth", 0.0);
    // At exactly 1 the filter would let no new noise in and the layer would be silent, hence the
    // limit of 0.99.
    const double smooth = std::max(0.0, std::min(0.99, layer.Get("smooth", 0.0)));
    // Equal-power panning: the squares of the two gains add up to 1, so loudness holds as a sound
    // moves. The centre gives about 0.707 on each side, and pan -1 gives 1 and 0. Mono uses full
    // gain and ignores pan.
    const double leftGain = recipe.mStereo ? std::sqrt(0.5 * (1.0 - pan)) : 1.0;
    const double rightGain = recipe.mStereo ? std::sqrt(0.5 * (1.0 + pan)) : 1.0;
    // Negative values are raised to 0 before the cast, since converting a negative double to
    // size_t is undefined.
    size_t first = static_cast<size_t>(std::max(0.0, start) * rate);
    size_t count = static_cast<size_t>(std::max(0.0, length) * rate);
    double phase = 0.0, filtered = 0.0;
    // The second condition drops whatever would run past the end of the buffers.
    for (size_t n = 0; n < count && first + n < left.size(); ++n)
    {
        double t = double(n) / rate;
        // The slide is linear in hertz: from 440 to 880 over 2 seconds, the frequency is 660 after
        // 1 second.
        double f = freq + (to - freq) * (t / std::max(length, 1e-6));
        if (vibrato > 0.0)
            f *= 1.0 + depth * std::sin(2.0 * kPi * vibrato * t);
        // Phase is summed step by step because f changes from sample to sample; computing it as f
        // times t would bend the pitch wrongly during slides and vibrato.
        phase += f / rate;
        double value;
        if (wave == "noise")
        {
            // A one-pole low-pass: smooth 0 passes the noise unchanged, while 0.9 keeps nine
            // tenths of the previous value and sounds duller and quieter.
            filtered = smooth * filtered + (1.0 - smooth) * noise.Next();
            value = filtered;
        }
        else
            value = Oscillator(wave, phase);
        // A short release at the end keeps every layer free of clicks.
        double release = std::min(1.0, (length - t) / 0.004);
        // Attack rises linearly, decay multiplies by exp(-decay * t), and the release falls to
        // zero over the last 4 milliseconds. With decay 3, about 5 percent of the level is left
        // after one second.
        double envelope = std::min(1.0, t / attack) * std::exp(-decay * t) * std::max(0.0, release);
        value *= amp * envelope;
        // Adds to what earlier layers left here; sums may exceed 1 and are limited only when Make
        // converts them.
        left[first + n] += value * leftGain;
        right[first + n] += value * rightGain;
    }
}

void RenderLayer(const Recipe& recipe, const Layer& layer, std::vector<double>& left, std::vector<double>& right,
                 Noise& noise)
{
    const double start = layer.Get("start", 0.0);
    if (!layer.mNotes)
    {
        // Without a length the layer lasts to the end of the file: start 2 in a 3 second file
        // gives 1 second.
        double length = layer.Get("length", recipe.mSeconds - start);
        double freq = layer.Get("freq", 440.0);
        RenderTone(recipe, layer, layer.mWave, freq, layer.Get("to", freq), start, length, left, right, noise);
        return;
    }
    std::vector<std::string> notes;
    std::stringstream list(layer.GetText("seq", ""));
    for (std::string note; std::getline(list, note, ',');)
        notes.push_back(note);
    if (notes.empty())
        return;
    // Seconds per note: bpm 120 with beats 0.5 gives 60 / 120 * 0.5 = 0.25.
    const double beat = 60.0 / std::max(1.0, layer.Get("bpm", 120.0)) * layer.Get("beats", 1.0);
    const bool repeat = layer.Get("repeat", 0.0) > 0.0;
    const std::string wave = layer.GetText("wave", "triangle");
    double at = start;
    for (size_t i = 0; at < recipe.mSeconds; ++i, at += beat)
    {
        if (i >= notes.size() && !repeat)
            break;
        // The modulo starts the sequence again when repeat is set. A rest or unreadable note gives
        // 0 and plays nothing, but still takes up its time.
        double freq = NoteFrequency(notes[i % notes.size()]);
        // Each note is a separate tone with its own attack, decay and release. Cutting the last
        // one to the time remaining lets its release finish inside the file.
        if (freq > 0.0)
            RenderTone(recipe, layer, wave, freq, freq, at, std::min(beat, recipe.mSeconds - at), left, right, noise);
    }
}

bool Make(const std::string& dataDir, const Recipe& recipe)
{
    size_t frames = static_cast<size_t>(recipe.mSeconds * recipe.mRate);
    std::vector<double> left(frames, 0.0), right(frames, 0.0);
    // One generator serves all layers of a sound and starts afresh for the next, so a sound's
    // noise doesn't depend on other recipes. Within a recipe, reordering noise layers changes what
    // each one draws.
    Noise noise;
    for (const Layer& layer : recipe.mLayers)
        RenderLayer(recipe, layer, left, right, noise);

    int channels = recipe.mStereo ? 2 : 1;
    std::vector<int16_t> pcm;
    pcm.reserve(frames * static_cast<size_t>(channels));
    // Clamping comes before scaling, so a loud mix clips at 32767 or -32767 instead of overflowing
    // int16_t.
    auto toPcm = [](double v) { return static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, v)) * 32767.0)); };
    for (size_t n = 0; n < frames; ++n)
    {
        // Stereo samples are interleaved, left before right.
        pcm.push_back(toPcm(left[n]));
        if (recipe.mStereo)
            pcm.push_back(toPcm(right[n]));
    }
    std::string path = dataDir + "/" + recipe.mPath;
    std::error_code error;
    // The error_code overload reports failure without throwing; the result is not examined here.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    if (!PlatformSound::WriteSoundFile(path, ogg, recipe.mRate, channels, pcm, 0.4))
    {
        std::fprintf(stderr, "soundmaker: cannot write '%s'\n", path.c_str());
        return false;
    }
    return true;
}

// Appends to recipes, so several files build up one list. Returns false at the first error,
// leaving the entries read so far in place.
bool ReadRecipes(const std::string& fileName, std::vector<Recipe>& recipes)
{
    std::ifstream in(fileName);
    if (!in)
    {
        std::fprintf(stderr, "soundmaker: cannot read '%s'\n", fileName.c_str());
        return false;
    }
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++lineNumber;
        std::stringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        if (word == "file")
        {
            Recipe recipe;
            // The bounds keep the frame count in Make positive and limited: 600 seconds at the
            // highest rate is 28,800,000 frames.
            if (!(words >> recipe.mPath >> recipe.mSeconds) || recipe.mSeconds <= 0.0 || recipe.mSeconds > 600.0)
            {
                std::fprintf(stderr, "soundmaker: %s:%d: expected 'file PATH SECONDS'\n", fileName.c_str(), lineNumber);
                return false;
            }
            for (std::string option; words >> option;)
            {
                if (option == "stereo")
                    recipe.mStereo = true;
                else if (option.compare(0, 5, "rate=") == 0)
                    recipe.mRate = std::max(8000, std::min(48000, std::atoi(option.c_str() + 5)));
            }
            recipes.push_back(recipe);
            continue;
        }
        if (recipes.empty())
        {
            std::fprintf(stderr, "soundmaker: %s:%d: layer before any 'file'\n", fileName.c_str(), lineNumber);
            return false;
        }
        Layer layer;
        layer.mNotes = word == "notes";
        layer.mWave = word;
        // Words are split at whitespace, so a value such as seq must contain no spaces. A word
        // without '=' is skipped.
        for (std::string pair; words >> pair;)
        {
            size_t equals = pair.find('=');
            if (equals != std::string::npos)
                layer.mValues[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
        recipes.back().mLayers.push_back(layer);
    }
    return true;
}

} // namespace

// All recipes are read before the first sound is made, so a syntax error stops the run with
// nothing written. A failed write also ends it, but sounds already written stay. Exit codes are 2
// for wrong usage and 1 for a failure.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: soundmaker DATA_DIR RECIPE...\n");
        return 2;
    }
    std::vector<Recipe> recipes;
    for (int i = 2; i < argc; ++i)
        if (!ReadRecipes(argv[i], recipes))
            return 1;
    for (const Recipe& recipe : recipes)
        if (!Make(argv[1], recipe))
            return 1;
    std::printf("soundmaker: %zu sounds\n", recipes.size());
    return 0;
}
