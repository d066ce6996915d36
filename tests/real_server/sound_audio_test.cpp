// The real sound layer against a null sink of PulseAudio or PipeWire: what
// comes out of the sink's monitor must be each recording whole, every time, a
// new sound must end the old one, and the desktop must see whose sound it is.
// Run under tests/support/pulse-rig.sh.
#include "child_process.h"
#include "encoded_wav.h"
#include "keyed_tone_checks.h"
#include "losses_against_paplay.h"
#include "monitor_capture.h"
#include "morse/morse_audio.h"
#include "morse/wav_writer.h"
#include "paplay_beside.h"
#include "sound/pulse_output.h"
#include "sound/pulse_player.h"
#include "sound/recording_store.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr double kLengthTolerance = 0.005;
constexpr double kMaxDropout = 0.002;
// PipeWire drops a few milliseconds now and then (see kServerEdgeShift), to paplay as much as
// to us: there paplay plays beside the program and tells its share from ours (LossTally).
bool serverDropsSound() {
    const char *server = std::getenv("PULSE_RIG_SERVER");
    return server && std::string(server) == "pipewire";
}

// Empty when the heard segments key the plan, each element at its length and
// with no sound missing inside it; otherwise what is wrong. Where the server
// drops sound by itself, only the keying is judged, give or take what its drops shift.
std::string keyingFaults(const std::vector<float> &heard,
                         const std::vector<toneanalysis::Segment> &segments,
                         const std::vector<morse::KeyDown> &plan, double riseMs) {
    if (serverDropsSound())
        return compareToPlan(foldDropouts(segments).segments, plan,
                             kLengthTolerance + kServerEdgeShift);
    return compareToPlan(segments, plan, kLengthTolerance) +
           checkNoDropouts(heard, MonitorCapture::kRate, segments, riseMs / 1000, kMaxDropout);
}

// The elements heard; where the server drops sound by itself, its gaps joined over.
std::vector<toneanalysis::Segment> elementsHeard(const std::vector<float> &heard) {
    auto segments = toneanalysis::findToneSegments(heard, MonitorCapture::kRate);
    if (serverDropsSound())
        segments = foldDropouts(segments).segments;
    return segments;
}

// Where a tone of this pitch sounds at or above the level, judged over windows of 10 ms, long
// enough to tell it from another pitch sounding right beside it; where the server drops sound
// by itself, its gaps joined over.
std::vector<toneanalysis::Segment> whereToneSounds(const std::vector<float> &heard, double hz,
                                                   double level) {
    constexpr double kWindow = 0.010, kStep = 0.0025;
    const double end = static_cast<double>(heard.size()) / MonitorCapture::kRate;
    std::vector<toneanalysis::Segment> sounds;
    bool inside = false;
    for (double t = 0; t + kWindow <= end; t += kStep) {
        const bool above = toneLevel(heard, MonitorCapture::kRate, hz, t, t + kWindow) >= level;
        const double middle = t + kWindow / 2;
        if (above && !inside)
            sounds.push_back({middle, middle});
        if (above)
            sounds.back().end = middle;
        inside = above;
    }
    return serverDropsSound() ? foldDropouts(sounds).segments : sounds;
}

// Where the server drops sound by itself, paplay plays each recording the program plays, at the
// same moment, on the rig's second sink, captured apart. What the program's recordings lost is
// tallied against what paplay's lost, over the whole run, and judged once all have played
// (PaplayVerdict): a loss at the start of every recording fails there, though each alone is one
// the server could leave, and so do losses in many of the program's recordings against few in
// paplay's.
struct LossTally {
    std::vector<std::string> recordings;
    std::vector<std::vector<Loss>> program;
    std::vector<std::vector<Loss>> paplay;
};
LossTally &lossTally() {
    static LossTally tally;
    return tally;
}

// What each recording of a capture lost, located against its plan in turn.
std::vector<std::vector<Loss>>
lossesHeard(const std::vector<std::vector<toneanalysis::Segment>> &recordings,
            const std::vector<std::vector<morse::KeyDown>> &plans) {
    std::vector<std::vector<Loss>> losses;
    for (std::size_t i = 0; i < std::min(recordings.size(), plans.size()); ++i) {
        const FoldedDropouts folded = foldDropouts(recordings[i]);
        losses.push_back(lossesIn(folded.segments, folded.gaps, plans[i]));
    }
    return losses;
}

class PaplayVerdict : public testing::Environment {
public:
    void TearDown() override {
        const LossTally &tally = lossTally();
        if (!serverDropsSound()) {
            std::printf("paplay beside the program: not judged here, where the server drops no "
                        "sound by itself and each recording is judged whole on its own\n");
            return;
        }
        if (tally.recordings.empty())
            return;
        const AgainstPaplay verdict = judgeAgainstPaplay(tally.program, tally.paplay);
        std::printf("sound lost over %zu recordings: %d times in the program's, %d in paplay's\n",
                    tally.recordings.size(), verdict.programLosses, verdict.paplayLosses);
        std::string where;
        for (std::size_t i = 0; i < tally.recordings.size(); ++i) {
            for (const Loss &loss : tally.program[i])
                where += "  " + tally.recordings[i] + " " + describeLoss(loss) + "\n";
            for (const Loss &loss : tally.paplay[i])
                where += "  paplay's " + tally.recordings[i] + " " + describeLoss(loss) + "\n";
        }
        std::printf("%s", where.c_str());
        EXPECT_EQ(verdict.faults, "") << where;
    }
};
testing::Environment *const paplayVerdict = testing::AddGlobalTestEnvironment(new PaplayVerdict);

// A bound on waits for the server that only a hang exceeds.
constexpr auto kHang = 10s;

struct Fixture {
    std::string text;
    morse::ToneSettings settings;

