#pragma once

#include "sound/recording.h"
#include "sound/sound_output.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace sound {

// Plays through the desktop's PulseAudio (or PipeWire) server with one stream
// that stays connected between recordings, so a play is a flush and a write.
// Never starts a server; without one it stays silent, and each later request
// for sound asks for it again, so the first press after the desktop's sound
// service comes back is heard.
class PulseOutput : public SoundOutput {
public:
    PulseOutput();
    ~PulseOutput() override;
    PulseOutput(const PulseOutput &) = delete;
    PulseOutput &operator=(const PulseOutput &) = delete;

    void start(std::shared_ptr<const Recording> recording) override;
    void stop() override;
    void alert() override;
    void prepare(const SampleLayout &layout) override;

private:
    using Clock = std::chrono::steady_clock;

    // All below run with the mainloop locked.
    bool contextReady();
    void connect();
    void dropContext();
    void dropStream();
    void wantStream(const SampleLayout &layout);
    void openStream();
    bool streamReady() const;
    void silence();
    void flush();
    std::size_t silentEndBytes() const;
    void writeSilence(std::size_t bytes);
    void playOut();
    void endInSilence();
    bool currentCanBegin();
    void beginCurrent();
    void feed(std::size_t limit);

    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onWritable(pa_stream *stream, std::size_t bytes, void *self);
    static void onUnderflow(pa_stream *stream, void *self);
    static void onOverflow(pa_stream *stream, void *self);
    static void onFlushed(pa_stream *stream, int success, void *self);

    pa_threaded_mainloop *loop_ = nullptr;
    pa_context *context_ = nullptr;
    pa_stream *stream_ = nullptr;
    std::optional<SampleLayout> wanted_;
    std::optional<SampleLayout> streamLayout_;

    std::shared_ptr<const Recording> current_;
    // When the current play was first sent to a ready stream; a server that takes its
    // time to come up or to open the stream does not make the play stale.
    std::optional<Clock::time_point> sentAt_;
    // When the server answered the flush that began the current play, and what of it (with
    // its silent end) was sent.
    Clock::time_point begunAt_;
    std::size_t written_ = 0;
    bool begun_ = false;
    std::uint64_t flushesSent_ = 0;
    std::uint64_t flushesAnswered_ = 0;
};

} // namespace sound
