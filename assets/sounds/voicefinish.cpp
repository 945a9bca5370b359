// Finishes a spoken sound from the speech synthesiser: cuts the silence around the words, brings
// the speech to a common loudness (so that every number is announced equally loud), keeps the
// peaks below full scale and adds a little silence before and after.
//
//   brenvola_voicefinish IN.wav OUT.wav [--level DB] [--peak DB] [--lead S] [--tail S] [--report]
#include "wavio.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

using namespace brenvola::sounds;

namespace {

struct Options {
    double levelDb = -20.0;  // loudness of the speech itself, over its voiced frames
    double peakDb = -1.0;    // never louder than this
    double lead = 0.03;      // silence before the words, seconds
    double tail = 0.40;      // silence after the words, seconds
    bool report = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s IN.wav OUT.wav [--level DB] [--peak DB] [--lead S] [--tail S] [--report]\n", argv[0]);
        return 2;
    }
    Options options;
    try {
        for (int i = 3; i < argc; ++i) {
            const std::string flag = argv[i];
            auto value = [&]() {
                if (i + 1 >= argc) throw std::runtime_error("missing value after " + flag);
                return std::atof(argv[++i]);
            };
            if (flag == "--level") options.levelDb = value();
            else if (flag == "--peak") options.peakDb = value();
            else if (flag == "--lead") options.lead = value();
            else if (flag == "--tail") options.tail = value();
            else if (flag == "--report") options.report = true;
            else {
                std::fprintf(stderr, "unknown option %s\n", flag.c_str());
                return 2;
            }
        }
        Mono in = readWav(argv[1]);
        const std::size_t frame = std::size_t(in.rate / 100);  // 10 ms
        const std::size_t frames = in.samples.size() / frame;
        if (frames == 0) throw std::runtime_error(std::string(argv[1]) + ": empty");
        std::vector<double> energy(frames);
        double loudest = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            energy[f] = rmsOf(in.samples, f * frame, (f + 1) * frame);
            loudest = std::max(loudest, energy[f]);
        }
        if (loudest <= 0) throw std::runtime_error(std::string(argv[1]) + ": silent");

        // The words: from the first to the last frame within 40 dB of the loudest one.
        const double floor = loudest * fromDb(-40);
        std::size_t first = 0, last = frames - 1;
        while (first < frames && energy[first] < floor) ++first;
        while (last > first && energy[last] < floor) --last;
        const std::size_t begin = first * frame > frame ? first * frame - frame : 0;          // 10 ms early
        const std::size_t end = std::min(in.samples.size(), (last + 1) * frame + 6 * frame);  // 60 ms of decay

        // Loudness of the voiced part: the frames within 30 dB of the loudest.
        double sum = 0;
        std::size_t counted = 0;
        for (std::size_t f = first; f <= last; ++f)
            if (energy[f] >= loudest * fromDb(-30)) {
                sum += energy[f] * energy[f];
                ++counted;
            }
        const double level = std::sqrt(sum / double(counted));
        std::vector<float> words(in.samples.begin() + long(begin), in.samples.begin() + long(end));
        double gain = fromDb(options.levelDb) / level;
        const double peak = peakOf(words);
        const bool limited = peak * gain > fromDb(options.peakDb);
        if (limited) gain = fromDb(options.peakDb) / peak;
        scale(words, gain);

        // Short fades so that the cut edges never click.
        const std::size_t fadeIn = std::min(words.size() / 4, std::size_t(in.rate / 200));
        const std::size_t fadeOut = std::min(words.size() / 4, std::size_t(in.rate * 3 / 100));
        for (std::size_t i = 0; i < fadeIn; ++i) words[i] *= float(i) / float(fadeIn);
        for (std::size_t i = 0; i < fadeOut; ++i) words[words.size() - 1 - i] *= float(i) / float(fadeOut);

        Mono out;
        out.rate = in.rate;
        out.samples.assign(std::size_t(options.lead * in.rate), 0.0f);
        out.samples.insert(out.samples.end(), words.begin(), words.end());
        out.samples.resize(out.samples.size() + std::size_t(options.tail * in.rate), 0.0f);
        writeWav16(argv[2], out);
        if (options.report)
            std::printf("%s: %.2f s, speech %.1f dBFS, gain %+.1f dB%s\n", argv[2], out.seconds(),
                        toDb(level * gain), toDb(gain), limited ? " (peak-limited)" : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brenvola_voicefinish: %s\n", e.what());
        return 1;
    }
    return 0;
}