    std::string fileName() const {
        return text + "_" + std::to_string(int(settings.toneHz)) + "hz_" +
               std::to_string(int(seconds() * 1000)) + "ms.wav";
    }
    double seconds() const {
        return static_cast<double>(morse::renderText(text, settings).size()) / settings.sampleRate;
    }
    std::vector<morse::KeyDown> plan() const {
        return morse::keyingPlan(text, morse::timingFor(settings));
    }
    // Of its decoded recording, as the player hands it to the output.
    std::size_t bytes() const {
        return morse::renderText(text, settings).size() * sizeof(std::int16_t);
    }
    friend void PrintTo(const Fixture &f, std::ostream *out) { *out << f.fileName(); }
};

std::vector<std::map<std::string, std::string>> ourSinkInputs();

std::chrono::milliseconds lasting(double seconds) {
    return std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

// The real output, each recording the player's loader hands it noted with the time: the order
// of events a test sets up, where the sound alone cannot tell it.
class NotedOutput : public sound::SoundOutput {
public:
    using Clock = std::chrono::steady_clock;
    struct Notes {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::pair<std::size_t, Clock::time_point>> started; // bytes, when

        // When a recording of so many bytes was handed over, waiting for it as long as only a
        // hang takes; empty when it never was.
        std::optional<Clock::time_point> awaitStart(std::size_t bytes) {
            std::unique_lock lock(mutex);
            std::optional<Clock::time_point> at;
            changed.wait_for(lock, kHang, [&] {
                for (const auto &[size, when] : started)
                    if (size == bytes)
                        at = when;
                return at.has_value();
            });
            return at;
        }
    };

    explicit NotedOutput(std::shared_ptr<Notes> notes) : notes_(std::move(notes)) {}
    void start(std::shared_ptr<const sound::Recording> recording) override {
        const std::size_t bytes = recording->bytes.size();
        pulse_.start(std::move(recording));
        {
            std::lock_guard lock(notes_->mutex);
            notes_->started.emplace_back(bytes, Clock::now());
        }
        notes_->changed.notify_all();
    }
    void stop() override { pulse_.stop(); }
    void alert() override { pulse_.alert(); }
    void prepare(const sound::SampleLayout &layout) override { pulse_.prepare(layout); }

private:
    std::shared_ptr<Notes> notes_;
    sound::PulseOutput pulse_;
};

class SoundAudioTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(std::getenv("PULSE_SERVER")) << "run under tests/support/pulse-rig.sh";
    }

    // Writes the fixtures, warms the player with them and waits for its
    // stream, as the program does once its window shows; where there is no server to
    // open it on, only warms the player.
    void startPlayer(const std::vector<Fixture> &fixtures, bool serverUp = true) {
        startPlayerOn(writeFixtures(fixtures), serverUp);
    }
    // The same with each hand-over to the output noted.
    std::shared_ptr<NotedOutput::Notes> startNotedPlayer(const std::vector<Fixture> &fixtures) {
        auto notes = std::make_shared<NotedOutput::Notes>();
        player = std::make_unique<sound::LatestOnlyPlayer>(
            sound::RecordingStore({dir}), [notes] { return std::make_unique<NotedOutput>(notes); },
            writeFixtures(fixtures));
        player->begin();
        awaitStream();
        return notes;
    }
    std::vector<std::string> writeFixtures(const std::vector<Fixture> &fixtures) const {
        std::vector<std::string> names;
        for (const Fixture &f : fixtures) {
            morse::writeWav(dir / f.fileName(), morse::renderText(f.text, f.settings),
                            f.settings.sampleRate);
            names.push_back(f.fileName());
        }
        return names;
    }

    // A recording written as given, not rendered by the fixture.
    void writeEncoded(const std::string &name, const std::vector<std::byte> &bytes) const {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    void startPlayerOn(const std::vector<std::string> &names, bool serverUp = true) {
        player = sound::makePulsePlayer(sound::RecordingStore({dir}), names);
        player->begin();
        if (serverUp)
            awaitStream();
    }

    // Waits until the server holds the player's stream.
    static void awaitStream() {
        const auto deadline = std::chrono::steady_clock::now() + kHang;
        while (ourSinkInputs().empty()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no stream on the server";
            std::this_thread::sleep_for(10ms);
        }
    }

    // Plays the fixture and waits until the sink has played it through: from its first
    // element on, as much sound as the rest of it and a little silence take, heard on the
    // test's capture; a sound that began before the play is not taken for it.
    void playThrough(const Fixture &f, const MonitorCapture &capture) {
        const double from = secondsOf(capture.soFar());
        play(f.fileName());
        const bool through = awaitCapture(capture, f.seconds(), [&](const auto &heard) {
            const auto first = firstSoundAfter(heard, from);
            return first &&
                   secondsOf(heard) >= first->start - f.settings.leadMs / 1000 + f.seconds() + 0.25;
        });
        if (!through)
            ADD_FAILURE() << f.fileName() << " was not heard through";
    }
    // Waits until the capture holds a sound that began after FROM seconds and has lasted
    // 50 ms: something just asked for is playing.
    static void awaitSound(const MonitorCapture &capture, double from) {
        ASSERT_TRUE(awaitCapture(capture, 0, [&](const auto &heard) {
            const auto first = firstSoundAfter(heard, from);
            return first && first->end - first->start >= 0.05;
        })) << "nothing was heard";
    }
    // Waits until HEARD holds for what the capture holds, for as long as the sound expected
    // takes (SECONDS) and a hang's bound more; false if it never does.
    template <typename Heard>
    static bool awaitCapture(const MonitorCapture &capture, double seconds, Heard heard) {
        const auto deadline = std::chrono::steady_clock::now() + lasting(seconds) + kHang;
        while (!heard(capture.soFar())) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    static double secondsOf(const std::vector<float> &heard) {
        return static_cast<double>(heard.size()) / MonitorCapture::kRate;
    }
    static std::optional<toneanalysis::Segment> firstSoundAfter(const std::vector<float> &heard,
                                                                double from) {
        for (const toneanalysis::Segment &s :
             toneanalysis::findToneSegments(heard, MonitorCapture::kRate))
            if (s.start > from)
                return s;
        return std::nullopt;
    }
    // The same where the test records nothing itself.
    void playThrough(const Fixture &f) {
        MonitorCapture watch(dir / "play-through.wav");
        playThrough(f, watch);
    }

    // Where the server drops sound, paplay's capture beside the program's (LossTally).
    void startBeside() {
        if (serverDropsSound())
            beside = std::make_unique<PaplayBeside>(dir / "paplay.wav");
    }

    // The player asked to play NAME, and paplay beside it.
    void play(const std::string &name) {
        player->play(name);
        if (beside)
            beside->play(dir / name);
    }

    // The losses of the program's recordings in HEARD, split at PAUSE, and of paplay's beside
    // them, tallied; each recording keys its plan. WHAT names them.
    void tallyBeside(const std::string &what, const std::vector<float> &heard,
                     const std::vector<std::vector<morse::KeyDown>> &plans, double pause) {
        if (!beside)
            return;
        const std::vector<float> paplayHeard = beside->stop();
        beside.reset();
        const auto program = lossesHeard(
            splitAtPauses(toneanalysis::findToneSegments(heard, MonitorCapture::kRate), pause),
            plans);
        // Each paplay is a process of its own, started a little late by a busy machine, so its
        // plays drift against each other more than the program's.
        const auto paplay = lossesHeard(
            splitAtLongestPauses(toneanalysis::findToneSegments(paplayHeard, MonitorCapture::kRate),
                                 plans.size()),
            plans);
        ASSERT_EQ(paplay.size(), plans.size()) << "recordings paplay played beside " << what;
        if (program.size() != plans.size())
            return; // the test fails it as not heard whole
        LossTally &tally = lossTally();
        for (std::size_t i = 0; i < plans.size(); ++i) {
            tally.recordings.push_back(what +
                                       (plans.size() > 1 ? " " + std::to_string(i + 1) : ""));
            tally.program.push_back(program[i]);
            tally.paplay.push_back(paplay[i]);
        }
    }

    // Plays NAME, rendered as F, in a layout the stream has not played yet, and gives what was
    // heard. paplay's copy plays once the test is over (TearDown), not beside it: the program's
    // stream is new then, and paplay opening or closing one around that moment cost it the first
    // 35 ms of its first element on PipeWire, in most runs, though it is whole when it opens
    // alone.
    std::vector<float> playInANewLayout(const std::string &name, const Fixture &f) {
        MonitorCapture capture(dir / "capture.wav");
        player->play(name);
        std::this_thread::sleep_for(lasting(f.seconds()) + 250ms);
        std::vector<float> heard = capture.stop();
        playedAlone(name, f, heard);
        return heard;
    }
    // Where the server drops sound, paplay plays NAME too, once the test is over.
    void playedAlone(const std::string &name, const Fixture &f, const std::vector<float> &heard) {
        if (serverDropsSound())
            newLayouts.push_back({name, f, heard});
    }

    // Plays NAME through the program's sound layer in a process of its own (play_recording),
    // which lingers SECONDS; what it says goes to childSaid().
    std::unique_ptr<ChildProcess> playInAChild(const std::string &name, double seconds) const {
        ChildStreams streams;
        streams.error = dir / "program.err";
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{PLAY_RECORDING, dir.string(), name, std::to_string(seconds)},
            streams);
    }
    std::string childSaid() const {
        std::ifstream said(dir / "program.err");
        return {std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>()};
    }

    void TearDown() override {
        for (const PlayedAlone &played : newLayouts) {
            startBeside();
            beside->play(dir / played.name);
            tallyBeside(played.name, played.heard, {played.fixture.plan()},
                        played.fixture.seconds());
        }
    }

    struct PlayedAlone {
        std::string name;
        Fixture fixture;
        std::vector<float> heard;
    };
    std::vector<PlayedAlone> newLayouts;
    TempDir temp{"sound-audio"};
    const std::filesystem::path &dir = temp.path();
    std::unique_ptr<sound::LatestOnlyPlayer> player;
    std::unique_ptr<PaplayBeside> beside;
};

