// Click-to-sound: from a synthetic click on OK to the recording's first sound as the audio server
// played it, against paplay of the same file started at a known moment, both on one clock; then
// the first sound after an idle spell against the warm median. Runs inside
// tests/support/pulse-rig.sh --xvfb (see click-to-sound.sh).
//
//   click_to_sound MORSEQUIZ [--clicks N] [--idle-rounds N] [--idle-seconds S]
#include "bench_stats.h"
#include "child_process.h"
#include "command_line.h"
#include "heard_onset.h"
#include "quiz_controls.h"
#include "quiz_plays.h"
#include "window_launch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using bench::Clock;

struct Options {
    std::string program;
    int clicks = 50;
    bench::IdleOptions idle;
};

Options parse(int argc, char **argv) {
    Options options;
    // The first word without leading dashes is the program; a second one, or an option nobody
    // takes, ends in the error.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--clicks")
            options.clicks = int(bench::numberAfter(argc, argv, i, 1, 1000));
        else if (options.idle.take(argc, argv, i))
            continue;
        else if (options.program.empty() && arg.rfind("--", 0) != 0)
            options.program = arg;
        else
            throw std::invalid_argument("unknown argument " + arg);
    }
    if (options.program.empty())
        throw std::invalid_argument("no program given");
    return options;
}

// listFaults() uses these values as indexes into its names, so the two must keep the same order.
enum class Kind { WarmUp, Click, Paplay, IdleClick, IdlePaplay };

// One sound that was asked for. What was heard of it stays empty until judge() fills it in, after
// the last sound.
struct Event {
    Kind kind;
    // The zero of the latency: the click's time, or the moment just before paplay is created, so
    // that its process start counts too.
    Clock::time_point at;
    const bench::ReferenceRecording *reference;
    bool heardWhole; // paplay is stopped once its start has been heard
    bench::HeardOnset heard;
};

// Turns fractional seconds into the clock's whole ticks, as sleep_until() needs here; a remainder
// below one tick is dropped.
Clock::duration seconds(double value) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
}

double ms(double seconds) {
    return seconds * 1000;
}

// Runs the measurement in two stages. First every sound is played while the recorder listens, and
// only its start time and reference are noted; then the whole list is judged and summed up by
// kind. Judging last keeps its work out of the timed part.
class Session {
public:
    Session(const Options &options, const char *monitor)
        : options_(options), recorder_(monitor),
          timing_(morse::timingFor(MORSEQUIZ_WPM, MORSEQUIZ_FARNSWORTH_WPM)) {}

    void run() {
        // One sign serves a click and the paplay that follows it. With 50 clicks and 5 idle rounds
        // that makes 1 + 50 + 5 = 56 signs.
        const auto signs = bench::signsPlayedByOk(1 + options_.clicks + options_.idle.rounds);
        bench::LaunchedWindow quiz =
            bench::launchWindow(display_, {options_.program}, bench::kQuizTitle);
        // The pointer is placed once and the later clicks give no position, so the window and the
        // pointer must stay where they are for the whole run.
        const bench::Point ok = bench::okButton(display_.geometry(quiz.shown.id));
        display_.movePointer(ok.x, ok.y);
        std::this_thread::sleep_for(1500ms); // the recordings are read and the stream opened

        auto sign = signs.begin();
        // The first of each warms caches on both sides; it is shown but not counted.
        clickOk(Kind::WarmUp, *sign);
        // The iterator moves on only after paplay, so both sides play the same recording and their
        // latencies can be compared.
        paplay(Kind::WarmUp, *sign++);
        // Alternating, so that a busy moment on the machine hits both alike.
        for (int i = 0; i < options_.clicks; ++i) {
            clickOk(Kind::Click, *sign);
            paplay(Kind::Paplay, *sign++);
        }
        // paplay after the same idle spell tells the program's share of a slow start from the
        // machine's and the server's.
        for (int i = 0; i < options_.idle.rounds; ++i) {
            // Click and paplay each get an idle spell of their own; otherwise paplay would find a
            // server that the click had just woken. Five rounds of 30 seconds thus take at least
            // 300 seconds.
            std::this_thread::sleep_for(seconds(options_.idle.seconds));
            clickOk(Kind::IdleClick, *sign);
            std::this_thread::sleep_for(seconds(options_.idle.seconds));
            paplay(Kind::IdlePaplay, *sign++);
        }
        quiz.process->stop();
        judge();
        report();
    }

private:
    const bench::ReferenceRecording &reference(const quiz::Sign &sign) {
        const std::string file(sign.soundFile);
        auto it = references_.find(file);
        // Loaded at the first use of a file and kept, from the folder the program lies in.
        if (it == references_.end()) {
            const auto path = std::filesystem::path(options_.program).parent_path() / file;
            it =
                references_.emplace(file, bench::loadReference(path, std::string(sign.code))).first;
        }
        return it->second;
    }

