// Start-up, memory and idle cost of the real program's window against a bare Qt window built
// here, measured in the same run. Runs inside tests/support/pulse-rig.sh --xvfb (see
// window-bench.sh).
//
//   window_bench MORSEQUIZ BARE_WINDOW [--rounds N] [--idle-seconds S]
#include "bench_stats.h"
#include "command_line.h"
#include "monitor_recorder.h"
#include "quiz_controls.h"
#include "window_launch.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using bench::Clock;

struct Options {
    std::string program;
    std::string bareWindow;
    int rounds = 15;
    double idleSeconds = 10;
};

Options parse(int argc, char **argv) {
    Options options;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds")
            options.rounds = int(bench::numberAfter(argc, argv, i, 1, 1000));
        else if (arg == "--idle-seconds")
            options.idleSeconds = bench::numberAfter(argc, argv, i, 1, 600);
        else if (programs.size() < 2 && arg.rfind("--", 0) != 0)
            programs.push_back(arg);
        else
            throw std::invalid_argument("unknown argument " + arg);
    }
    if (programs.size() != 2)
        throw std::invalid_argument("give the program and the bare window program");
    options.program = programs[0];
    options.bareWindow = programs[1];
    return options;
}

double ms(Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

struct Figures {
    std::vector<double> mapped; // ms from process start
    std::vector<double> drawn;
    std::vector<double> residentKiB;
};

struct Idle {
    double cpuMs = 0;
    long wakeUps = 0;
};

class Session {
public:
    Session(const Options &options, const char *monitor) : options_(options), recorder_(monitor) {}

    void run() {
        // Untimed first launches: the disk cache and the font cache fill here.
        {
            bench::LaunchedWindow quiz = launchQuiz();
            const bench::Rect window = display_.geometry(quiz.shown.id);
            bareArgs_ = {options_.bareWindow, std::to_string(window.width),
                         std::to_string(window.height)};
        }
        launchBare();

        for (int round = 0; round < options_.rounds; ++round) {
            const Clock::duration measuredAfter = quizRound();
            bareRound(measuredAfter);
        }
        const Idle quizIdle = idleQuiz();
        const Idle bareIdle = idle(launchBare());
        report(quizIdle, bareIdle);
    }

private:
    bench::LaunchedWindow launchQuiz() {
        return bench::launchWindow(display_, {options_.program}, bench::kQuizTitle);
    }
    bench::LaunchedWindow launchBare() {
        return bench::launchWindow(display_, bareArgs_, "Bare window");
    }

    static void note(Figures &figures, const bench::LaunchedWindow &launched) {
        const Clock::time_point started = launched.process->startedAt();
        figures.mapped.push_back(ms(launched.shown.mapped - started));
        figures.drawn.push_back(ms(launched.shown.drawn - started));
    }

    // Start plays sign 1; returns when it was heard.
    Clock::time_point pressStart(const bench::LaunchedWindow &quiz) {
        const bench::Point start = bench::startButton(display_.geometry(quiz.shown.id));
        display_.movePointer(start.x, start.y);
        std::this_thread::sleep_for(50ms);
        const Clock::time_point at = display_.click();
        const auto heard = recorder_.waitForSound(at, at + 5s);
        if (!heard)
            throw std::runtime_error("pressing Start played nothing within 5 s");
        return *heard;
    }

    // Returns how long after its start the program's memory was read.
    Clock::duration quizRound() {
        bench::LaunchedWindow quiz = launchQuiz();
        note(quiz_, quiz);
        std::this_thread::sleep_until(pressStart(quiz) + 1s);
        quiz_.residentKiB.push_back(double(quiz.process->residentKiB()));
        const Clock::duration after = Clock::now() - quiz.process->startedAt();
        quiz.process->stop();
        // The next launch must not hear this one's sound.
        recorder_.waitForSilence(300ms, Clock::now() + 10s);
        return after;
    }

    void bareRound(Clock::duration measuredAfter) {
        bench::LaunchedWindow bare = launchBare();
        note(bare_, bare);
        std::this_thread::sleep_until(bare.process->startedAt() + measuredAfter);
        bare_.residentKiB.push_back(double(bare.process->residentKiB()));
    }

    Idle idleQuiz() {
        bench::LaunchedWindow quiz = launchQuiz();
        pressStart(quiz);
        // Idle from the moment the recording has played out.
        if (!recorder_.waitForSilence(500ms, Clock::now() + 10s))
            throw std::runtime_error("the recording did not end");
        return idle(std::move(quiz));
    }

    Idle idle(bench::LaunchedWindow launched) {
        std::this_thread::sleep_for(1s);
        const bench::CpuUse before = launched.process->cpuUse();
        std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(options_.idleSeconds)));
        const bench::CpuUse after = launched.process->cpuUse();
        return {ms(after.onCpu - before.onCpu), after.wakeUps - before.wakeUps};
    }

    static void line(const char *what, const std::vector<double> &quiz,
                     const std::vector<double> &bare, double target, const char *unit,
                     double scale) {
        const double quizMedian = bench::median(quiz);
        const double bareMedian = bench::median(bare);
        const double ratio = quizMedian / bareMedian;
        std::printf("%-30s morsequiz %7.1f %s (95th pct %7.1f), bare window %7.1f %s (95th pct "
                    "%7.1f); ratio %.2f (target <= %.2f: %s)\n",
                    what, quizMedian * scale, unit, bench::percentile(quiz, 0.95) * scale,
                    bareMedian * scale, unit, bench::percentile(bare, 0.95) * scale, ratio, target,
                    ratio <= target ? "met" : "missed");
    }

    void report(const Idle &quizIdle, const Idle &bareIdle) const {
        std::printf("%d launches of each, medians:\n", options_.rounds);
        line("start to window mapped:", quiz_.mapped, bare_.mapped, 1.1, "ms", 1);
        line("start to first frame drawn:", quiz_.drawn, bare_.drawn, 1.1, "ms", 1);
        line("resident 1 s after 1st sound:", quiz_.residentKiB, bare_.residentKiB, 1.15, "MiB",
             1.0 / 1024);
        std::printf("idle for %.0f s after a sound: morsequiz %.2f ms CPU, %ld wake-ups (target < "
                    "20 ms: %s); bare window %.2f ms CPU, %ld wake-ups\n",
                    options_.idleSeconds, quizIdle.cpuMs, quizIdle.wakeUps,
                    quizIdle.cpuMs < 20 ? "met" : "missed", bareIdle.cpuMs, bareIdle.wakeUps);
    }

    const Options &options_;
    bench::XDisplay display_;
    bench::MonitorRecorder recorder_;
    std::vector<std::string> bareArgs_;
    Figures quiz_;
    Figures bare_;
};

} // namespace

int main(int argc, char **argv) {
    return bench::runBenchmark("window_bench", [&] {
        const Options options = parse(argc, argv);
        Session session(options, bench::rigMonitor());
        session.run();
    });
}
