/*
 * Captures an audio source through PulseAudio's threaded main loop and answers what was heard
 * when. On the loop's thread onRead() appends samples and feeds the clocks; callers on other
 * threads take the loop's lock, turn moments into sample indexes and read the same vector.
 * placing_, fixed at construction, picks the clock that converts. Samples are only ever appended,
 * so an index keeps meaning the same sample, though fitClock() can change the moment it maps to.
 */
#include "monitor_recorder.h"

#include "sound/pulse_loop_guard.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

using namespace std::chrono_literals;

// Small pieces, so that a sound is seen soon after it is played.
constexpr pa_usec_t kFragmentUs = 5'000;
constexpr auto kPollInterval = 2ms;

const pa_sample_spec kSpec{PA_SAMPLE_S16LE, MonitorRecorder::kRate, 1};

// PipeWire's capture loses a cycle now and then, so no one line fits its reports.
MonitorRecorder::Placing rigPlacing() {
    const char *server = std::getenv("PULSE_RIG_SERVER");
    return server && std::string(server) == "pipewire" ? MonitorRecorder::Placing::Arrivals
                                                       : MonitorRecorder::Placing::ServerReports;
}

// The limit works out at 0.01 * 32768 = 327.68, so a sample of 327 either way is silence and 328
// is sound.
bool silent(std::int16_t sample) {
    return std::abs(int(sample)) < MonitorRecorder::kSilence * 32768;
}

} // namespace

MonitorRecorder::MonitorRecorder(const std::string &source) : placing_(rigPlacing()) {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
        if (loop_)
            pa_threaded_mainloop_free(loop_);
        throw std::runtime_error("cannot start a PulseAudio main loop");
    }
    std::string failure;
    {
        // The lock is held for this block only: connecting waits on the loop and needs it, while
        // shutDown() stops the loop's thread, which must not be done with the lock held.
        sound::PulseLoopGuard lock(loop_);
        if (!connectContext())
            failure = "cannot reach the audio server";
        else if (!startRecording(source))
            failure = "cannot record from " + source;
    }
    if (!failure.empty()) {
        // A constructor that throws gets no destructor call, so the clean-up is done here.
        shutDown();
        throw std::runtime_error(failure);
    }
}

bool MonitorRecorder::connectContext() {
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "bench capture");
    if (!context_)
        return false;
    pa_context_set_state_callback(context_, &MonitorRecorder::onContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    // The wait gives up the lock while it sleeps and is woken by onContextState(), also for the
    // states on the way, so the state is read again each time. A failed connection leaves the good
    // states and ends the loop.
    while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) &&
           pa_context_get_state(context_) != PA_CONTEXT_READY)
        pa_threaded_mainloop_wait(loop_);
    return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

bool MonitorRecorder::startRecording(const std::string &source) {
    stream_ = pa_stream_new(context_, "capture", &kSpec, nullptr);
    if (!stream_)
        return false;
    pa_stream_set_state_callback(stream_, &MonitorRecorder::onStreamState, this);
    pa_stream_set_read_callback(stream_, &MonitorRecorder::onRead, this);
    const auto minus1 = static_cast<std::uint32_t>(-1);
    // -1 leaves a field to the server; only the fragment size is set. 5 ms comes to 220 whole
    // samples, or 440 bytes.
    const pa_buffer_attr attr{minus1, minus1, minus1, minus1,
                              static_cast<std::uint32_t>(pa_usec_to_bytes(kFragmentUs, &kSpec))};
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_record(stream_, source.c_str(), &attr, flags) < 0)
        return false;
    while (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) &&
           pa_stream_get_state(stream_) != PA_STREAM_READY)
        pa_threaded_mainloop_wait(loop_);
    return pa_stream_get_state(stream_) == PA_STREAM_READY;
}

MonitorRecorder::~MonitorRecorder() {
    shutDown();
}

void MonitorRecorder::shutDown() {
    if (!loop_)
        return;
    // With the thread stopped first, no callback can run alongside what follows, so no lock is
    // needed. Disconnecting may itself call the state callbacks, which use loop_, so the loop is
    // freed last.
    pa_threaded_mainloop_stop(loop_);
    if (stream_) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

void MonitorRecorder::onContextState(pa_context *, void *self) {
    pa_threaded_mainloop_signal(static_cast<MonitorRecorder *>(self)->loop_, 0);
}

void MonitorRecorder::onStreamState(pa_stream *, void *self) {
    pa_threaded_mainloop_signal(static_cast<MonitorRecorder *>(self)->loop_, 0);
}

// Runs on the loop's thread with its lock already held. It takes in all that is waiting and then
// gives both clocks the same instant, so that the sample count and the server's time belong
// together.
void MonitorRecorder::onRead(pa_stream *stream, std::size_t, void *self) {
    auto *recorder = static_cast<MonitorRecorder *>(self);
    std::vector<std::int16_t> &samples = recorder->samples_;
    const void *data = nullptr;
    std::size_t bytes = 0;
    // Zero bytes means nothing is left to read. A hole comes as a null pointer with a size;
    // filling it keeps later indexes in step with time, and it has to be dropped just as data is.
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        const std::size_t count = bytes / sizeof(std::int16_t);
        if (data) {
            const auto *first = static_cast<const std::int16_t *>(data);
            samples.insert(samples.end(), first, first + count);
        } else {
            samples.resize(samples.size() + count); // a hole in the stream: silence
        }
        pa_stream_drop(stream);
    }
    const Clock::time_point now = Clock::now();
    recorder->arrivals_.push_back({now, samples.size()});
    recorder->arrivalClock_.addArrival(now, samples.size());
    pa_usec_t capturedNow = 0;
    if (pa_stream_get_time(stream, &capturedNow) == 0 && capturedNow > 0)
        recorder->clock_.addReport(now, double(capturedNow) / 1e6);
}

