// What handing a play to the player's loader thread costs when the recording is already decoded,
// against doing the same work (find the file, check the cached copy, start it) on the calling
// thread: warm, and after the machine has been idle. Answers whether a cached play should skip
// the loader.
//
//   player_hop SOUNDS_DIR [--plays N] [--idle-rounds N] [--idle-seconds S]
#include "bench_stats.h"
#include "command_line.h"

#include "core/sign_table.h"
#include "sound/latest_only_player.h"
#include "sound/recording_store.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// An output that only notes when a recording was started.
class StartClock : public sound::SoundOutput {
public:
    // Takes the time before waking the waiter, so the figure ends at the start itself and leaves
    // out the waiter's own wake-up.
    void start(std::shared_ptr<const sound::Recording>) override {
        std::lock_guard lock(mutex_);
        startedAt_ = Clock::now();
        started_.notify_all();
    }
    void stop() override {}
    void alert() override { throw std::runtime_error("a recording could not be played"); }
    void prepare(const sound::SampleLayout &) override {}

    // Has to come before a play on another thread, or waitForStart() could return at once with the
    // time of the play before.
    void forget() {
        std::lock_guard lock(mutex_);
        startedAt_.reset();
    }
    Clock::time_point waitForStart() {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping, so a start that came before the wait is not
        // missed.
        if (!started_.wait_for(lock, 5s, [this] { return startedAt_.has_value(); }))
            throw std::runtime_error("no recording started within 5 s");
        return *startedAt_;
    }

private:
    std::mutex mutex_;
    std::condition_variable started_;
    std::optional<Clock::time_point> startedAt_;
};

struct Options {
    std::string soundsDir;
    int plays = 200;
    bench::IdleOptions idle;
};

Options parse(int argc, char **argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // numberAfter() and take() move i on to a flag's value, so the loop does not read it as an
        // argument of its own. The first word without leading dashes becomes the folder; a second
        // one is refused as unknown.
        if (arg == "--plays")
            options.plays = int(bench::numberAfter(argc, argv, i, 1, 100000));
        else if (options.idle.take(argc, argv, i))
            continue;
        else if (options.soundsDir.empty() && arg.rfind("--", 0) != 0)
            options.soundsDir = arg;
        else
            throw std::invalid_argument("unknown argument " + arg);
    }
    if (options.soundsDir.empty())
        throw std::invalid_argument("give the folder of the recordings");
    return options;
}

// Makes outputs for the player to own, keeping a way to read the one made.
sound::LatestOnlyPlayer::OutputFactory watched(StartClock *&watch) {
    // The player gets the ownership; watch is left with a plain pointer, good only while the
    // player keeps the output. The variable passed in is written when the factory runs, so it has
    // to live until then.
    return [&watch] {
        auto output = std::make_unique<StartClock>();
        watch = output.get();
        return output;
    };
}

double us(Clock::duration span) {
    return std::chrono::duration<double, std::micro>(span).count();
}

class Session {
public:
    explicit Session(const Options &options)
        : options_(options), names_(signNames()),
          player_(sound::RecordingStore({options.soundsDir}), watched(queuedOutput_), names_),
          store_({options.soundsDir}) {
        // The direct path goes first, so a recording that cannot be loaded ends the session with
        // its name before the loader is asked for it. Both loops finish before run() measures
        // anything.
        player_.begin();
        for (const std::string &name : names_)
            direct(name, store_); // fills the direct path's store
        for (const std::string &name : names_)
            queued(name); // waits until each is decoded and played once
    }

    void run() {
        std::vector<double> queuedWarm, directWarm, readWarm, queuedIdle, directIdle;
        // The recordings are taken in turn and the ways of playing are interleaved, so that a slow
        // drift of the machine touches them alike.
        for (int i = 0; i < options_.plays; ++i) {
            const std::string &name = names_[std::size_t(i) % names_.size()];
            std::this_thread::sleep_for(20ms);
            queuedWarm.push_back(queued(name));
            std::this_thread::sleep_for(20ms);
            directWarm.push_back(direct(name, store_));
            std::this_thread::sleep_for(20ms);
            // A new store holds nothing, so this play has to read and decode the file. It is made
            // before direct() starts its clock, so making it is not counted.
            sound::RecordingStore nothingKept({options_.soundsDir});
            readWarm.push_back(direct(name, nothingKept));
        }
        const auto pause = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(options_.idle.seconds));
        // Each round sleeps twice, once before each way, so that both start from an idle machine:
        // the default 5 rounds of 10 s pause for 100 s.
        for (int round = 0; round < options_.idle.rounds; ++round) {
            const std::string &name = names_[std::size_t(round) % names_.size()];
            std::this_thread::sleep_for(pause);
            queuedIdle.push_back(queued(name));
            std::this_thread::sleep_for(pause);
            directIdle.push_back(direct(name, store_));
        }
        report("warm", queuedWarm, directWarm);
        std::printf(
            "warm       read and decoded on the caller (nothing kept): median %7.1f us, 95th "
            "pct %7.1f\n",
            bench::median(readWarm), bench::percentile(readWarm, 0.95));
        // With no rounds the idle lists are empty, and there is nothing to take a median of.
        if (options_.idle.rounds > 0)
            report("after idle", queuedIdle, directIdle);
    }

private:
    // play() on this thread until start() was entered on the loader's.
    double queued(const std::string &name) {
        output().forget();
        const Clock::time_point asked = Clock::now();
        player_.play(name);
        return us(output().waitForStart() - asked);
    }

    // The same play done without the hand-over, from this store.
    double direct(const std::string &name, sound::RecordingStore &store) {
        // No forget() is needed: start() runs on this thread and overwrites the old time before
        // waitForStart() looks, so the wait returns at once.
        const Clock::time_point asked = Clock::now();
        const sound::LoadResult loaded = store.load(name);
        if (!loaded.recording)
            throw std::runtime_error("cannot play " + name);
        directOutput_.start(loaded.recording);
        return us(directOutput_.waitForStart() - asked);
    }

    StartClock &output() { return *queuedOutput_; }

    static void report(const char *when, const std::vector<double> &queued,
                       const std::vector<double> &direct) {
        std::printf("%-10s through the loader: median %7.1f us, 95th pct %7.1f, worst %7.1f\n"
                    "%-10s on the caller:      median %7.1f us, 95th pct %7.1f, worst %7.1f\n",
                    when, bench::median(queued), bench::percentile(queued, 0.95),
                    bench::percentile(queued, 1), when, bench::median(direct),
                    bench::percentile(direct, 0.95), bench::percentile(direct, 1));
    }

    // Static, since it runs in the initialiser list, before the members that follow names_ exist.
    static std::vector<std::string> signNames() {
        std::vector<std::string> names;
        for (const quiz::Sign &sign : quiz::kSigns)
            names.emplace_back(sign.soundFile);
        return names;
    }

    // Held by reference, so the options must outlive the session, as those in main() do.
    const Options &options_;
    std::vector<std::string> names_;
    // Declared before player_ because members are initialised in this order: placed after it, the
    // null here could wipe a pointer the factory had already stored.
    StartClock *queuedOutput_ = nullptr;
    sound::LatestOnlyPlayer player_;
    sound::RecordingStore store_;
    StartClock directOutput_;
};

} // namespace

int main(int argc, char **argv) {
    return bench::runBenchmark("player_hop", [&] {
        const Options options = parse(argc, argv);
        Session(options).run();
    });
}
