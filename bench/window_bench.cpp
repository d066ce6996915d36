// Start-up, memory and idle cost of the real program's window against two baselines built
// here, measured in the same run: the program's own window with nothing behind it (the floor)
// and an empty Qt window (bare). Runs inside tests/support/pulse-rig.sh --xvfb (see
// window-bench.sh).
//
//   window_bench MORSEQUIZ FLOOR_WINDOW BARE_WINDOW [--rounds N] [--idle-seconds S]
//                [--memory-profile]
#include "bench_stats.h"
#include "command_line.h"
#include "heard_onset.h"
#include "monitor_recorder.h"
#include "process_figures.h"
#include "quiz/sign_table.h"
#include "quiz_controls.h"
#include "window_launch.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using bench::Clock;

struct Options {
    std::string program;
    std::string floorWindow;
    std::string bareWindow;
    int rounds = 15;
    double idleSeconds = 10;
    bool memoryProfile = false;
};

// Options may stand anywhere among the three paths, but the paths are told apart by their order
// alone.
Options parse(int argc, char **argv) {
    Options options;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds")
            options.rounds = int(bench::numberAfter(argc, argv, i, 1, 1000));
        else if (arg == "--idle-seconds")
            options.idleSeconds = bench::numberAfter(argc, argv, i, 1, 600);
        else if (arg == "--memory-profile")
            options.memoryProfile = true;
        else if (programs.size() < 3 && arg.rfind("--", 0) != 0)
            programs.push_back(arg);
        else
            throw std::invalid_argument("unknown argument " + arg);
    }
    // A fourth path has already been refused in the loop as an unknown argument, so this catches
    // too few.
    if (programs.size() != 3)
        throw std::invalid_argument("give the program, the floor window and the bare window");
    options.program = programs[0];
    options.floorWindow = programs[1];
    options.bareWindow = programs[2];
    return options;
}

double ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// One program's results, with one entry per round in each list that is filled. For the bare window
// the lists by kind and the map stay empty, because its rounds ask for no breakdown.
struct Figures {
    std::vector<double> mapped; // ms from process start
    std::vector<double> drawn;
    std::vector<double> residentKiB;
    std::vector<double> anonKiB;
    std::vector<double> fileKiB;
    std::vector<double> shmemKiB;
    std::map<std::string, double> residentByMappingKiB; // summed over the rounds

    // The mappings are summed here and divided by the number of rounds only when printed, while
    // the three kinds keep each round's value for a median.
    void noteMemory(pid_t pid, bool byMapping) {
        const bench::MemoryBreakdown memory = bench::memoryBreakdown(pid);
        anonKiB.push_back(double(memory.anonKiB));
        fileKiB.push_back(double(memory.fileKiB));
        shmemKiB.push_back(double(memory.shmemKiB));
        if (byMapping)
            for (const auto &[mapping, kiB] : bench::residentByMapping(pid))
                residentByMappingKiB[mapping] += double(kiB);
    }
};

struct Idle {
    double cpuMs = 0;
    long wakeUps = 0;
};

// One printed comparison. The pointer to member lets line() take the same list from the figures of
// all three programs; scale converts the stored unit to the printed one, such as KiB to MiB.
struct Measure {
    const char *what;
    std::vector<double> Figures::*values;
    double bareTarget;
    const char *unit;
    double scale;
};

// Shared by all the measures, whereas the target against the bare window is set for each.
constexpr double kFloorTarget = 1.05;

// Runs the whole measurement: untimed launches, rounds in rotation, two idle spells, then the
// report. One display connection and one recorder serve all launches, so clicks from any round can
// be looked up in the capture at the end. The options are held by reference and must outlive the
// session.
class Session {
public:
    Session(const Options &options, const char *monitor) : options_(options), recorder_(monitor) {}

    void run() {
        // Untimed first launches: the disk cache and the font cache fill here.
        {
            // The size has to be read while this window is still in scope. launchBare depends on
            // it through bareArgs_, so this launch must come before the first bare one.
            bench::LaunchedWindow quiz = launchQuiz();
            const bench::Rect window = display_.geometry(quiz.shown.id);
            bareArgs_ = {options_.bareWindow, std::to_string(window.width),
                         std::to_string(window.height)};
        }
        launchFloor();
        launchBare();

        // Rotating the three spreads slow spells of the machine over all of them. The quiz goes
        // first in each round because the time it takes sets how long the other two wait.
        for (int round = 0; round < options_.rounds; ++round) {
            const Clock::duration measuredAfterMap = quizRound();
            baselineRound(launchFloor(), floor_, measuredAfterMap, true);
            baselineRound(launchBare(), bare_, measuredAfterMap, false);
        }
        const Idle quizIdle = idleQuiz();
        const Idle bareIdle = idle(launchBare());
        report(quizIdle, bareIdle);
    }

private:
    bench::LaunchedWindow launchQuiz() {
        return bench::launchWindow(display_, {options_.program}, bench::kQuizTitle);
    }
    // The floor shows the program's own window, title included.
    bench::LaunchedWindow launchFloor() {
        return bench::launchWindow(display_, {options_.floorWindow}, bench::kQuizTitle);
    }
    bench::LaunchedWindow launchBare() {
        return bench::launchWindow(display_, bareArgs_, "Bare window");
    }

