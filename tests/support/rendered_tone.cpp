#include "rendered_tone.h"

#include "morse/wav_io.h"
#include "temp_dir.h"

RenderedTone renderThroughWav(std::string_view text, const morse::ToneSettings &settings) {
    const TempDir dir;
    const auto file = dir.path() / "tone.wav";
    morse::writeWav(file, morse::renderText(text, settings), settings.sampleRate);
    RenderedTone tone;
    tone.samples = morse::readWavMono(file, &tone.sampleRate);
    return tone;
}
