// Renders one of our score files to the game's WAV format through FluidSynth and a General MIDI
// soundfont: the arrangement's notes are played in order, the stereo output is folded to mono,
// faded out at the end and brought to the piece's loudness.
//
//   brenvola_music SCORE.txt SOUNDFONT.sf2 OUT.wav [--report]
#include "score.hpp"
#include "wavio.hpp"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace brenvola::sounds;

namespace {

constexpr int kRate = 22050;

struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Synth() {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

Mono render(const Arrangement& arrangement, const std::string& soundfont, double seconds) {
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    Synth s;
    s.settings = new_fluid_settings();
    fluid_settings_setnum(s.settings, "synth.sample-rate", kRate);
    fluid_settings_setint(s.settings, "synth.cpu-cores", 1);  // one thread: the same output at every build
    fluid_settings_setint(s.settings, "synth.polyphony", 256);
    fluid_settings_setint(s.settings, "synth.reverb.active", 1);
    fluid_settings_setint(s.settings, "synth.chorus.active", 1);
    fluid_settings_setnum(s.settings, "synth.reverb.room-size", 0.62);
    fluid_settings_setnum(s.settings, "synth.reverb.damp", 0.35);
    fluid_settings_setnum(s.settings, "synth.reverb.width", 0.9);
    fluid_settings_setnum(s.settings, "synth.reverb.level", 0.7);
    fluid_settings_setnum(s.settings, "synth.gain", 0.3);
    s.synth = new_fluid_synth(s.settings);
    if (!s.synth) throw std::runtime_error("cannot start the synthesiser");
    if (fluid_synth_sfload(s.synth, soundfont.c_str(), 1) == FLUID_FAILED) throw std::runtime_error("cannot load " + soundfont);

    // Each role's level in the mix and how much of it goes to the hall.
    static const int volumes[] = {108, 72, 84, 74, 78, 92, 64};
    static const int reverbs[] = {58, 64, 60, 80, 72, 40, 50};
    for (int channel = 0; channel < 7; ++channel) {
        fluid_synth_cc(s.synth, channel, 7, volumes[channel]);
        fluid_synth_cc(s.synth, channel, 91, reverbs[channel]);
        fluid_synth_cc(s.synth, channel, 93, channel == 3 ? 30 : 10);
    }

    const std::size_t total = std::size_t(std::lround(seconds * kRate));
    std::vector<float> left(total, 0.0f), right(total, 0.0f);
    std::size_t done = 0;
    auto renderUntil = [&](std::size_t until) {
        until = std::min(until, total);
        while (done < until) {
            const int block = int(std::min<std::size_t>(until - done, 1024));
            if (fluid_synth_write_float(s.synth, block, left.data(), int(done), 1, right.data(), int(done), 1) != FLUID_OK)
                throw std::runtime_error("synthesis failed");
            done += std::size_t(block);
        }
    };
    for (const Event& event : arrangement.events) {
        renderUntil(std::size_t(std::max(0.0, event.time) * kRate));
        switch (event.kind) {
            case Event::Program: fluid_synth_program_change(s.synth, event.channel, event.key); break;
            case Event::NoteOn: fluid_synth_noteon(s.synth, event.channel, event.key, event.velocity); break;
            case Event::NoteOff: fluid_synth_noteoff(s.synth, event.channel, event.key); break;
        }
    }
    renderUntil(total);

    Mono mono{kRate, std::vector<float>(total)};
    for (std::size_t i = 0; i < total; ++i) mono.samples[i] = 0.5f * (left[i] + right[i]);
    return mono;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SCORE.txt SOUNDFONT.sf2 OUT.wav [--report]\n", argv[0]);
        return 2;
    }
    const bool report = argc > 4 && std::string(argv[4]) == "--report";
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::stringstream text;
        text << in.rdbuf();
        Score score;
        try {
            score = parseScore(text.str());
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(argv[1]) + ": " + e.what());
        }
        const Arrangement arrangement = arrange(score);
        // A little silence after the fade, so the file is always longer than the listed time.
        Mono sound = render(arrangement, argv[2], score.seconds + 0.5);

        // The fade: full until near the end of the listed time, then a smooth fall to silence.
        const double fadeStart = score.seconds - 0.9 * score.fadeSeconds, fadeEnd = score.seconds - 0.2;
        for (std::size_t i = 0; i < sound.samples.size(); ++i) {
            const double t = double(i) / kRate;
            double gain = 1.0;
            if (t >= fadeEnd) gain = 0.0;
            else if (t > fadeStart) gain = 0.5 + 0.5 * std::cos(std::numbers::pi * (t - fadeStart) / (fadeEnd - fadeStart));
            sound.samples[i] = float(sound.samples[i] * gain);
        }

        // Loudness over the body of the piece, with the peaks kept below full scale.
        const std::size_t from = std::size_t(0.5 * kRate), to = std::size_t(std::max(1.0, fadeStart) * kRate);
        const double level = rmsOf(sound.samples, from, to);
        if (level <= 0) throw std::runtime_error("the piece is silent");
        double gain = fromDb(score.levelDb) / level;
        const double peak = peakOf(sound.samples);
        const bool limited = peak * gain > fromDb(-1.0);
        if (limited) gain = fromDb(-1.0) / peak;
        scale(sound.samples, gain);
        writeWav16(argv[3], sound);
        if (report)
            std::printf("%s: %s, %.1f s, tempo %.1f (nominal %.0f), level %.1f dBFS%s\n", argv[3], score.title.c_str(),
                        sound.seconds(), arrangement.tempo, score.tempo, toDb(level * gain), limited ? " (peak-limited)" : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brenvola_music: %s\n", e.what());
        return 1;
    }
    return 0;
}
