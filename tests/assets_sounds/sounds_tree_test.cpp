// Every sound file the game plays, as the build leaves it in the game tree: present, in the one
// format the game uses, of a plausible length, below full scale and not silent. The WAV headers
// are read here byte by byte, independently of the generators' own writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
const double kFullScale = 32768.0;

struct Wav {
    bool ok = false;
    std::string problem;
    int format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    std::vector<std::int16_t> samples;

    double seconds() const { return double(samples.size()) / rate; }
};

std::uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t u16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

Wav load(const std::string& relative) {
    Wav wav;
    std::ifstream in(std::string(BRENVOLA_TREE) + "/" + relative, std::ios::binary);
    if (!in) {
        wav.problem = "missing";
        return wav;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || std::memcmp(&bytes[0], "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
        wav.problem = "not RIFF/WAVE";
        return wav;
    }
    if (u32(&bytes[4]) != bytes.size() - 8) {
        wav.problem = "RIFF size does not match the file";
        return wav;
    }
    bool haveFormat = false;
    for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
        const std::uint32_t size = u32(&bytes[pos + 4]);
        if (pos + 8 + size > bytes.size()) {
            wav.problem = "chunk runs past the end";
            return wav;
        }
        const unsigned char* body = &bytes[pos + 8];
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && size >= 16) {
            wav.format = u16(body);
            wav.channels = u16(body + 2);
            wav.rate = int(u32(body + 4));
            wav.byteRate = int(u32(body + 8));
            wav.blockAlign = u16(body + 12);
            wav.bits = u16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(&bytes[pos], "data", 4) == 0) {
            if (!haveFormat) {
                wav.problem = "data before fmt";
                return wav;
            }
            for (std::uint32_t i = 0; i + 1 < size; i += 2) wav.samples.push_back(std::int16_t(u16(body + i)));
            wav.ok = true;
            return wav;
        }
        pos += 8 + size + (size & 1);
    }
    wav.problem = "no data chunk";
    return wav;
}

double peakDb(const Wav& wav) {
    int peak = 0;
    for (std::int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
    return 20.0 * std::log10(std::max(peak, 1) / kFullScale);
}

double rmsDb(const Wav& wav, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, wav.samples.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(wav.samples[i]) * wav.samples[i];
    const double rms = to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    return 20.0 * std::log10(std::max(rms, 1e-3) / kFullScale);
}

// Loudness of the voiced part of a spoken sound: 10 ms frames within 30 dB of the loudest frame.
double speechLevelDb(const Wav& wav) {
    const std::size_t frame = std::size_t(wav.rate / 100);
    std::vector<double> energies;
    for (std::size_t at = 0; at + frame <= wav.samples.size(); at += frame) {
        double sum = 0;
        for (std::size_t i = at; i < at + frame; ++i) sum += double(wav.samples[i]) * wav.samples[i];
        energies.push_back(sum / double(frame));
    }
    const double loudest = *std::max_element(energies.begin(), energies.end());
    double sum = 0;
    int counted = 0;
    for (double e : energies)
        if (e >= loudest / 1000.0) {
            sum += e;
            ++counted;
        }
    return 10.0 * std::log10(sum / counted / (kFullScale * kFullScale));
}

struct Expected {
    std::string path;
    double minSeconds, maxSeconds;
    double minRmsDb;  // over the whole file
};

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Every sound file of the game's sound bank, with what is plausible for it.
std::vector<Expected> everySound() {
    std::vector<Expected> all;
    for (int n = 1; n <= 90; ++n) all.push_back({"Numeri/" + twoDigits(n) + ".wav", 0.4, 3.0, -40});
    for (const char* who : {"Lidia", "Massimo"})
        for (int n = 1; n <= 8; ++n) all.push_back({std::string("Commenti/") + who + std::to_string(n) + ".wav", 0.5, 6.0, -40});
    all.push_back({"Rumori/Click.wav", 0.02, 0.5, -45});
    all.push_back({"Rumori/Mescola1.wav", 0.95, 1.05, -40});
    all.push_back({"Rumori/Mescola2.wav", 1.75, 1.85, -40});
    all.push_back({"Rumori/Mescola3.wav", 2.55, 2.65, -40});
    all.push_back({"Rumori/Combinazione.wav", 0.3, 3.0, -40});
    all.push_back({"Rumori/Fine.wav", 1.0, 8.0, -40});
    const int listed[] = {154, 93, 159, 149, 125, 126, 172};
    for (int piece = 1; piece <= 7; ++piece)
        all.push_back({"Musiche/" + std::to_string(piece) + ".wav", double(listed[piece - 1]), listed[piece - 1] + 5.0, -40});
    return all;
}

class EverySound : public ::testing::TestWithParam<Expected> {};

TEST_P(EverySound, IsPcm16MonoOfPlausibleLengthBelowFullScaleAndNotSilent) {
    const Expected& expected = GetParam();
    const Wav wav = load(expected.path);
    ASSERT_TRUE(wav.ok) << expected.path << ": " << wav.problem;
    EXPECT_EQ(wav.format, 1) << "PCM";
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, kRate);
    EXPECT_EQ(wav.blockAlign, 2);
    EXPECT_EQ(wav.byteRate, kRate * 2);
    EXPECT_GE(wav.seconds(), expected.minSeconds);
    EXPECT_LE(wav.seconds(), expected.maxSeconds);
    EXPECT_LE(peakDb(wav), -0.9) << "peaks stay below full scale";
    EXPECT_GT(rmsDb(wav), expected.minRmsDb) << "not silent";
}