    static void note(Figures &figures, const bench::LaunchedWindow &launched) {
        const Clock::time_point started = launched.started;
        figures.mapped.push_back(ms(launched.shown.mapped - started));
        figures.drawn.push_back(ms(launched.shown.drawn - started));
    }

    // The total is noted for all three programs, the split by kind only where breakdown is true.
    // The split by mapping also needs the memory profile option.
    void noteMemory(Figures &figures, const bench::LaunchedWindow &launched, bool breakdown) {
        figures.residentKiB.push_back(double(bench::residentKiB(launched.process->pid())));
        if (breakdown)
            figures.noteMemory(launched.process->pid(), options_.memoryProfile);
    }

    // Start plays sign 1; returns when it was heard, placed by the capture's clock so far.
    Clock::time_point pressStart(const bench::LaunchedWindow &quiz,
                                 std::vector<Clock::time_point> *clicks = nullptr) {
        const bench::Point start = bench::startButton(display_.geometry(quiz.shown.id));
        display_.movePointer(start.x, start.y);
        std::this_thread::sleep_for(50ms);
        // The click's time is stored before the sound is awaited, and it is also where the search
        // starts, so sound from before the click is not taken for the answer.
        const Clock::time_point at = display_.click();
        if (clicks)
            clicks->push_back(at);
        const auto heard = recorder_.waitForSound(at, at + 5s);
        if (!heard)
            throw std::runtime_error("pressing Start played nothing within 5 s");
        return *heard;
    }

    // How soon each press was heard, once the capture's clock has been fitted to the whole run:
    // the delay of the recording's first sample, its own silence before its first sound taken
    // off.
    std::vector<double> heardAfter(const std::vector<Clock::time_point> &clicks, double leadInMs) {
        std::vector<double> delays;
        // Searches the capture again instead of using the time pressStart returned, because that
        // one was placed before the clock was fitted. The sound has been captured already, so the
        // present moment is a late enough end.
        for (const Clock::time_point at : clicks) {
            const auto heard = recorder_.waitForSound(at, Clock::now());
            if (!heard)
                throw std::runtime_error("a press of Start is no longer found in the capture");
            // A sound heard 130 ms after the click, with a lead-in of 20 ms, counts as 110 ms.
            delays.push_back(ms(*heard - at) - leadInMs);
        }
        return delays;
    }

    // Measures one launch of the quiz: window times, the first press of Start, memory, then the
    // warm presses. Memory is read before the warm presses so that they cannot add to it. Returns
    // the time from the window's map to just after that reading.
    Clock::duration quizRound() {
        bench::LaunchedWindow quiz = launchQuiz();
        note(quiz_, quiz);
        // The wait counts from when the sound was heard, not from when pressStart returned, so a
        // late detection does not lengthen it.
        std::this_thread::sleep_until(pressStart(quiz, &firstStarts_) + 1s);
        noteMemory(quiz_, quiz, true);
        // If the first sound comes 0.5 s after the map, this is a little over 1.5 s, and both
        // baselines are then read at that same age.
        const Clock::duration after = Clock::now() - quiz.shown.mapped;
        // Then Start again in the same run, each time after the last recording ended: warm.
        for (int press = 0; press < kWarmStartsPerLaunch; ++press) {
            // A press while the last recording still sounds could take that sound for its own, so
            // 300 ms of silence must come first.
            if (!recorder_.waitForSilence(300ms, Clock::now() + 10s))
                throw std::runtime_error("the recording did not end");
            pressStart(quiz, &warmStarts_);
        }
        // The memory and the times are already noted, so the program can end here.
        quiz.process->stop();
        // The next launch must not hear this one's sound.
        recorder_.waitForSilence(300ms, Clock::now() + 10s);
        return after;
    }

