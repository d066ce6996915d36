// Rendering speed of the ten call-sign recordings, in time per second of audio, against writing
// the same number of silent samples through the same WAV writer in the same run.
#include "core/sign_table.h"
#include "morse/morse_audio.h"
#include "morse/wav_io.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Round {
    double renderSeconds = 0;
    double silenceSeconds = 0;
};

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle: 3 for 1,
// 2, 3, 4. The list must not be empty, which the minimum of one round ensures.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
    // atoi turns text that is no number into 0, which the range check then refuses.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    if (rounds < 1 || rounds > 10000) {
        std::fprintf(stderr, "render_bench: rounds must be between 1 and 10000\n");
        return 2;
    }
    const morse::ToneSettings settings;
    std::string pattern = (std::filesystem::temp_directory_path() / "render-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern names the new folder from here on.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "render_bench: cannot make a scratch folder\n");
        return 1;
    }
    const std::filesystem::path dir = pattern;

    double audioSeconds = 0;
    for (const quiz::Sign &sign : quiz::kSigns) {
        // Samples divided by the rate give seconds: 4000 samples at 8000 per second are 0.5 s.
        // This pass is outside the timing.
        audioSeconds += double(morse::renderText(sign.code, settings).size()) / settings.sampleRate;
    }

    // Alternate the two so that a busy moment on the machine hits both alike.
    std::vector<double> render;
    std::vector<double> silence;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        std::vector<std::size_t> lengths;
        for (const quiz::Sign &sign : quiz::kSigns) {
            const auto samples = morse::renderText(sign.code, settings);
            morse::writeWav(dir / sign.soundFile, samples, settings.sampleRate);
            // Kept so that the baseline writes as many files, each with as many samples.
            lengths.push_back(samples.size());
        }
        render.push_back(since(start));

        start = Clock::now();
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            // Allocated inside the timed part, since rendering also has to produce its sample
            // buffer there.
            const std::vector<std::int16_t> quiet(lengths[i], 0);
            morse::writeWav(dir / ("silent-" + std::to_string(i) + ".wav"), quiet,
                            settings.sampleRate);
        }
        silence.push_back(since(start));
    }
    std::filesystem::remove_all(dir);

    // A median of 0.03 s for 60 s of audio gives 0.0005, printed as 500.0 us. The audio length
    // cancels out in the ratio below.
    const double renderPerSecond = median(render) / audioSeconds;
    const double silencePerSecond = median(silence) / audioSeconds;
    std::printf("audio per round: %.3f s in %zu files, %d rounds\n", audioSeconds,
                quiz::kSigns.size(), rounds);
    std::printf("render + write:  %.1f us per second of audio\n", renderPerSecond * 1e6);
    std::printf("silence + write: %.1f us per second of audio (baseline)\n",
                silencePerSecond * 1e6);
    std::printf("ratio render / baseline: %.2f\n", renderPerSecond / silencePerSecond);
    std::printf("render seconds per round: %.6f\n", median(render));
    return 0;
}
