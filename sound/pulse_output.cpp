#include "sound/pulse_output.h"

#include "sound/pulse_loop_guard.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sound {

namespace {

using namespace std::chrono_literals;

// A play whose flush the server has not answered this long after it was sent to an open
// stream would come too late to make sense.
constexpr auto kStaleAfter = 1s;
// How far the server's clock may run ahead of ours over a recording.
constexpr auto kClockSlack = 50ms;
// The server keeps this much queued while a recording plays, so a learner's recording is
// in the server almost as soon as it starts, and a machine too busy to run us for a moment
// costs no sound. It adds no delay: a play starts with a flush, and a cut-off flushes the queue.
constexpr pa_usec_t kTargetLatencyUs = 2'000'000;
// Playing starts once this much is queued, which the first write of a recording always holds
// (or, for a shorter one, the trigger after its last bytes); a larger mark would hold back
// the start until the server had asked for more.
constexpr pa_usec_t kStartMarkUs = 200'000;
constexpr pa_usec_t kFirstWriteUs = 1'000'000;
// Longer than what the server's resampler holds of the samples before, a few milliseconds.
constexpr pa_usec_t kSilentEndUs = 30'000;
constexpr const char *kAlertSample = "bell-window-system";

// How the desktop's sound settings list the program: under the name, id and
// icon of its desktop entry. No media.role: "event" would put the call signs
// under the desktop's alert volume, and no other role fits them.
pa_context *newContext(pa_mainloop_api *api) {
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, MORSEQUIZ_APP_NAME);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, MORSEQUIZ_APP_ID);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, MORSEQUIZ_APP_ID);
    pa_context *context = pa_context_new_with_proplist(api, nullptr, properties);
    pa_proplist_free(properties);
    return context;
}

void release(pa_operation *operation) {
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

PulseOutput::PulseOutput() {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return;
    if (pa_threaded_mainloop_start(loop_) < 0) {
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        return;
    }
    PulseLoopGuard lock(loop_);
    connect();
}

PulseOutput::~PulseOutput() {
    if (!loop_)
        return;
    // With the loop thread gone no callback can run, so teardown needs no lock.
    pa_threaded_mainloop_stop(loop_);
    dropStream();
    dropContext();
    pa_threaded_mainloop_free(loop_);
}

void PulseOutput::start(std::shared_ptr<const Recording> recording) {
    if (!loop_)
        return;
    PulseLoopGuard lock(loop_);
    current_ = std::move(recording);
    sentAt_.reset();
    begun_ = false;
    wantStream(current_->layout);
    if (streamReady())
        beginCurrent();
}

void PulseOutput::stop() {
    if (!loop_)
        return;
    PulseLoopGuard lock(loop_);
    silence();
}

void PulseOutput::alert() {
    if (!loop_)
        return;
    PulseLoopGuard lock(loop_);
    silence();
    if (!contextReady())
        return;
    // Fails quietly where the server has no such sample cached.
    release(
        pa_context_play_sample(context_, kAlertSample, nullptr, PA_VOLUME_NORM, nullptr, nullptr));
}

void PulseOutput::prepare(const SampleLayout &layout) {
    if (!loop_)
        return;
    PulseLoopGuard lock(loop_);
    wantStream(layout);
}

bool PulseOutput::contextReady() {
    if (context_) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            return true;
        if (PA_CONTEXT_IS_GOOD(state))
            return false; // still connecting
    }
    connect();
    return false;
}

// Cheap where there is no server: the socket is refused at once. Plays ask
// from the loader thread, and a server still answering is never asked twice.
void PulseOutput::connect() {
    dropStream();
    dropContext();
    context_ = newContext(pa_threaded_mainloop_get_api(loop_));
    if (!context_)
        return;
    pa_context_set_state_callback(context_, &PulseOutput::onContextState, this);
    // Asynchronous: the answer comes to onContextState on the loop thread.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        dropContext();
}

void PulseOutput::dropContext() {
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseOutput::dropStream() {
    if (!stream_)
        return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_set_overflow_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
    streamLayout_.reset();
    flushesSent_ = flushesAnswered_ = 0;
}

void PulseOutput::wantStream(const SampleLayout &layout) {
    wanted_ = layout;
    if (contextReady())
        openStream();
}

void PulseOutput::openStream() {
    if (!wanted_)
        return;
    if (stream_ && streamLayout_ == wanted_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)))
        return;
    dropStream();
    const pa_sample_spec format{PA_SAMPLE_S16NE, wanted_->rate,
                                static_cast<std::uint8_t>(wanted_->channels)};
    pa_channel_map map;
    if (!pa_sample_spec_valid(&format) ||
        !pa_channel_map_init_extend(&map, format.channels, PA_CHANNEL_MAP_WAVEEX))
        return;
    stream_ = pa_stream_new(context_, "Morse", &format, &map);
    if (!stream_)
        return;
    streamLayout_ = wanted_;
    pa_stream_set_state_callback(stream_, &PulseOutput::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseOutput::onWritable, this);
    pa_stream_set_underflow_callback(stream_, &PulseOutput::onUnderflow, this);
    pa_stream_set_overflow_callback(stream_, &PulseOutput::onOverflow, this);
    const auto minus1 = static_cast<std::uint32_t>(-1);
    const auto bytes = [&format](pa_usec_t us) {
        return static_cast<std::uint32_t>(pa_usec_to_bytes(us, &format));
    };
    const pa_buffer_attr attr{minus1, bytes(kTargetLatencyUs), bytes(kStartMarkUs), minus1, minus1};
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) <
        0)
        dropStream();
}

bool PulseOutput::streamReady() const {
    return stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY;
}

void PulseOutput::silence() {
    current_.reset();
    if (!streamReady())
        return;
    flush();
    endInSilence();
}

