#include "tone_analysis.h"

#include "itu_morse.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace toneanalysis {
namespace {

// Below about -80 dBFS there is nothing to find.
constexpr double kSilence = 1e-4;

struct Thresholds {
    double on;   // state turns on at or above
    double off;  // and off below
    double edge; // edges are placed where the envelope crosses this
};

// Fractional sample position where the envelope crosses level between samples i-1 and i.
double crossingAt(const std::vector<double> &envelope, std::size_t i, double level) {
    if (i == 0) {
        return 0;
    }
    const double before = envelope[i - 1];
    const double after = envelope[i];
    return static_cast<double>(i - 1) + (level - before) / (after - before);
}

std::vector<Segment> segmentsOf(const std::vector<double> &envelope, int sampleRate,
                                const Thresholds &t) {
    std::vector<Segment> segments;
    const double rate = sampleRate;
    bool on = false;
    double start = 0;
    for (std::size_t i = 0; i < envelope.size(); ++i) {
        if (!on && envelope[i] >= t.on) {
            std::size_t j = i;
            while (j > 0 && envelope[j - 1] >= t.edge) {
                --j;
            }
            start = crossingAt(envelope, j, t.edge) / rate;
            on = true;
        } else if (on && envelope[i] < t.off) {
            std::size_t j = i;
            while (j > 0 && envelope[j - 1] < t.edge) {
                --j;
            }
            segments.push_back({start, crossingAt(envelope, j, t.edge) / rate});
            on = false;
        }
    }
    if (on) {
        segments.push_back({start, static_cast<double>(envelope.size() - 1) / rate});
    }
    return segments;
}

// Samples per half period of the dominant tone, from the least-squares fit of
// x[n-1] + x[n+1] = 2 cos(w) x[n], which holds exactly for a sine; 0 when there is no tone.
double halfPeriodSamples(const std::vector<float> &x) {
    double cross = 0;
    double power = 0;
    for (std::size_t n = 1; n + 1 < x.size(); ++n) {
        cross += double(x[n]) * (double(x[n - 1]) + double(x[n + 1]));
        power += double(x[n]) * double(x[n]);
    }
    if (power <= 0) {
        return 0;
    }
    const double omega = std::acos(std::clamp(cross / (2 * power), -1.0, 1.0));
    return omega > 0 ? std::numbers::pi / omega : 0;
}

// Mean of |x| over a window of the given (fractional) width centred on each sample; every sample
// covers the span of half a sample either side of it.
std::vector<double> rectifiedMean(const std::vector<float> &x, double width) {
    std::vector<double> prefix(x.size() + 1, 0.0);
    for (std::size_t n = 0; n < x.size(); ++n) {
        prefix[n + 1] = prefix[n] + std::abs(double(x[n]));
    }
    // Sum of |x| over sample spans up to position p.
    const auto cumulative = [&](double p) {
        const double shifted = std::clamp(p + 0.5, 0.0, static_cast<double>(x.size()));
        const auto whole = static_cast<std::size_t>(shifted);
        const double part = whole < x.size() ? (shifted - whole) * std::abs(double(x[whole])) : 0;
        return prefix[whole] + part;
    };
    std::vector<double> mean(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double centre = static_cast<double>(n);
        mean[n] = (cumulative(centre + width / 2) - cumulative(centre - width / 2)) / width;
    }
    return mean;
}

// Normal equations of the least-squares fit x ~ a sin + b cos.
struct SineCosineSums {
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    void add(double x, double s, double c) {
        ss += s * s;
        sc += s * c;
        cc += c * c;
        xs += x * s;
        xc += x * c;
    }
    ToneFit solve() const {
        const double det = ss * cc - sc * sc;
        if (!(det > 1e-9)) {
            return {};
        }
        return {(xs * cc - xc * sc) / det, (xc * ss - xs * sc) / det};
    }
};

// A tone's step in radians from one sample to the next, or nothing when the rate cannot
// carry it (at or above half the rate) or either is not a positive number.
std::optional<double> radiansPerSample(int sampleRate, double toneHz) {
    if (sampleRate <= 0 || !(toneHz > 0) || toneHz >= sampleRate / 2.0) {
        return std::nullopt;
    }
    return 2 * std::numbers::pi * toneHz / sampleRate;
}

} // namespace

std::vector<Segment> findToneSegments(const std::vector<float> &samples, int sampleRate) {
    if (samples.empty() || sampleRate <= 0) {
        return {};
    }
    // About 2 ms, but a whole number of half periods so the rectified sine averages out flat.
    const double targetWidth = 0.002 * sampleRate;
    const double halfPeriod = halfPeriodSamples(samples);
    const double width = halfPeriod >= 1 && halfPeriod <= targetWidth * 4
                             ? halfPeriod * std::max(1.0, std::round(targetWidth / halfPeriod))
                             : targetWidth;
    const std::vector<double> envelope = rectifiedMean(samples, std::max(1.0, width));
    const double peak = *std::max_element(envelope.begin(), envelope.end());
    if (peak < kSilence) {
        return {};
    }
    return segmentsOf(envelope, sampleRate, {0.6 * peak, 0.4 * peak, 0.5 * peak});
}

std::vector<Segment> intervalsAbove(const std::vector<double> &envelope, int sampleRate,
                                    double level) {
    if (sampleRate <= 0) {
        return {};
    }
    return segmentsOf(envelope, sampleRate, {level, level, level});
}