INSTANTIATE_TEST_SUITE_P(GameTree, EverySound, ::testing::ValuesIn(everySound()), [](const auto& info) {
    std::string name = info.param.path;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(Numbers, AreAnnouncedAtAnEvenLoudness) {
    double quietest = 0, loudest = -200;
    for (int n = 1; n <= 90; ++n) {
        const Wav wav = load("Numeri/" + twoDigits(n) + ".wav");
        ASSERT_TRUE(wav.ok) << n;
        const double level = speechLevelDb(wav);
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
    }
    EXPECT_LE(loudest - quietest, 3.0) << "from " << quietest << " to " << loudest << " dBFS";
}

TEST(Numbers, EndWithALittleSilence) {
    for (int n = 1; n <= 90; ++n) {
        const Wav wav = load("Numeri/" + twoDigits(n) + ".wav");
        ASSERT_TRUE(wav.ok) << n;
        const std::size_t tail = std::size_t(0.2 * kRate);
        EXPECT_LT(rmsDb(wav, wav.samples.size() - tail), -60.0) << n;
    }
}

// The bag is wooden numbers knocking together, not a steady hiss: the energy of 5 ms frames
// swings widely between the clacks and the moments between them.
TEST(Shuffles, AreMadeOfSeparateClacks) {
    for (int n = 1; n <= 3; ++n) {
        const Wav wav = load("Rumori/Mescola" + std::to_string(n) + ".wav");
        ASSERT_TRUE(wav.ok) << n;
        const std::size_t frame = kRate / 200;
        std::vector<double> levels;
        for (std::size_t at = frame * 4; at + frame * 4 <= wav.samples.size(); at += frame) levels.push_back(rmsDb(wav, at, at + frame));
        std::sort(levels.begin(), levels.end());
        const double quiet = levels[levels.size() / 10], loud = levels[levels.size() * 95 / 100];
        EXPECT_GT(loud - quiet, 12.0) << "Mescola" << n << ": frames from " << quiet << " to " << loud << " dBFS";
    }
}

// Music plays all through its listed time (no gap of silence) and has faded away at its end.
TEST(Music, SoundsThroughoutAndFadesOutAtItsListedEnd) {
    const int listed[] = {154, 93, 159, 149, 125, 126, 172};
    for (int piece = 1; piece <= 7; ++piece) {
        const Wav wav = load("Musiche/" + std::to_string(piece) + ".wav");
        ASSERT_TRUE(wav.ok) << piece;
        const std::size_t window = 5 * kRate;
        const std::size_t fadeStart = std::size_t((listed[piece - 1] - 10) * kRate);
        for (std::size_t at = 0; at + window <= fadeStart; at += window)
            EXPECT_GT(rmsDb(wav, at, at + window), -40.0) << "piece " << piece << " at " << at / kRate << " s";
        const std::size_t end = std::size_t(listed[piece - 1] * kRate);
        EXPECT_LT(rmsDb(wav, end - kRate / 4, end), rmsDb(wav, 0, fadeStart) - 30.0) << "piece " << piece << " fades out";
    }
}

}  // namespace