Fixture fixture(std::string text, double toneHz = 700, double wpm = 20, int rate = 22050,
                double silenceMs = -1) {
    morse::ToneSettings settings;
    settings.toneHz = toneHz;
    settings.wpm = wpm;
    settings.sampleRate = rate;
    if (silenceMs >= 0)
        settings.leadMs = settings.tailMs = silenceMs;
    return {std::move(text), settings};
}

class SoundAudioWhole : public SoundAudioTest, public testing::WithParamInterface<Fixture> {};

TEST_P(SoundAudioWhole, EveryElementArrivesAtItsLength) {
    const Fixture &f = GetParam();
    startPlayer({f});
    startBeside();
    MonitorCapture capture(dir / "capture.wav");
    playThrough(f, capture);
    const std::vector<float> heard = capture.stop();

    const auto segments = toneanalysis::findToneSegments(heard, MonitorCapture::kRate);
    EXPECT_EQ(keyingFaults(heard, segments, f.plan(), f.settings.riseMs), "");
    // Keyed as the recommendation writes the text, not only as the program's table does.
    EXPECT_EQ(toneanalysis::decodeMorse(elementsHeard(heard), morse::timingFor(f.settings)),
              f.text);
    tallyBeside(f.fileName(), heard, {f.plan()}, f.seconds());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SoundAudioWhole,
                         testing::Values(fixture("q3xe"), fixture("q4xj", 600, 25, 44100),
                                         fixture("e", 800), fixture("paris 5nn", 700, 30, 48000),
                                         // 70 ms in all: less than the stream's prebuffer
                                         fixture("e", 800, 40, 22050, 20)),
                         [](const auto &info) {
                             std::string name = info.param.fileName();
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

// Each play comes as soon as the one before has been heard, as a quick user
// would press OK; the silent tail of the one before is cut off.
TEST_F(SoundAudioTest, TheSameRecordingTwelveTimesIsHeardTwelveTimes) {
    const Fixture f = fixture("q3xe", 700, 40);
    startPlayer({f});
    startBeside();
    MonitorCapture capture(dir / "capture.wav");
    const auto lastElementHeard = lasting(f.settings.leadMs / 1000 + f.plan().back().end) + 250ms;
    for (int i = 0; i < 12; ++i) {
        play(f.fileName());
        std::this_thread::sleep_for(lastElementHeard);
    }
    const std::vector<float> heard = capture.stop();
    tallyBeside("q3xe twelve times, play", heard, std::vector(12, f.plan()), 0.2);

    const auto plays =
        splitAtPauses(toneanalysis::findToneSegments(heard, MonitorCapture::kRate), 0.2);
    ASSERT_EQ(plays.size(), 12u);
    for (std::size_t i = 0; i < plays.size(); ++i)
        EXPECT_EQ(keyingFaults(heard, plays[i], f.plan(), f.settings.riseMs), "")
            << "play " << i + 1;
}

// Two long low dashes for a press to cut off, asked for once the first is heard. However slow
// the machine, the cut must come before the tone's own end; where it falls, the recording
// tells: in an element, which then ends short, or in the gap after one.
Fixture longTone() {
    return fixture("tt", 500, 5);
}

// Where the long tone was cut, from its elements heard (CUT the last of them, HEARD how many):
// what the cut element lacks of its length, and the gap of the keying after it. Empty when the
// tone was heard to its end, which is a fault of its own.
struct CutOff {
    double lostOfElement = 0;
    double gapAfter = 0;
};
std::optional<CutOff> whereCut(const Fixture &tone, const toneanalysis::Segment &cut,
                               std::size_t heard) {
    const std::vector<morse::KeyDown> plan = tone.plan();
    if (heard == 0 || heard > plan.size())
        return std::nullopt;
    const morse::KeyDown &element = plan[heard - 1];
    const CutOff at{element.end - element.start - (cut.end - cut.start),
                    heard < plan.size() ? plan[heard].start - element.end : 0};
    if (heard == plan.size() && at.lostOfElement < 0.02)
        return std::nullopt;
    return at;
}

// A long low tone, cut off by a call sign at a higher pitch: the low one must
// stop where the new recording starts and never come back.
TEST_F(SoundAudioTest, ANewSoundCutsOffTheOneStillPlaying) {
    const Fixture longTone = ::longTone();
    const Fixture next = fixture("q3xe", 900);
    startPlayer({longTone, next});
    MonitorCapture capture(dir / "capture.wav");
    player->play(longTone.fileName());
    awaitSound(capture, 0);
    playThrough(next, capture);
    const std::vector<float> heard = capture.stop();

    const int rate = MonitorCapture::kRate;
    const std::vector<toneanalysis::Segment> segments = elementsHeard(heard);
    // The long tone's elements, then the new recording's, told apart by their pitch.
    const auto firstNew = std::find_if(segments.begin(), segments.end(), [&](const auto &s) {
        return toneLevel(heard, rate, 900, s.start, s.end) >
               toneLevel(heard, rate, 500, s.start, s.end);
    });
    ASSERT_NE(firstNew, segments.begin()) << "the long tone was not heard first";
    const toneanalysis::Segment cut = *(firstNew - 1);
    const std::vector<toneanalysis::Segment> rest(firstNew, segments.end());
    EXPECT_EQ(keyingFaults(heard, rest, next.plan(), next.settings.riseMs), "");

    const double lowLevel = toneLevel(heard, rate, 500, cut.start, cut.end);
    EXPECT_GT(lowLevel, 0.3) << "the long tone was not heard first";
    EXPECT_LT(toneLevel(heard, rate, 900, cut.start, cut.end), 0.05 * lowLevel);
    ASSERT_FALSE(rest.empty());
    const auto cutOff =
        whereCut(longTone, cut, static_cast<std::size_t>(firstNew - segments.begin()));
    ASSERT_TRUE(cutOff) << "the long tone played to its end";
    // Between the cut and the new recording's first element lies only its lead-in silence,
    // and where the cut fell after an element, the rest of the gap after it at most.
    const double lead = next.settings.leadMs / 1000;
    if (cutOff->lostOfElement >= 0.02)
        EXPECT_NEAR(rest.front().start - cut.end, lead, 0.02);
    else
        EXPECT_LT(rest.front().start - cut.end, cutOff->gapAfter + lead + 0.02);
    for (const toneanalysis::Segment &s : rest)
        EXPECT_LT(toneLevel(heard, rate, 500, s.start, s.end), 0.02 * lowLevel)
            << "the long tone still sounds at " << s.start << " s";
    EXPECT_LT(
        toneLevel(heard, rate, 500, rest.back().end, static_cast<double>(heard.size()) / rate),
        0.02 * lowLevel)
        << "the long tone came back after the new sound";
}

// How the sound before the next play stops within a tone.
struct MidToneCase {
    const char *name;
    // Else the recording stops there itself, as a truncated file's does.
    bool cutOffByAMissingRecording;
    friend void PrintTo(const MidToneCase &c, std::ostream *out) { *out << c.name; }
};

class SoundAudioAfterMidTone : public SoundAudioTest,
                               public testing::WithParamInterface<MidToneCase> {};

// A sound that stops within a tone, and seconds later the next play, read from disk at its
// press as one put back in place of a damaged copy is: the next one starts in silence. Nothing
// of where the sound before stopped may sound at its start, however long ago that was.
TEST_P(SoundAudioAfterMidTone, TheNextPlayStartsInSilence) {
    const Fixture longTone = fixture("tt", 500, 5);
    const Fixture next = fixture("q3xe");
    std::vector<std::int16_t> samples = morse::renderText(longTone.text, longTone.settings);
    const int rate = longTone.settings.sampleRate;
    if (!GetParam().cutOffByAMissingRecording) {
        // Into the first dash, then on to the loudest sample of the next cycle.
        const auto middle = samples.begin() + rate * (longTone.settings.leadMs + 100) / 1000;
        const auto peak = std::max_element(middle, middle + rate / 500, [](auto a, auto b) {
            return std::abs(int(a)) < std::abs(int(b));
        });
        samples.erase(peak + 1, samples.end());
    }
    morse::writeWav(dir / "first.wav", samples, static_cast<std::uint32_t>(rate));
    morse::writeWav(dir / next.fileName(), morse::renderText(next.text, next.settings),
                    next.settings.sampleRate);
    startPlayerOn({"first.wav"});

    MonitorCapture capture(dir / "capture.wav");
    player->play("first.wav");
    if (GetParam().cutOffByAMissingRecording) {
        std::this_thread::sleep_for(400ms); // well inside the first dash, 720 ms long
        player->play("missing.wav");
    }
    // Heard, then some seconds of silence.
    const double silent = 4;
    double stopped = 0;
    for (const auto deadline = std::chrono::steady_clock::now() + kHang;;) {
        const std::vector<float> heard = capture.soFar();
        const auto segments = toneanalysis::findToneSegments(heard, MonitorCapture::kRate);
        if (!segments.empty() && static_cast<double>(heard.size()) / MonitorCapture::kRate >=
                                     segments.back().end + silent) {
            stopped = segments.back().end;
            break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "first.wav was not heard";
        std::this_thread::sleep_for(20ms);
    }
    playThrough(next, capture);
    const std::vector<float> heard = capture.stop();

    const auto segments = toneanalysis::findToneSegments(heard, MonitorCapture::kRate);
    const auto first = std::find_if(segments.begin(), segments.end(),
                                    [&](const auto &s) { return s.start > stopped + silent; });
    ASSERT_NE(first, segments.end()) << "q3xe was not heard";
    // From just after the stop to just before q3xe's first element, whose lead is silent.
    const auto from = heard.begin() + static_cast<long>((stopped + 0.05) * MonitorCapture::kRate);
    const auto to =
        heard.begin() + static_cast<long>((first->start - 0.01) * MonitorCapture::kRate);
    ASSERT_LT(from, to);
    const auto loudest =
        std::max_element(from, to, [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(*loudest), 0.01f)
        << "sound of " << *loudest << " at "
        << double(loudest - heard.begin()) / MonitorCapture::kRate << " s, the stop at " << stopped
        << " s, q3xe's first element at " << first->start << " s";
}

INSTANTIATE_TEST_SUITE_P(Stops, SoundAudioAfterMidTone,
                         testing::Values(MidToneCase{"truncated", false},
                                         MidToneCase{"cut_off", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A press whose recording is missing cuts off what still plays, so the sign before never
// sounds on, and sounds the desktop's alert (the rig's, at a pitch of its own) in its place.
TEST_F(SoundAudioTest, AMissingRecordingCutsOffTheOneStillPlayingAndSoundsTheAlert) {
    const Fixture longTone = ::longTone();
    startPlayer({longTone});
    MonitorCapture capture(dir / "capture.wav");
    player->play(longTone.fileName());
    awaitSound(capture, 0);
    player->play("missing.wav");
    std::this_thread::sleep_for(lasting(longTone.seconds()));
    const std::vector<float> heard = capture.stop();

    const int rate = MonitorCapture::kRate;
    const std::vector<toneanalysis::Segment> dashes = whereToneSounds(heard, 500, 0.35);
    ASSERT_FALSE(dashes.empty()) << "the long tone was not heard";
    const toneanalysis::Segment cut = dashes.back();
    EXPECT_TRUE(whereCut(longTone, cut, dashes.size())) << "the long tone played to its end";
    const double end = static_cast<double>(heard.size()) / rate;
    EXPECT_LT(toneLevel(heard, rate, 500, cut.end + 0.05, end),
              0.02 * toneLevel(heard, rate, 500, cut.start, cut.end));

    const char *alertHz = std::getenv("PULSE_RIG_ALERT_HZ");
    const char *alertMs = std::getenv("PULSE_RIG_ALERT_MS");
    ASSERT_TRUE(alertHz && alertMs) << "a rig without the alert sample";
    // The rig's alert plays at half scale.
    const std::vector<toneanalysis::Segment> alerts =
        whereToneSounds(heard, std::stod(alertHz), 0.25);
    ASSERT_EQ(alerts.size(), 1u) << "the alert did not sound once, whole";
    EXPECT_GT(alerts.front().start, cut.end - 0.01) << "the alert sounded before the cut";
    EXPECT_NEAR(alerts.front().end - alerts.front().start, std::stod(alertMs) / 1000,
                0.02 + (serverDropsSound() ? kServerEdgeShift : 0));
}

// A learner's own recordings come in whatever a tool wrote: the same call sign in
// every encoding a WAV file may hold, played one after another in one run, so the
// stream changes its layout between them. Each must key its call sign at the
// tone's own level: never a blast of noise, never louder than its samples.
TEST_F(SoundAudioTest, RecordingsInEveryEncodingAreHeardAsTheirTone) {
    struct Encoding {
        const char *name;
        int format;
        int channels;
        int rate;
    };
    const Encoding encodings[] = {
        {"rifx_16", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1, 22050},
        {"s24_stereo_48k", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000},
        {"mu_law", SF_FORMAT_WAV | SF_FORMAT_ULAW, 1, 8000},
        {"float_44k", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 44100},
        {"a_law", SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 8000},
        {"ima_adpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 1, 22050},
        {"ms_adpcm_stereo", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2, 22050},
        {"gsm_610", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1, 8000},
        {"u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 11025},
        {"rifx_32_48k", SF_FORMAT_WAV | SF_FORMAT_PCM_32 | SF_ENDIAN_BIG, 1, 48000},
    };
    std::vector<std::string> names;
    std::vector<Fixture> fixtures;
    for (const Encoding &e : encodings) {
        const Fixture f = fixture("q3xe", 700, 20, e.rate);
        std::vector<float> samples;
        for (const std::int16_t s : morse::renderText(f.text, f.settings))
            samples.insert(samples.end(), e.channels, s / 32768.0f);
        const std::string name = std::string(e.name) + ".wav";
        writeEncoded(name, encodedWav(e.format, e.channels, e.rate, samples));
        names.push_back(name);
        fixtures.push_back(f);
    }
    startPlayerOn(names);

    const int rate = MonitorCapture::kRate;
    // The recordings' peak: -3 dBFS.
    const double level = std::pow(10.0, fixtures.front().settings.volumeDb / 20);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::vector<float> heard = playInANewLayout(names[i], fixtures[i]);
        const std::vector<toneanalysis::Segment> segments = elementsHeard(heard);
        // Lossy codecs blur the edges a little; the keying must still be the call sign's.
        EXPECT_EQ(compareToPlan(segments, fixtures[i].plan(), kLengthTolerance + 0.005), "")
            << names[i];
        ASSERT_FALSE(segments.empty()) << names[i];
        // Each element at the tone's level and no louder, away from its edges. Judged piece by
        // piece as heard: a few milliseconds the server drops inside a dot would lower that
        // dot's level, and the step they leave rings in the server's resampler. The capture has
        // one channel: PulseAudio averages a stereo sink's two into it, PipeWire adds them, so
        // only a mono recording's peak tells its loudness.
        double tone = 1;
        float peak = 0;
        for (const toneanalysis::Segment &e : toneanalysis::findToneSegments(heard, rate)) {
            if (e.end - e.start < 0.04)
                continue;
            tone = std::min(tone, toneLevel(heard, rate, 700, e.start + 0.01, e.end - 0.01));
            const auto first = heard.begin() + std::lround((e.start + 0.01) * rate);
            const auto last = heard.begin() + std::lround((e.end - 0.01) * rate);
            for (auto sample = first; sample < last; ++sample)
                peak = std::max(peak, std::abs(*sample));
        }
        EXPECT_GT(tone, 0.8 * level) << names[i] << " is not heard at its tone's level";
        if (encodings[i].channels == 1) {
            EXPECT_LT(peak, 1.1 * level)
                << names[i] << " is louder than its samples: peak " << peak;
        }
    }
}

// Recordings of many channels or a high rate carry megabytes a second: the stream's buffer holds
// less than a second of them, and what goes beyond it, the silent end too, must wait for room,
// never be lost. The server says when a stream overflows, and the program then says so. The
// call sign in every channel, each at its share of the level, so no mix of them clips.
TEST_F(SoundAudioTest, RecordingsOfManyChannelsOrHighRatesAreHeardWhole) {
    struct Layout {
        int channels;
        int rate;
    };
    const Layout layouts[] = {{6, 384000}, {24, 96000}};
    for (const Layout &l : layouts) {
        // Rendered at no more than 96 kHz, each sample held for the rest.
        const int hold = l.rate / 96000;
        const Fixture f = fixture("q3xe", 700, 20, l.rate / hold);
        std::vector<float> samples;
        for (const std::int16_t s : morse::renderText(f.text, f.settings))
            samples.insert(samples.end(), std::size_t(l.channels) * hold,
                           s / 32768.0f / l.channels);
        const std::string name =
            std::to_string(l.channels) + "ch_" + std::to_string(l.rate) + "hz.wav";
        writeEncoded(name,
                     encodedWav(SF_FORMAT_WAV | SF_FORMAT_PCM_16, l.channels, l.rate, samples));

        MonitorCapture capture(dir / "capture.wav");
        const auto program = playInAChild(name, f.seconds() + 0.25);
        EXPECT_EQ(program->wait().code, 0) << name;
        const std::vector<float> heard = capture.stop();
        playedAlone(name, f, heard);
        EXPECT_EQ(keyingFaults(heard, toneanalysis::findToneSegments(heard, MonitorCapture::kRate),
                               f.plan(), f.settings.riseMs),
                  "")
            << name;
        EXPECT_EQ(childSaid(), "") << name;
    }
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::string &value) : name_(name), old_(std::getenv(name)) {
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { ::setenv(name_, old_.c_str(), 1); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    std::string old_;
};

// A server that comes up after the program started is found by the next play,
// and the play made while there was none does not sound late.
TEST_F(SoundAudioTest, FindsAServerThatCameUpLater) {
    const Fixture f = fixture("e", 800);
    MonitorCapture capture(dir / "capture.wav");
    {
        const std::string server = std::getenv("PULSE_SERVER");
        ScopedEnv noServer("PULSE_SERVER", server + ".not-there-yet");
        startPlayer({f}, false);
        player->play(f.fileName());
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(1100ms); // long past the moment that play was meant for
    playThrough(f, capture);
    const std::vector<float> heard = capture.stop();

    EXPECT_EQ(keyingFaults(heard, toneanalysis::findToneSegments(heard, MonitorCapture::kRate),
                           f.plan(), f.settings.riseMs),
              "");
}

// Runs the rig's --stop-server or --start-server.
void rigServer(const char *what) {
    const char *rig = std::getenv("PULSE_RIG");
    ASSERT_TRUE(rig) << "run under tests/support/pulse-rig.sh";
    ASSERT_EQ(std::system((std::string(rig) + " " + what).c_str()), 0) << what;
}

// The sound service restarted in the middle of a quiz, as a desktop does after
// an update: a play while it is gone is lost, the next one is heard whole, even
// when it comes right after the lost one.
TEST_F(SoundAudioTest, AfterTheServerRestartsTheNextPlayIsHeard) {
    const Fixture f = fixture("e", 800);
    startPlayer({f});
    playThrough(f); // the stream is up and has played
    rigServer("--stop-server");
    player->play(f.fileName());
    rigServer("--start-server");
    MonitorCapture capture(dir / "capture.wav");
    playThrough(f, capture);
    const std::vector<float> heard = capture.stop();

    EXPECT_EQ(keyingFaults(heard, toneanalysis::findToneSegments(heard, MonitorCapture::kRate),
                           f.plan(), f.settings.riseMs),
              "");
}

// The sound service restarted, and the new server is slow to answer, as one still
// starting or one the desktop starts on the first connection: a play asked before it
// answers waits for it and is heard whole, for the wait was the server's, not a stall
// of a stream that was open.
TEST_F(SoundAudioTest, AfterARestartAPlayWaitsForAServerSlowToAnswer) {
    const Fixture f = fixture("e", 800);
    startPlayer({f});
    playThrough(f); // the stream is up and has played
    rigServer("--stop-server");
    rigServer("--start-server");
    MonitorCapture capture(dir / "capture.wav");
    // Up, but answering no one: the player's new connection waits on it.
    rigServer("--pause-server");
    player->play(f.fileName());
    std::this_thread::sleep_for(1500ms);
    rigServer("--resume-server");
    std::this_thread::sleep_for(lasting(f.seconds()) + 1s);
    const std::vector<float> heard = capture.stop();

    EXPECT_EQ(keyingFaults(heard, toneanalysis::findToneSegments(heard, MonitorCapture::kRate),
                           f.plan(), f.settings.riseMs),
              "");
}

// The server stalls for seconds, as on a suspend and resume or a starved machine,
// while the learner goes on pressing OK: nothing pressed during the stall sounds
// when the server wakes, and the presses soon after the wake and a little later
// are both heard whole.
TEST_F(SoundAudioTest, AfterAStallThePressesAreHeardAndNothingPlaysLate) {
    const Fixture duringStall = fixture("tttt", 500, 5); // long, and at a pitch of its own
    const Fixture afterWake = fixture("e", 800);
    startPlayer({duringStall, afterWake});
    playThrough(afterWake); // the stream is up and has played
    // Recording from before the stall: the server hands its sink whatever it held
    // once it wakes.
    MonitorCapture capture(dir / "capture.wav");
    rigServer("--pause-server");
    for (int press = 0; press < 6; ++press) { // a learner pressing on, as a quiz goes
        player->play(duringStall.fileName());
        std::this_thread::sleep_for(400ms);
    }
    std::this_thread::sleep_for(1000ms); // past the moment those plays were meant for
    rigServer("--resume-server");
    // Awake once it answers another client: what it owed the player from the stall is
    // settled then, and a press now is not held up by it.
    ASSERT_EQ(std::system("timeout 10 pactl info >/dev/null"), 0) << "no answer after the wake";
    const auto woke = std::chrono::steady_clock::now();
    // Long enough after the wake, by the wall's clock and the server's, for a late play to be
    // heard before this press cuts it.
    const std::size_t wokeAt = capture.soFar().size();
    ASSERT_TRUE(awaitCapture(capture, 0.5, [&](const auto &heard) {
        return std::chrono::steady_clock::now() >= woke + 500ms &&
               heard.size() >= wokeAt + MonitorCapture::kRate / 2;
    })) << "the capture took nothing after the wake";
    playThrough(afterWake, capture);
    std::this_thread::sleep_until(woke + 2s);
    playThrough(afterWake, capture);
    const std::vector<float> heard = capture.stop();

    const int rate = MonitorCapture::kRate;
    EXPECT_LT(toneLevel(heard, rate, 500, 0, static_cast<double>(heard.size()) / rate), 0.02)
        << "a press made during the stall sounded late";
    auto segments = toneanalysis::findToneSegments(heard, rate);
    std::erase_if(segments, [&](const toneanalysis::Segment &s) {
        return toneLevel(heard, rate, 800, s.start, s.end) < 0.3;
    });
    if (serverDropsSound())
        segments = foldDropouts(segments).segments;
    const auto plays = splitAtPauses(segments, 0.2);
    ASSERT_EQ(plays.size(), 2u) << "the presses after the wake are not both heard";
    for (const auto &play : plays)
        EXPECT_EQ(keyingFaults(heard, play, afterWake.plan(), afterWake.settings.riseMs), "");
}

// Two plays within one round trip of the server, as two quick presses make: the second is
// heard whole and nothing of the first. Back to back, the loader may still see both at once;
// across a paused server, which answers nothing until it wakes, the first has reached the
// stream before the second comes, and the server gets both before it answers either.
TEST_F(SoundAudioTest, OfTwoPlaysWithinOneRoundTripOnlyTheSecondIsHeard) {
    const Fixture first = fixture("tt", 500, 5); // long, and at a pitch of its own
    const Fixture second = fixture("q3xe", 900);
    const Fixture warmUp = fixture("e", 900); // short, in the same layout
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "across a paused server" : "back to back");
        const auto notes = startNotedPlayer({warmUp, first, second});
        playThrough(warmUp); // the stream is up and has played
        MonitorCapture capture(dir / "capture.wav");
        if (paused) {
            rigServer("--pause-server");
            const auto pausedAt = std::chrono::steady_clock::now();
            player->play(first.fileName());
            const auto firstHanded = notes->awaitStart(first.bytes());
            player->play(second.fileName());
            const auto secondHanded = notes->awaitStart(second.bytes());
            const auto resumedAt = std::chrono::steady_clock::now();
            rigServer("--resume-server");
            // pause, first to the output, second to the output, resume: in that order.
            ASSERT_TRUE(firstHanded && secondHanded) << "a play never reached the output";
            EXPECT_LT(pausedAt, *firstHanded);
            EXPECT_LT(*firstHanded, *secondHanded);
            EXPECT_LT(*secondHanded, resumedAt) << "the second play came after the resume";
        } else {
            player->play(first.fileName());
            player->play(second.fileName());
        }
        std::this_thread::sleep_for(lasting(second.seconds()) + 500ms);
        const std::vector<float> heard = capture.stop();
        player.reset();

        const int rate = MonitorCapture::kRate;
        EXPECT_LT(toneLevel(heard, rate, 500, 0, static_cast<double>(heard.size()) / rate), 0.02)
            << "the first play was heard";
        // A scrap of the first, too short to raise the level above, sounds at its own pitch.
        const auto segments = toneanalysis::findToneSegments(heard, rate);
        for (const toneanalysis::Segment &s : segments)
            EXPECT_LT(toneLevel(heard, rate, 500, s.start, s.end),
                      0.1 * toneLevel(heard, rate, 900, s.start, s.end))
                << "the first play sounds at " << s.start << " s";
        EXPECT_EQ(keyingFaults(heard, segments, second.plan(), second.settings.riseMs), "");
    }
}

// "key = value" lines of one section of a desktop entry.
std::map<std::string, std::string> desktopEntry(const std::filesystem::path &file) {
    std::map<std::string, std::string> keys;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            keys.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    return keys;
}

// The properties the server holds for each of our playback streams, as
// `pactl list sink-inputs` prints them.
std::vector<std::map<std::string, std::string>> ourSinkInputs() {
    std::vector<std::map<std::string, std::string>> inputs;
    FILE *pactl = ::popen("LC_ALL=C pactl list sink-inputs", "r");
    if (!pactl)
        return inputs;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pactl)) {
        const std::string line(buffer);
        if (line.rfind("Sink Input #", 0) == 0) {
            inputs.emplace_back();
            continue;
        }
        // \t\tkey = "value"
        const auto equals = line.find(" = \"");
        const auto close = line.rfind('"');
        if (inputs.empty() || equals == std::string::npos || close <= equals + 3)
            continue;
        const auto key = line.find_first_not_of('\t');
        inputs.back()[line.substr(key, equals - key)] = line.substr(equals + 4, close - equals - 4);
    }
    ::pclose(pactl);
    const std::string self = std::to_string(::getpid());
    std::erase_if(inputs, [&](const auto &input) {
        const auto pid = input.find("application.process.id");
        return pid == input.end() || pid->second != self;
    });
    return inputs;
}

// The desktop's sound settings list the program's stream by these, with the
// name and icon of its desktop entry.
TEST_F(SoundAudioTest, TheStreamCarriesTheDesktopEntrysNameIdAndIcon) {
    const Fixture f = fixture("e", 800);
    startPlayer({f});
    playThrough(f);
    const auto entry = desktopEntry(MORSEQUIZ_DESKTOP_ENTRY);
    const auto inputs = ourSinkInputs();
    ASSERT_EQ(inputs.size(), 1u) << "one stream, kept between recordings";
    const auto &properties = inputs.front();
    const std::pair<std::string, std::string> expected[] = {
        {"application.name", entry.at("Name")},
        {"application.id", std::filesystem::path(MORSEQUIZ_DESKTOP_ENTRY).stem().string()},
        {"application.icon_name", entry.at("Icon")},
    };
    for (const auto &[key, value] : expected) {
        ASSERT_TRUE(properties.contains(key)) << key << " missing";
        EXPECT_EQ(properties.at(key), value) << key;
    }
}

// A machine too busy to run the program for a moment (compilers on every core, a virtual
// machine's host) must cost the learner no sound: what the server holds of a recording outlasts
// the stall, and the stream never runs dry. The stall comes two seconds into the play, once
// the server asks only for what keeps its buffer full.
TEST_F(SoundAudioTest, AStalledProgramLosesNoSound) {
    const Fixture f = fixture("paris paris", 700, 20, 44100);
    morse::writeWav(dir / f.fileName(), morse::renderText(f.text, f.settings),
                    f.settings.sampleRate);
    MonitorCapture capture(dir / "capture.wav");
    const double from = static_cast<double>(capture.soFar().size()) / MonitorCapture::kRate;
    const auto program = playInAChild(f.fileName(), f.seconds() + 1);
    const auto deadline = std::chrono::steady_clock::now() + kHang;
    for (;;) {
        const auto segments =
            toneanalysis::findToneSegments(capture.soFar(), MonitorCapture::kRate);
        if (std::any_of(segments.begin(), segments.end(),
                        [&](const auto &s) { return s.start > from; }))
            break;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the play was not heard";
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(2s);
    ::kill(program->pid(), SIGSTOP);
    std::this_thread::sleep_for(800ms);
    ::kill(program->pid(), SIGCONT);
    EXPECT_EQ(program->wait().code, 0);
    const std::vector<float> heard = capture.stop();
    EXPECT_EQ(keyingFaults(heard, toneanalysis::findToneSegments(heard, MonitorCapture::kRate),
                           f.plan(), f.settings.riseMs),
              "");
    const std::string said = childSaid();
    EXPECT_EQ(said.find("ran dry"), std::string::npos) << said;
}

} // namespace
