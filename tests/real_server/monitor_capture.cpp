#include "monitor_capture.h"

#include "wav_samples.h"

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr std::uintmax_t kWavHeaderBytes = 44;

std::uintmax_t sizeOf(const std::filesystem::path &file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

} // namespace

MonitorCapture::MonitorCapture(std::filesystem::path file, const char *monitorVariable)
    : file_(std::move(file)) {
    const char *monitor = std::getenv(monitorVariable);
    if (!monitor)
        throw std::runtime_error(std::string(monitorVariable) +
                                 " is not set: run under tests/support/pulse-rig.sh");
    // An earlier capture's file would pass for this one's first samples until parecord
    // starts writing over it.
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
    parecord_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "parecord", std::string("--device=") + monitor, "--file-format=wav", "--format=s16le",
        "--rate=" + std::to_string(kRate), "--channels=1",
        // Small pieces: PipeWire otherwise hands over seconds at a time,
        // and what it still holds when parecord is stopped is lost.
        "--latency-msec=20", file_.string()});

    // The monitor of the kept-busy sink yields samples at once; the first of
    // them past the header say the recording runs.
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (sizeOf(file_) <= kWavHeaderBytes) {
        if (std::chrono::steady_clock::now() > deadline) {
            end();
            throw std::runtime_error("parecord wrote nothing within 5 s");
        }
        std::this_thread::sleep_for(5ms);
    }
}

MonitorCapture::~MonitorCapture() {
    end();
}

std::vector<float> MonitorCapture::stop() {
    end();
    int rate = 0;
    std::vector<float> samples = readWavMono(file_, &rate);
    if (rate != kRate)
        throw std::runtime_error("capture came at " + std::to_string(rate) + " Hz");
    return samples;
}

std::vector<float> MonitorCapture::soFar() const {
    // parecord writes its header first and the samples as they come; sizes in the header
    // are only set when it ends, so the samples are read by hand, whole ones only.
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(kWavHeaderBytes));
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
        const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(low | high << 8) / 32768.0f;
    }
    return samples;
}

void MonitorCapture::end() {
    // SIGINT lets parecord finish the WAV header; SIGTERM would leave it wrong.
    if (parecord_)
        parecord_->stop(SIGINT);
}