ToneFit fitTone(const std::vector<float> &samples, int sampleRate, double toneHz, double from,
                double to) {
    if (sampleRate <= 0 || !(from < to)) {
        return {};
    }
    const double omega = 2 * std::numbers::pi * toneHz / sampleRate;
    const auto first =
        static_cast<std::size_t>(std::clamp(from * sampleRate, 0.0, double(samples.size())));
    const auto last =
        static_cast<std::size_t>(std::clamp(to * sampleRate, 0.0, double(samples.size())));
    SineCosineSums sums;
    for (std::size_t n = first; n < last; ++n) {
        sums.add(samples[n], std::sin(omega * double(n)), std::cos(omega * double(n)));
    }
    return sums.solve();
}

std::vector<double> toneAmplitude(const std::vector<float> &samples, int sampleRate,
                                  double toneHz) {
    std::vector<double> amplitude(samples.size(), 0.0);
    const auto step = radiansPerSample(sampleRate, toneHz);
    if (!step) {
        return amplitude;
    }
    const double omega = *step;
    const auto reach =
        static_cast<std::ptrdiff_t>(std::max(2.0, std::round(std::numbers::pi / omega / 2)));
    std::vector<double> sines;
    std::vector<double> cosines;
    for (std::ptrdiff_t k = -reach; k <= reach; ++k) {
        sines.push_back(std::sin(omega * double(k)));
        cosines.push_back(std::cos(omega * double(k)));
    }
    const auto size = static_cast<std::ptrdiff_t>(samples.size());
    for (std::ptrdiff_t n = 0; n < size; ++n) {
        SineCosineSums sums;
        for (std::ptrdiff_t k = std::max(-reach, -n); k <= std::min(reach, size - 1 - n); ++k) {
            const auto w = static_cast<std::size_t>(k + reach);
            sums.add(samples[static_cast<std::size_t>(n + k)], sines[w], cosines[w]);
        }
        amplitude[static_cast<std::size_t>(n)] = sums.solve().level();
    }
    return amplitude;
}

std::vector<double> keyingEnvelope(const std::vector<float> &samples, int sampleRate,
                                   double toneHz) {
    std::vector<double> envelope(samples.size(), 0.0);
    const auto step = radiansPerSample(sampleRate, toneHz);
    if (!step) {
        return envelope;
    }
    const double omega = *step;
    const auto segments = findToneSegments(samples, sampleRate);
    const auto index = [&](double seconds) {
        return static_cast<std::size_t>(
            std::clamp(std::round(seconds * sampleRate), 0.0, double(samples.size())));
    };
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment &seg = segments[i];
        // The carrier of this element, fitted where the key is surely down.
        const double quarter = (seg.end - seg.start) / 4;
        const ToneFit carrier =
            fitTone(samples, sampleRate, toneHz, seg.start + quarter, seg.end - quarter);
        const double level = carrier.level();
        if (!(level > 0)) {
            continue;
        }
        // The element reaches halfway into the silence on either side.
        const double from = i == 0 ? 0.0 : (segments[i - 1].end + seg.start) / 2;
        const double to = i + 1 == segments.size() ? double(samples.size()) / sampleRate
                                                   : (seg.end + segments[i + 1].start) / 2;
        // Divide by the carrier where it is well away from zero; bridge the rest in a line.
        std::size_t lastKnown = index(from);
        for (std::size_t n = index(from); n < index(to); ++n) {
            const double wave = carrier.at(n, omega);
            if (std::abs(wave) < 0.5 * level) {
                continue;
            }
            envelope[n] = samples[n] * level / wave;
            for (std::size_t m = lastKnown + 1; m < n; ++m) {
                const double share = double(m - lastKnown) / double(n - lastKnown);
                envelope[m] = envelope[lastKnown] + share * (envelope[n] - envelope[lastKnown]);
            }
            lastKnown = n;
        }
    }
    return envelope;
}

std::string decodeMorse(const std::vector<Segment> &segments, const morse::Timing &timing) {
    const double dot = timing.dot;
    if (segments.empty() || !(dot > 0)) {
        return {};
    }
    const double letterBreak = (dot + timing.charGap) / 2;
    const double wordBreak = (timing.charGap + timing.wordGap) / 2;
    std::string text;
    std::string pattern;
    const auto finishCharacter = [&] {
        const char c = itu::characterFor(pattern);
        pattern.clear();
        if (c == '\0') {
            return false;
        }
        text += c;
        return true;
    };
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const double length = segments[i].end - segments[i].start;
        if (length < 0.5 * dot || length > 5 * dot) {
            return {};
        }
        if (i > 0) {
            const double gap = segments[i].start - segments[i - 1].end;
            if (gap < 0.5 * dot) {
                return {};
            }
            if (gap >= letterBreak && !finishCharacter()) {
                return {};
            }
            if (gap >= wordBreak) {
                text += ' ';
            }
        }
        pattern += length < 2 * dot ? '.' : '-';
    }
    return finishCharacter() ? text : std::string();
}

std::string decodeMorse(const std::vector<Segment> &segments, double dotSeconds) {
    return decodeMorse(segments, morse::Timing{dotSeconds, 3 * dotSeconds, 7 * dotSeconds});
}

} // namespace toneanalysis
