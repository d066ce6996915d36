// Whether a capture that parecord is still writing has heard a recording through: from a
// moment on, as many elements as the call sign keys, then the silence that parts it from the
// next recording. The end-to-end tests wait on it before the next press, so a slow machine
// makes them wait longer, never judge a recording cut short.
//
//   heard_through CAPTURE.wav FROM CODE
//   heard_through CAPTURE.wav FROM --begun
//
// FROM is a second of the capture; elements that began before it are not counted. Prints
// the second the capture has reached and exits 0 once the recording was heard through (with
// --begun: once its first element has sounded whole), exits 1 while it has not, and 2 when
// it cannot tell.
#include "keyed_tone_checks.h"
#include "tone_analysis.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// parecord writes a 44-byte header at once, its sizes set only when it ends, and 16-bit
// little-endian samples after it as they come.
constexpr std::streamoff kHeaderBytes = 44;

struct Part {
    int rate = 0;
    std::vector<float> samples;
};

// The capture's mono samples from FROM seconds on, whole ones only.
Part readFrom(const std::string &file, double from) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[kHeaderBytes];
    if (!in.read(reinterpret_cast<char *>(header), kHeaderBytes))
        throw std::runtime_error("no WAV header in " + file);
    Part part;
    part.rate = header[24] | header[25] << 8 | header[26] << 16 | header[27] << 24;
    const int channels = header[22] | header[23] << 8;
    if (part.rate <= 0 || channels != 1)
        throw std::runtime_error(file + " is not a capture of one channel");
    in.seekg(kHeaderBytes + 2 * static_cast<std::streamoff>(from * part.rate));
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    part.samples.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < part.samples.size(); ++i) {
        const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        part.samples[i] = static_cast<std::int16_t>(low | high << 8) / 32768.0f;
    }
    return part;
}

int run(const std::string &file, double from, const std::string &code) {
    const bool begun = code == "--begun";
    const std::size_t elements =
        begun ? 0 : morse::keyingPlan(code, morse::timingFor(20, 0)).size();
    const Part part = readFrom(file, from);
    const double reached = static_cast<double>(part.samples.size()) / part.rate;
    // A few milliseconds the server drops must not end an element early.
    const auto heard =
        foldDropouts(toneanalysis::findToneSegments(part.samples, part.rate)).segments;
    std::printf("%.3f\n", from + reached);
    const bool through =
        begun ? !heard.empty() && reached - heard.front().end > kServerDropout
              : heard.size() >= elements && reached - heard.back().end > kBetweenRecordings;
    return through ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: heard_through CAPTURE.wav FROM CODE|--begun\n");
        return 2;
    }
    try {
        return run(argv[1], std::stod(argv[2]), argv[3]);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "heard_through: %s\n", error.what());
        return 2;
    }
}