    // Takes the launched window by value and so holds it for just this round. It presses nothing
    // and only lets the window reach the age at which the quiz's memory was read.
    void baselineRound(bench::LaunchedWindow launched, Figures &figures,
                       Clock::duration measuredAfterMap, bool breakdown) {
        note(figures, launched);
        // Waits for a point in time counted from the map, so the time already spent since then is
        // not added on top.
        std::this_thread::sleep_until(launched.shown.mapped + measuredAfterMap);
        noteMemory(figures, launched, breakdown);
    }

    // Its press passes no list, so it is left out of both the first and the warm delays.
    Idle idleQuiz() {
        bench::LaunchedWindow quiz = launchQuiz();
        pressStart(quiz);
        // Idle from the moment the recording has played out.
        if (!recorder_.waitForSilence(500ms, Clock::now() + 10s))
            throw std::runtime_error("the recording did not end");
        return idle(std::move(quiz));
    }

    // Lets the window settle for a second, then takes the difference of two readings. The counters
    // run from the start of each thread, so the difference leaves out the work of starting up.
    Idle idle(bench::LaunchedWindow launched) {
        std::this_thread::sleep_for(1s);
        const bench::CpuUse before = bench::cpuUse(launched.process->pid());
        std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(options_.idleSeconds)));
        const bench::CpuUse after = bench::cpuUse(launched.process->pid());
        return {ms(after.onCpu - before.onCpu), after.wakeUps - before.wakeUps};
    }

    // A ratio exactly on the target counts as met.
    static const char *verdict(double ratio, double target) {
        return ratio <= target ? "met" : "missed";
    }

    // Compares medians with medians, not round by round. The verdict uses the unrounded ratio:
    // 1.054 is printed as 1.05 and still misses a target of 1.05.
    void line(const Measure &measure) const {
        const std::vector<double> &quiz = quiz_.*measure.values;
        const std::vector<double> &floor = floor_.*measure.values;
        const std::vector<double> &bare = bare_.*measure.values;
        const double quizMedian = bench::median(quiz);
        const double toFloor = quizMedian / bench::median(floor);
        const double toBare = quizMedian / bench::median(bare);
        // The scale is applied only to the printed figures; in the ratios it would cancel out.
        const auto figure = [&](const char *who, const std::vector<double> &values) {
            std::printf("%s %.1f %s (95th pct %.1f)", who, bench::median(values) * measure.scale,
                        measure.unit, bench::percentile(values, 0.95) * measure.scale);
        };
        std::printf("%s\n    ", measure.what);
        figure("morsequiz", quiz);
        figure(", floor", floor);
        figure(", bare", bare);
        std::printf("\n    ratio to floor %.2f (target <= %.2f: %s), to bare window %.2f (target "
                    "<= %.2f: %s)\n",
                    toFloor, kFloorTarget, verdict(toFloor, kFloorTarget), toBare,
                    measure.bareTarget, verdict(toBare, measure.bareTarget));
    }

    void breakdown() const {
        std::printf("resident memory by kind, medians (RssAnon, RssFile, RssShmem):\n");
        // The bare window is absent because its lists by kind are empty.
        for (const auto &[who, figures] : {std::pair{"morsequiz", &quiz_}, {"floor", &floor_}})
            std::printf("    %-10s anon %6.1f MiB, file %6.1f MiB, shmem %6.1f MiB\n", who,
                        bench::median(figures->anonKiB) / 1024,
                        bench::median(figures->fileKiB) / 1024,
                        bench::median(figures->shmemKiB) / 1024);
    }

    // Where the program's extra memory lies: the mappings holding most, mean over the rounds.
    void memoryProfile() const {
        struct Row {
            std::string mapping;
            double quiz = 0;
            double floor = 0;
        };
        // Joins the two programs by mapping name; one that only a single program has keeps 0 for
        // the other. Dividing by all rounds counts a round without the mapping as 0: 3000 KiB
        // summed over 15 rounds gives 200.
        std::map<std::string, Row> rows;
        for (const auto &[mapping, kiB] : quiz_.residentByMappingKiB)
            rows[mapping].quiz = kiB / options_.rounds;
        for (const auto &[mapping, kiB] : floor_.residentByMappingKiB)
            rows[mapping].floor = kiB / options_.rounds;
        std::vector<Row> sorted;
        double quizTotal = 0;
        double floorTotal = 0;
        for (auto &[mapping, row] : rows) {
            // The name moves into the row because sorting leaves the map's keys behind.
            row.mapping = mapping;
            quizTotal += row.quiz;
            floorTotal += row.floor;
            sorted.push_back(row);
        }
        std::sort(sorted.begin(), sorted.end(), [](const Row &a, const Row &b) {
            // Ordered by the larger of the two sides, so a mapping that is big only in the floor
            // window also comes near the top.
            return std::max(a.quiz, a.floor) > std::max(b.quiz, b.floor);
        });
        const std::size_t shown = std::min<std::size_t>(sorted.size(), 25);
        // Of 40 mappings, 25 are shown and this row sums the other 15. The sums must be made
        // before the resize below drops those rows.
        Row rest{"the other " + std::to_string(sorted.size() - shown) + " mappings"};
        for (std::size_t i = shown; i < sorted.size(); ++i) {
            rest.quiz += sorted[i].quiz;
            rest.floor += sorted[i].floor;
        }
        sorted.resize(shown);
        sorted.push_back(rest);
        std::printf("resident memory by mapping, KiB, mean of %d rounds (smaps), largest first:\n"
                    "    %-40s %9s %9s %9s\n",
                    options_.rounds, "mapping", "morsequiz", "floor", "extra");
        for (const Row &row : sorted)
            std::printf("    %-40s %9.0f %9.0f %+9.0f\n", row.mapping.c_str(), row.quiz, row.floor,
                        row.quiz - row.floor);
        // These totals were taken over all rows before the cut, so they match the rows above up to
        // rounding.
        std::printf("    %-40s %9.0f %9.0f %+9.0f\n", "all mappings", quizTotal, floorTotal,
                    quizTotal - floorTotal);
    }

    // The first Start after launch meets a player that began after the first frame.
    void firstStart() {
        // Must come before heardAfter, which places the sounds by the fitted clock. By now the
        // capture spans all launches, so the line rests on the longest run of reports.
        recorder_.fitClock();
        // Start always plays the first sign's recording.
        const std::filesystem::path played = std::filesystem::path(options_.program).parent_path() /
                                             std::string(quiz::kSigns[0].soundFile);
        // The recording is looked for in the program's own folder. Its lead-in is turned from
        // seconds into the milliseconds heardAfter subtracts.
        const double leadInMs = bench::loadReference(played, "").leadIn * 1000;
        const std::vector<double> first = heardAfter(firstStarts_, leadInMs);
        const std::vector<double> warm = heardAfter(warmStarts_, leadInMs);
        const double warmMedian = bench::median(warm);
        // The whole share, 1, takes the slowest first press, so a single slow launch is enough to
        // miss the target: 160 ms against a warm median of 100 ms gives 1.60.
        const double worst = bench::percentile(first, 1);
        std::printf("Start pressed to its sound heard:\n"
                    "    first press after launch median %.1f ms, worst %.1f ms; later presses "
                    "median %.1f ms (95th pct %.1f)\n    worst first / warm median %.2f (target "
                    "<= 1.50: %s)\n",
                    bench::median(first), worst, warmMedian, bench::percentile(warm, 0.95),
                    worst / warmMedian, verdict(worst / warmMedian, 1.5));
    }

    void report(const Idle &quizIdle, const Idle &bareIdle) {
        std::printf("%d launches of each in rotation, medians:\n", options_.rounds);
        line({"start to window mapped:", &Figures::mapped, 1.1, "ms", 1});
        line({"start to first frame drawn:", &Figures::drawn, 1.1, "ms", 1});
        line({"resident memory (morsequiz 1 s after its first sound, the others as long after "
              "their map):",
              &Figures::residentKiB, 1.15, "MiB", 1.0 / 1024});
        breakdown();
        firstStart();
        // Without the option the sums by mapping were never filled.
        if (options_.memoryProfile)
            memoryProfile();
        // Here the limit itself is a miss: exactly 20 ms is not below 20, unlike the ratios, which
        // may equal their target.
        std::printf("idle for %.0f s after a sound: morsequiz %.2f ms CPU, %ld wake-ups (target < "
                    "20 ms: %s); bare window %.2f ms CPU, %ld wake-ups\n",
                    options_.idleSeconds, quizIdle.cpuMs, quizIdle.wakeUps,
                    quizIdle.cpuMs < 20 ? "met" : "missed", bareIdle.cpuMs, bareIdle.wakeUps);
    }

    const Options &options_;
    bench::XDisplay display_;
    bench::MonitorRecorder recorder_;
    std::vector<std::string> bareArgs_;
    static constexpr int kWarmStartsPerLaunch = 3;
    // One entry per round here and three in the warm list, so 15 rounds give 15 first and 45 warm
    // presses.
    std::vector<Clock::time_point> firstStarts_;
    std::vector<Clock::time_point> warmStarts_;
    Figures quiz_;
    Figures floor_;
    Figures bare_;
};

} // namespace

int main(int argc, char **argv) {
    return bench::runSession<Session>("window_bench", argc, argv, parse);
}
