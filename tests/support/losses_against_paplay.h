#pragma once

#include "morse/morse_timing.h"
#include "tone_analysis.h"

#include <string>
#include <vector>

// Where the server drops sound by itself (see kServerCycle), paplay plays the same recordings as
// the program at the same moments on a sink of its own, captured apart, and what each recording
// lost is counted against what paplay's lost: the server's drops fall on both alike, a fault of
// the program's on its recordings alone.

// Sound missing from a recording: where (seconds from its first element's planned start) and
// how much.
struct Loss {
    double at;
    double length;
};

// What a recording lost, located: the gaps foldDropouts joined over, and element edges that came
// late (a start) or early (an end) against the plan. A lost stretch that takes an element's edge
// leaves no gap, only a shorter element. A recording that does not key its plan loses nothing
// here; it fails as not whole.
std::vector<Loss> lossesIn(const std::vector<toneanalysis::Segment> &folded,
                           const std::vector<toneanalysis::Segment> &gaps,
                           const std::vector<morse::KeyDown> &plan);

// "lost 20.0 ms at its start", or so many seconds into it.
std::string describeLoss(const Loss &loss);

// The program's recordings' losses against paplay's, one list per recording each.
struct AgainstPaplay {
    int programLosses = 0;
    int paplayLosses = 0;
    std::string faults; // empty when all the program lost the server may have taken
};
AgainstPaplay judgeAgainstPaplay(const std::vector<std::vector<Loss>> &program,
                                 const std::vector<std::vector<Loss>> &paplay);
