#pragma once

#include <string>
#include <vector>

// One press of the worked run (tests/support/worked-run.txt) and what follows it.
struct WorkedRunStep {
    bool start = false; // Start; otherwise OK
    std::string entry;  // what the entry field held when OK was pressed
    std::string result; // the result field afterwards
    std::string score;  // the score field afterwards
    std::string plays;  // the code of the call sign that plays next
};

// The worked run, read from its file; throws if the file is missing or malformed.
std::vector<WorkedRunStep> workedRun();