    // Without this silence, the tail of the sound before could be taken for the start of the next
    // one. A sink that is still not quiet for 300 ms after 10 seconds ends the run.
    void quietBefore() {
        if (!recorder_.waitForSilence(300ms, Clock::now() + 10s))
            throw std::runtime_error("the sink did not fall silent");
    }

    void clickOk(Kind kind, const quiz::Sign &sign) {
        // Fetched before the click, so that reading the file for the first time does not fall into
        // the measured latency.
        const bench::ReferenceRecording &played = reference(sign);
        quietBefore();
        const Clock::time_point at = display_.click();
        events_.push_back({kind, at, &played, true, {}});
        // Heard whole before the next click.
        const auto onset = recorder_.waitForSound(at - 50ms, at + 2s);
        // With an onset 50 ms after the click and a recording of 2 seconds, this waits until 2.25
        // seconds after the click. When nothing was heard, the wait is counted from the click
        // itself.
        std::this_thread::sleep_until(onset.value_or(at) + seconds(played.seconds) + 200ms);
    }

    void paplay(Kind kind, const quiz::Sign &sign) {
        const bench::ReferenceRecording &played = reference(sign);
        quietBefore();
        const Clock::time_point at = Clock::now();
        // Its destructor stops paplay when this function returns, so the sleep at the end decides
        // how much of the recording is played.
        const ChildProcess process({"paplay", played.file.string()});
        events_.push_back({kind, at, &played, false, {}});
        // Only its start is compared; the first element must be heard before it is stopped.
        const auto onset = recorder_.waitForSound(at - 50ms, at + 2s);
        std::this_thread::sleep_until(onset.value_or(at) + 400ms);
    }

    void judge() {
        // Must come before the loop, whose onsets are placed in time by the fitted clock.
        recorder_.fitClock();
        for (Event &event : events_)
            event.heard =
                bench::judgeOnset(recorder_, event.at, *event.reference, timing_, event.heardWhole);
    }

    // The events of one kind taken together. There may be fewer latencies than events, since a
    // sound that was not heard adds none.
    struct Summary {
        std::vector<double> latencies; // seconds
        int faulty = 0;
        int unjudged = 0; // a fault where the capture lost a cycle: the measurement's
        double worstShortfall = 0;
    };

    Summary summarise(Kind kind) const {
        Summary summary;
        for (const Event &event : events_) {
            if (event.kind != kind)
                continue;
            // A latency is kept even when the recording has a fault; the two are reported apart.
            if (event.heard.latency)
                summary.latencies.push_back(*event.heard.latency);
            // A gap in the capture can look like a fault in the sound. An event with a fault and 5
            // ms of lost capture therefore adds one to unjudged, and neither to faulty nor to the
            // worst shortfall.
            if (!event.heard.faults.empty() && event.heard.captureLost > 0) {
                ++summary.unjudged;
                continue;
            }
            if (!event.heard.faults.empty())
                ++summary.faulty;
            summary.worstShortfall =
                std::max(summary.worstShortfall, event.heard.firstElementShortfall);
        }
        return summary;
    }

    void listFaults() const {
        static const char *const names[] = {"warm-up", "click", "paplay", "click after idle",
                                            "paplay after idle"};
        // Counts all events from 1, warm-ups included: 1 and 2 are the warm-ups, 3 the first
        // counted click and 4 its paplay. After 50 clicks, the first click after idle is event
        // 103.
        int number = 0;
        for (const Event &event : events_) {
            ++number;
            for (const std::string &fault : event.heard.faults)
                std::printf("  fault: event %d (%s, %s): %s\n", number, names[int(event.kind)],
                            event.reference->code.c_str(), fault.c_str());
        }
    }

    void reportClock() {
        const auto clock = recorder_.clockQuality();
        // Lost cycles are told only for placing by arrival; the sample rate's error and the lead
        // of the data only for the server's times.
        if (clock.placing == bench::MonitorRecorder::Placing::Arrivals)
            std::printf("capture clock: each piece's arrival; the earliest arrival of each 50 ms "
                        "lies within %.2f ms (half) and %.2f ms (95%%) of its line; the capture "
                        "lost %d times, %.1f ms in all\n",
                        ms(clock.medianResidual), ms(clock.residual95), clock.lostCycles,
                        ms(clock.lostSeconds));
        else
            std::printf("capture clock: the server's time of each sample; its reports lie within "
                        "%.2f ms (half) and %.2f ms (95%%) of one line, samples %.0f ppm fast; "
                        "data reached the capture %.1f ms before its time\n",
                        ms(clock.medianResidual), ms(clock.residual95), clock.partsPerMillionFast,
                        ms(clock.arrivalLead));
    }