bool MonitorRecorder::canPlace() const {
    return placing_ == Placing::Arrivals ? arrivalClock_.hasArrivals() : clock_.hasReports();
}

Clock::time_point MonitorRecorder::timeOf(std::size_t index) const {
    return placing_ == Placing::Arrivals ? arrivalClock_.timeOf(double(index))
                                         : clock_.timeOf(double(index));
}

// A moment before the capture began gives index 0. There is no upper limit, so the result may lie
// past the end of samples_ and callers have to check.
std::size_t MonitorRecorder::indexAt(Clock::time_point when) const {
    const double index =
        placing_ == Placing::Arrivals ? arrivalClock_.indexAt(when) : clock_.indexAt(when);
    return index <= 0 ? 0 : static_cast<std::size_t>(std::llround(index));
}

double MonitorRecorder::lostBetween(Clock::time_point from, Clock::time_point to) {
    sound::PulseLoopGuard lock(loop_);
    if (placing_ != Placing::Arrivals || !arrivalClock_.hasArrivals())
        return 0;
    return arrivalClock_.lostBetween(double(indexAt(from)), double(indexAt(to)));
}

void MonitorRecorder::fitClock() {
    sound::PulseLoopGuard lock(loop_);
    if (placing_ == Placing::ServerReports)
        clock_.fit();
}

MonitorRecorder::ClockQuality MonitorRecorder::clockQuality() {
    sound::PulseLoopGuard lock(loop_);
    if (placing_ == Placing::Arrivals) {
        const ArrivalClock::Quality quality = arrivalClock_.quality();
        return {placing_, quality.medianResidual, quality.residual95, 0,
                0,        quality.steps,          quality.stepSeconds};
    }
    std::vector<double> leads;
    for (const Arrival &arrival : arrivals_) {
        if (arrival.samples > 0)
            leads.push_back(std::chrono::duration<double>(
                                clock_.timeOf(double(arrival.samples - 1)) - arrival.at)
                                .count());
    }
    // Puts just the middle element in its place, which is cheaper than a full sort; of 4 leads it
    // is the third smallest.
    std::nth_element(leads.begin(), leads.begin() + long(leads.size() / 2), leads.end());
    return {placing_, clock_.residual(0.5), clock_.residual(0.95), clock_.partsPerMillionFast(),
            leads.empty() ? 0 : leads[leads.size() / 2]};
}

std::optional<Clock::time_point> MonitorRecorder::waitForSound(Clock::time_point from,
                                                               Clock::time_point deadline) {
    std::optional<std::size_t> next;
    for (;;) {
        {
            sound::PulseLoopGuard lock(loop_);
            if (canPlace()) {
                // Found once and kept between polls, so that no sample is tested twice and none
                // that came during the sleep is missed.
                if (!next)
                    next = indexAt(from);
                for (; *next < samples_.size(); ++*next) {
                    if (!silent(samples_[*next]))
                        return timeOf(*next);
                }
            }
        }
        // Tested after the scan, so even a deadline already past gets one look at the capture,
        // which judgeOnset() relies on.
        if (Clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
}

bool MonitorRecorder::waitForSilence(std::chrono::duration<double> span,
                                     Clock::time_point deadline) {
    // Half a second is 22050 samples. A capture still shorter than the span does not count as
    // silent.
    const auto count = static_cast<std::size_t>(span.count() * kRate);
    for (;;) {
        {
            sound::PulseLoopGuard lock(loop_);
            if (samples_.size() >= count &&
                std::all_of(samples_.end() - static_cast<long>(count), samples_.end(), silent))
                return true;
        }
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::vector<float> MonitorRecorder::heardBetween(Clock::time_point from, Clock::time_point to) {
    sound::PulseLoopGuard lock(loop_);
    // Both ends are cut to what has been captured, so a span reaching past it gives fewer samples,
    // or none.
    const std::size_t first = std::min(indexAt(from), samples_.size());
    const std::size_t last = std::min(indexAt(to), samples_.size());
    std::vector<float> out;
    for (std::size_t i = first; i < last; ++i)
        out.push_back(float(samples_[i]) / 32768.0f);
    return out;
}

} // namespace bench
