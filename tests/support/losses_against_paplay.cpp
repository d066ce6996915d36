#include "losses_against_paplay.h"

#include "keyed_tone_checks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

using toneanalysis::Segment;

namespace {

constexpr double kTolerance = 0.005; // element and gap lengths
constexpr double kUnlikely = 0.001;  // a share of the server's losses chance gives this rarely
// Recordings losing sound at one place that the server's drops, about one in 40 s and anywhere,
// would bring about less than once in thousands of runs.
constexpr int kSamePlace = 3;

// A recording's elements lined up with the plan: the shift of the recording that puts the most
// edges within kTolerance of the plan's, so that a loss at one edge does not move the rest.
double alignment(const std::vector<Segment> &heard, const std::vector<morse::KeyDown> &plan) {
    std::vector<double> shifts;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        shifts.push_back(heard[i].start - plan[i].start);
        shifts.push_back(heard[i].end - plan[i].end);
    }
    double best = shifts.front();
    long bestCount = 0;
    for (const double shift : shifts) {
        const long count = std::count_if(shifts.begin(), shifts.end(), [&](double other) {
            return std::abs(other - shift) <= kTolerance;
        });
        if (count > bestCount) {
            best = shift;
            bestCount = count;
        }
    }
    return best;
}

int lossCount(const std::vector<std::vector<Loss>> &losses) {
    int count = 0;
    for (const auto &in : losses)
        count += static_cast<int>(in.size());
    return count;
}

// How many recordings lose sound within a server cycle of AT.
int recordingsLosingAt(const std::vector<std::vector<Loss>> &losses, double at) {
    return static_cast<int>(std::count_if(losses.begin(), losses.end(), [&](const auto &in) {
        return std::any_of(in.begin(), in.end(), [&](const Loss &loss) {
            return std::abs(loss.at - at) <= kServerCycle;
        });
    }));
}

} // namespace

std::vector<Loss> lossesIn(const std::vector<Segment> &folded, const std::vector<Segment> &gaps,
                           const std::vector<morse::KeyDown> &plan) {
    std::vector<Loss> losses;
    if (folded.size() != plan.size() || plan.empty())
        return losses;
    const double shift = alignment(folded, plan);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const double late = folded[i].start - shift - plan[i].start;
        if (late > kTolerance)
            losses.push_back({plan[i].start, late});
        const double early = plan[i].end - (folded[i].end - shift);
        if (early > kTolerance)
            losses.push_back({plan[i].end - early, early});
    }
    for (const Segment &gap : gaps)
        losses.push_back({gap.start - shift, gap.end - gap.start});
    return losses;
}

std::string describeLoss(const Loss &loss) {
    char text[80];
    if (std::abs(loss.at) <= kServerCycle)
        std::snprintf(text, sizeof text, "lost %.1f ms at its start", loss.length * 1000);
    else
        std::snprintf(text, sizeof text, "lost %.1f ms %.3f s into it", loss.length * 1000,
                      loss.at);
    return text;
}

// A fault of the program's would add losses to many of its recordings, while the server's fall
// on both alike, so each of the server's is as likely to fall on either. The program fails when
// its share is one that chance gives less than once in a thousand runs: a handful of losses can
// never fail it (the server leaves about one in 40 s), while losses in half of its recordings do
// against the four or fewer the server leaves in paplay's. It fails too when its recordings lose
// sound at the same place in several: the server's drops fall anywhere, a fault of the program's
// where it does the same thing every time, at the start of a recording, at a write of a given
// size.
AgainstPaplay judgeAgainstPaplay(const std::vector<std::vector<Loss>> &program,
                                 const std::vector<std::vector<Loss>> &paplay) {
    AgainstPaplay verdict;
    verdict.programLosses = lossCount(program);
    verdict.paplayLosses = lossCount(paplay);
    if (chanceOfAtLeast(verdict.programLosses, verdict.programLosses + verdict.paplayLosses) <
        kUnlikely)
        verdict.faults += "the program's recordings lose more than the server takes from "
                          "paplay's; ";
    for (const auto &in : program)
        for (const Loss &loss : in) {
            const int here = recordingsLosingAt(program, loss.at);
            if (here >= kSamePlace && recordingsLosingAt(paplay, loss.at) < here) {
                char text[120];
                std::snprintf(text, sizeof text,
                              "%d of the program's recordings lose sound at the same place, "
                              "%.3f s into them; ",
                              here, loss.at);
                verdict.faults += text;
                return verdict;
            }
        }
    return verdict;
}