    void report() {
        reportClock();
        for (const Event &event : events_) {
            // The click is told from paplay by being the first event of all, which holds because
            // run() makes the warm-up click before anything else.
            if (event.kind == Kind::WarmUp && event.heard.latency)
                std::printf("warm-up %s (not counted): %.1f ms\n",
                            &event == &events_.front() ? "click" : "paplay",
                            ms(*event.heard.latency));
        }
        listFaults();
        const Summary clicks = summarise(Kind::Click);
        const Summary baseline = summarise(Kind::Paplay);
        // The percentiles below throw on an empty list; this says more plainly what went wrong.
        if (clicks.latencies.empty() || baseline.latencies.empty())
            throw std::runtime_error("no click or no paplay was heard");
        // Nearest rank: of 50 latencies the median is the 25th smallest, and the 95th percentile
        // the 48th, as 47.5 is rounded up.
        const double clickMedian = bench::median(clicks.latencies);
        const double clickP95 = bench::percentile(clicks.latencies, 0.95);
        const double paplayMedian = bench::median(baseline.latencies);
        const double paplayP95 = bench::percentile(baseline.latencies, 0.95);
        std::printf("click-to-sound, %zu of %d clicks heard:  median %.1f ms, 95th percentile "
                    "%.1f ms\n",
                    clicks.latencies.size(), options_.clicks, ms(clickMedian), ms(clickP95));
        std::printf("paplay baseline, %zu of %d heard:       median %.1f ms, 95th percentile "
                    "%.1f ms\n",
                    baseline.latencies.size(), options_.clicks, ms(paplayMedian), ms(paplayP95));
        // Below 1 the program is faster than paplay: medians of 30 and 40 ms give 0.75, which
        // meets the target.
        const double ratio = clickMedian / paplayMedian;
        std::printf("ratio click / paplay: median %.2f (target <= 1.0: %s), 95th percentile %.2f\n",
                    ratio, ratio <= 1.0 ? "met" : "missed", clickP95 / paplayP95);
        std::printf("recordings with a fault: %d of %d clicks (first element short by %.1f ms "
                    "at most), %d of %d paplay starts (%.1f ms); not judged, the capture lost a "
                    "cycle inside: %d clicks, %d paplay starts\n",
                    clicks.faulty, options_.clicks, ms(clicks.worstShortfall), baseline.faulty,
                    options_.clicks, ms(baseline.worstShortfall), clicks.unjudged,
                    baseline.unjudged);
        if (options_.idle.rounds > 0)
            reportIdle(clickMedian, paplayMedian);
    }

    // Compares the sounds after idle with the warm medians passed in, each side with its own, so
    // that a slow wake-up common to both can be seen.
    void reportIdle(double clickMedian, double paplayMedian) const {
        const Summary clicks = summarise(Kind::IdleClick);
        const Summary baseline = summarise(Kind::IdlePaplay);
        std::printf("first sound after %.0f s idle, morsequiz:", options_.idle.seconds);
        for (const double latency : clicks.latencies)
            std::printf(" %.1f", ms(latency));
        std::printf(" ms; paplay after the same idle:");
        for (const double latency : baseline.latencies)
            std::printf(" %.1f", ms(latency));
        std::printf(" ms\n");
        if (clicks.latencies.empty() || baseline.latencies.empty()) {
            std::printf("after idle: nothing heard (target missed)\n");
            return;
        }
        // With a warm median of 20 ms, a latency of up to 30 ms counts as within.
        const auto within =
            std::count_if(clicks.latencies.begin(), clicks.latencies.end(),
                          [&](double latency) { return latency <= 1.5 * clickMedian; });
        // A share of 1.0 picks the largest latency.
        const double worst = bench::percentile(clicks.latencies, 1.0) / clickMedian;
        // Held against the rounds asked for, not the latencies found, so a click that was never
        // heard misses the target. An unjudged fault does not.
        const bool met = within == options_.idle.rounds && clicks.faulty == 0;
        std::printf("after idle / warm median: morsequiz median %.2f, worst %.2f, %ld of %d "
                    "within 1.5 (target: all, %s); paplay median %.2f\n",
                    bench::median(clicks.latencies) / clickMedian, worst, long(within),
                    options_.idle.rounds, met ? "met" : "missed",
                    bench::median(baseline.latencies) / paplayMedian);
    }

    // Held by reference: the options must outlive the session.
    const Options &options_;
    bench::XDisplay display_;
    bench::MonitorRecorder recorder_;
    // The speeds are set when the benchmark is built, and the elements heard are judged by them.
    const morse::Timing timing_;
    // Events point at the references in here. A map leaves its elements in place when others are
    // added; a vector could move them and break those pointers.
    std::map<std::string, bench::ReferenceRecording> references_;
    // In the order played, which the event numbers and the warm-up lines rely on.
    std::vector<Event> events_;
};

} // namespace

int main(int argc, char **argv) {
    return bench::runSession<Session>("click_to_sound", argc, argv, parse);
}
