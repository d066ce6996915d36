#pragma once

#include "arrival_clock.h"
#include "sample_clock.h"
#include "steady_clock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace bench {

// Records an audio server's source (the rig's null-sink monitor) into memory and puts every
// sample on the steady clock: the moment the server's clock says it was played. With every
// piece of data comes the server's word on which sample is being captured now
// (pa_stream_get_time, interpolated between timing updates); see SampleClock. On a server whose
// capture loses cycles, the pieces' arrivals place the samples instead; see ArrivalClock.
class MonitorRecorder {
public:
    enum class Placing { ServerReports, Arrivals };

    static constexpr int kRate = 44100;
    // Below this, in full scale 1.0, a sample counts as silence.
    static constexpr float kSilence = 0.01f;

    // Throws std::runtime_error when the server or the source cannot be reached.
    // On the rig's PipeWire (PULSE_RIG_SERVER=pipewire) the arrivals place the samples.
    explicit MonitorRecorder(const std::string &source);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder &) = delete;
    MonitorRecorder &operator=(const MonitorRecorder &) = delete;

    // When the first sound heard at or after `from` was heard; nothing if none came by deadline.
    std::optional<Clock::time_point> waitForSound(Clock::time_point from,
                                                  Clock::time_point deadline);
    // Waits until the newest `span` of the capture is silent; false when deadline passes first.
    bool waitForSilence(std::chrono::duration<double> span, Clock::time_point deadline);

    // The samples heard between the two moments, full scale 1.0.
    std::vector<float> heardBetween(Clock::time_point from, Clock::time_point to);
    // How many seconds of the capture were lost between the two moments (placed by arrivals).
    double lostBetween(Clock::time_point from, Clock::time_point to);
    // Puts the samples on the line through all the server's reports so far; until then the
    // newest report alone places them, good to a few milliseconds.
    void fitClock();
    struct ClockQuality {
        Placing placing;
        double medianResidual = 0; // seconds
        double residual95 = 0;     // seconds
        double partsPerMillionFast = 0;
        double arrivalLead = 0; // seconds: how much sooner than its moment data came, median
        int lostCycles = 0;     // placed by arrivals: the steps and their sum
        double lostSeconds = 0;
    };
    ClockQuality clockQuality();

private:
    void shutDown();
    // With the loop locked; false when the server or the source cannot be had.
    bool connectContext();
    bool startRecording(const std::string &source);
    bool canPlace() const;
    Clock::time_point timeOf(std::size_t index) const;
    std::size_t indexAt(Clock::time_point when) const;

    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onRead(pa_stream *stream, std::size_t bytes, void *self);

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;

    // Below: loop thread, or others holding the loop's lock.
    std::vector<std::int16_t> samples_;
    const Placing placing_;
    SampleClock clock_{kRate};
    ArrivalClock arrivalClock_{kRate};
    struct Arrival {
        Clock::time_point at;
        std::size_t samples; // in the capture after it
    };
    std::vector<Arrival> arrivals_;
};

} // namespace bench
