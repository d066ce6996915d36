#pragma once

#include "morse/morse_timing.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace toneanalysis {

struct Segment {
    double start; // seconds
    double end;
};

// The on-intervals of a keyed tone of any frequency. The envelope is the rectified signal averaged
// over a whole number of the tone's half periods, thresholded with hysteresis around half its
// peak; edges are the half-amplitude points, so an element of nominal length L with centred
// raised-cosine edges measures L. Empty for silence.
std::vector<Segment> findToneSegments(const std::vector<float> &samples, int sampleRate);

// The text that the segments key, with dots and dashes told apart at two dots and gaps judged
// against the given timing (midway between the kinds of gap); lower case, words separated by
// one space. Empty when the segments do not read as Morse code. Read with the recommendation's
// code (itu_morse.h), not the program's table, so a wrong pattern there reads as another text.
std::string decodeMorse(const std::vector<Segment> &segments, const morse::Timing &timing);
// The same with the standard gaps of 3 and 7 dots.
std::string decodeMorse(const std::vector<Segment> &segments, double dotSeconds);

// A sine of known frequency fitted by least squares: x[n] ~ sine sin(w n) + cosine cos(w n), with
// w in radians per sample.
struct ToneFit {
    double sine = 0;
    double cosine = 0;
    double level() const { return std::hypot(sine, cosine); }
    double at(std::size_t n, double w) const {
        return sine * std::sin(w * double(n)) + cosine * std::cos(w * double(n));
    }
};
// The fit over the samples from..to seconds; zero when the span holds too little to fit.
ToneFit fitTone(const std::vector<float> &samples, int sampleRate, double toneHz, double from,
                double to);

// Amplitude (full scale 1.0) of a tone of known frequency at each sample, from the fit over about
// half a period around it. Makes no assumption about phase, so it also measures tones that sound
// together; blurs edges over that window (see keyingEnvelope for edges).
std::vector<double> toneAmplitude(const std::vector<float> &samples, int sampleRate, double toneHz);

// Amplitude (full scale 1.0) of a keyed tone of known frequency at each sample, following ramps
// as short as a period: each element's carrier is fitted on its steady middle and the samples
// around it divided by that carrier. Assumes the phase holds through each element.
std::vector<double> keyingEnvelope(const std::vector<float> &samples, int sampleRate,
                                   double toneHz);

// Where an envelope is at or above level, edges interpolated between samples.
std::vector<Segment> intervalsAbove(const std::vector<double> &envelope, int sampleRate,
                                    double level);

} // namespace toneanalysis