// The server's resampler keeps the last samples the stream gave it, however long ago, and
// sounds them, fading, at the start of the stream's next play: a recording that stops
// within a tone, or one cut off there, would click at the next play seconds later. So
// whatever the stream plays ends in a little silence.
std::size_t PulseOutput::silentEndBytes() const {
    return pa_usec_to_bytes(kSilentEndUs, pa_stream_get_sample_spec(stream_));
}

void PulseOutput::writeSilence(std::size_t bytes) {
    const std::vector<std::byte> zeros(bytes);
    pa_stream_write(stream_, zeros.data(), zeros.size(), nullptr, 0, PA_SEEK_RELATIVE);
}

// Started at once, for what the stream holds may sit below the prebuffer mark.
void PulseOutput::playOut() {
    release(pa_stream_trigger(stream_, nullptr, nullptr));
}

// After a flush the server's buffer is empty, so the silence fits whole.
void PulseOutput::endInSilence() {
    writeSilence(silentEndBytes());
    playOut();
}

void PulseOutput::flush() {
    ++flushesSent_;
    release(pa_stream_flush(stream_, &PulseOutput::onFlushed, this));
}

bool PulseOutput::currentCanBegin() {
    if (!current_ || begun_ || !streamLayout_ || *streamLayout_ != current_->layout)
        return false;
    if (sentAt_ && Clock::now() - *sentAt_ > kStaleAfter) {
        current_.reset();
        return false;
    }
    return true;
}

void PulseOutput::beginCurrent() {
    // The recording is written once the server has answered the flush that cuts off
    // the one before: a server that stalls (a suspend, a starved machine) then holds
    // nothing to play late when it wakes, and its answer, late, finds the play stale.
    if (!currentCanBegin())
        return;
    if (!sentAt_)
        sentAt_ = Clock::now();
    flush();
}

void PulseOutput::onFlushed(pa_stream *stream, int, void *self) {
    auto *out = static_cast<PulseOutput *>(self);
    // Answers come in order; only the newest flush lets a play begin.
    if (stream != out->stream_ || ++out->flushesAnswered_ != out->flushesSent_ ||
        !out->currentCanBegin())
        return;
    out->begun_ = true;
    out->begunAt_ = Clock::now();
    out->written_ = 0;
    // A second at once, so that a short recording goes out whole in one message and a busy
    // machine cannot starve it; but no more than half the most the server's buffer holds, for
    // PipeWire loses the start of a write that fills it. The rest follows as the server asks.
    const pa_buffer_attr *attr = pa_stream_get_buffer_attr(stream);
    const std::size_t second = pa_usec_to_bytes(kFirstWriteUs, pa_stream_get_sample_spec(stream));
    out->feed(attr ? std::min<std::size_t>(second, attr->maxlength / 2) : second);
}

// The recording and then its silent end, never more than the server asked for: what goes
// beyond the room in its buffer overflows it, and PipeWire then loses sound it still holds.
void PulseOutput::feed(std::size_t limit) {
    if (!current_ || !begun_)
        return;
    const std::size_t sound = current_->bytes.size();
    const std::size_t whole = sound + silentEndBytes();
    const std::size_t frame = current_->layout.frameBytes();
    std::size_t room = std::min(whole - written_, limit / frame * frame);
    if (written_ < sound) {
        const std::size_t count = std::min(sound - written_, room);
        // libpulse copies the bytes, so the recording may go away at any time after.
        pa_stream_write(stream_, current_->bytes.data() + written_, count, nullptr, 0,
                        PA_SEEK_RELATIVE);
        written_ += count;
        room -= count;
    }
    if (room > 0) {
        writeSilence(room);
        written_ += room;
    }
    if (written_ == whole) {
        playOut();
        current_.reset();
    }
}

void PulseOutput::onContextState(pa_context *context, void *self) {
    auto *out = static_cast<PulseOutput *>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        out->openStream();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        // The server went away; a later play connects again.
        out->dropStream();
    }
}

void PulseOutput::onStreamState(pa_stream *stream, void *self) {
    auto *out = static_cast<PulseOutput *>(self);
    if (pa_stream_get_state(stream) == PA_STREAM_READY)
        out->beginCurrent();
}

// The server ran out of a recording not yet sent whole: a hole the learner hears. It is said
// on stderr, so that a hole in a listening test's capture is told from one the server or the
// capture made. Running out after the last bytes is how every recording ends, and the flush
// that begins a play empties the queue too: the server tells of that one late, when it cannot
// yet have played all that was written since.
void PulseOutput::onUnderflow(pa_stream *stream, void *self) {
    auto *out = static_cast<PulseOutput *>(self);
    if (stream != out->stream_ || !out->current_ || !out->begun_)
        return;
    const SampleLayout &layout = out->current_->layout;
    const std::chrono::duration<double> sent(
        static_cast<double>(out->written_) /
        (static_cast<double>(layout.rate) * static_cast<double>(layout.frameBytes())));
    if (Clock::now() - out->begunAt_ < sent - kClockSlack)
        return;
    std::fprintf(stderr,
                 "sound: the audio server ran dry %.2f s into a recording: it was fed late\n",
                 sent.count());
}

// Only a stream fed beyond what the server asked for overflows, and the server then loses
// sound; said on stderr like a stream that ran dry.
void PulseOutput::onOverflow(pa_stream *stream, void *self) {
    if (stream == static_cast<PulseOutput *>(self)->stream_)
        std::fprintf(stderr, "sound: the audio server's buffer overflowed: it was fed more than "
                             "it asked for\n");
}

void PulseOutput::onWritable(pa_stream *, std::size_t bytes, void *self) {
    static_cast<PulseOutput *>(self)->feed(bytes);
}

} // namespace sound
