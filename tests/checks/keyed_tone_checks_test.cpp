/*
 * Exercises the checks that judge heard Morse against what was sent: each gets input it must
 * accept and input whose faults or pauses it must place correctly. The sound is rendered in memory
 * and damaged by cutting holes in it; lists of segments are either found in that sound or written
 * out by hand. Checks that answer in text return an empty string when nothing is wrong, and the
 * tables of faults rely on that. Segment times and limits are in seconds.
 */
#include "keyed_tone_checks.h"
#include "synthetic_capture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

using synthetic::Capture;
using toneanalysis::Segment;

namespace {

// An empty `said` needs its own branch: find("") succeeds in any string, so a case that expects no
// fault would pass even when one was reported.
bool saysIt(const std::string &result, const std::string &said) {
    return said.empty() ? result.empty() : result.find(said) != std::string::npos;
}

} // namespace

// "paris" heard with one fault put into what was found of it.
TEST(CompareToPlan, CatchesAnElementOrGapOffItsLength) {
    const auto plan = morse::keyingPlan("paris", synthetic::timing());
    const auto found =
        toneanalysis::findToneSegments(Capture(0).key("paris", 0).samples, synthetic::kRate);
    struct Case {
        const char *fault;
        std::function<void(std::vector<Segment> &)> put;
        const char *said;
    };
    // The tolerance is 5 ms. Stretching element 2 by 4 ms also takes 4 ms off the gap after it, so
    // both must stay within the limit.
    const Case cases[] = {
        {"none", [](auto &) {}, ""},
        {"one within tolerance", [](auto &s) { s[2].end += 0.004; }, ""},
        {"an element 10 ms short", [](auto &s) { s[3].end -= 0.010; }, "element 3 lasts"},
        {"the first element starting 10 ms late", [](auto &s) { s[0].start += 0.010; },
         "element 0 lasts"},
        {"a gap 10 ms long",
         [](auto &s) {
             // Moving everything from element 5 on by the same 10 ms keeps the lengths and the
             // later gaps as they were, so the gap before element 5 is the single fault.
             for (std::size_t i = 5; i < s.size(); ++i)
                 s[i] = {s[i].start + 0.010, s[i].end + 0.010};
         },
         "gap before element 5 lasts"},
        {"an element missing", [](auto &s) { s.pop_back(); }, "heard 13 elements, sent 14"},
    };
    for (const Case &c : cases) {
        std::vector<Segment> heard = found;
        c.put(heard);
        const std::string result = compareToPlan(heard, plan, 0.005);
        EXPECT_TRUE(saysIt(result, c.said)) << c.fault << ": " << result;
    }
}

// Silence inside an element, as a server that drops sound leaves it; the ramps at its ends are
// quiet by design.
TEST(CheckNoDropouts, CatchesSilenceInsideAnElementAndNotItsRamps) {
    const auto elements = synthetic::elementsOf("paris", 0);
    const Segment dash = elements[1];
    const double middle = (dash.start + dash.end) / 2;
    struct Case {
        const char *fault;
        double from, to;
        const char *said;
    };
    // A hole from 0 to 0 silences nothing. The hole at the ramp is as long as the reported one,
    // but half of it lies before the dash begins. The text "5." leaves the measured decimals open.
    const Case cases[] = {
        {"none", 0, 0, ""},
        {"5 ms in the middle of a dash", middle, middle + 0.005, "element 1 drops out for 5."},
        {"1 ms, under the limit", middle, middle + 0.001, ""},
        {"the dash's rising ramp", dash.start - 0.0025, dash.start + 0.0025, ""},
    };
    for (const Case &c : cases) {
        Capture capture(0);
        capture.key("paris", 0).hole(c.from, c.to);
        const std::string result =
            checkNoDropouts(capture.samples, synthetic::kRate, elements, 0.005, 0.002);
        EXPECT_TRUE(saysIt(result, c.said)) << c.fault << ": " << result;
    }
}

TEST(FoldDropouts, JoinsPiecesCloserThanTheServersDropoutAndSaysWhereTheGapsWere) {
    // The silences are 10, 30 and 100 ms: the first is bridged and listed as a gap, the other two
    // still part segments, which leaves three.
    const auto folded = foldDropouts({{0, 0.1}, {0.11, 0.2}, {0.23, 0.3}, {0.4, 0.5}});
    ASSERT_EQ(folded.segments.size(), 3u);
    EXPECT_DOUBLE_EQ(folded.segments[0].end, 0.2);
    EXPECT_DOUBLE_EQ(folded.segments[1].start, 0.23);
    ASSERT_EQ(folded.gaps.size(), 1u);
    EXPECT_DOUBLE_EQ(folded.gaps[0].start, 0.1);
    EXPECT_DOUBLE_EQ(folded.gaps[0].end, 0.11);

    // A cycle the server dropped inside a dash, found in the sound itself.
    const Segment dash = synthetic::elementsOf("t", 0).front();
    Capture capture(0);
    // The hole starts 50 ms into the only dash of "t", so sound remains on both sides: two pieces
    // before folding, one after.
    capture.key("t", 0).hole(dash.start + 0.05, dash.start + 0.05 + kServerCycle);
    const auto pieces = toneanalysis::findToneSegments(capture.samples, synthetic::kRate);
    EXPECT_EQ(pieces.size(), 2u);
    EXPECT_EQ(foldDropouts(pieces).segments.size(), 1u);
    EXPECT_EQ(foldDropouts(pieces).gaps.size(), 1u);
}

TEST(SplitAtPauses, StartsAGroupOnlyAfterALongerSilence) {
    // The silences are 0.2, 0.5 and 0.2 s; only the middle one exceeds 0.4, so the second group
    // opens at 0.9.
    const auto groups = splitAtPauses({{0, 0.1}, {0.3, 0.4}, {0.9, 1.0}, {1.2, 1.3}}, 0.4);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 2u);
    EXPECT_EQ(groups[1].size(), 2u);
    EXPECT_DOUBLE_EQ(groups[1].front().start, 0.9);
    EXPECT_TRUE(splitAtPauses({}, 0.4).empty());
}

// Three plays whose second started 0.15 s early: a fixed pause of 0.2 s finds two.
TEST(SplitAtLongestPauses, PartsAKnownNumberOfPlaysWhereverTheyDrift) {
    // The silences are 0.09, 0.15, 0.09, 0.4 and 0.09 s. A limit of 0.2 cuts once, while asking
    // for three groups cuts at the two longest, 0.15 and 0.4.
    const std::vector<toneanalysis::Segment> heard{{0, 0.1},    {0.19, 0.3}, {0.45, 0.5},
                                                   {0.59, 0.7}, {1.1, 1.2},  {1.29, 1.4}};
    ASSERT_EQ(splitAtPauses(heard, 0.2).size(), 2u);
    const auto groups = splitAtLongestPauses(heard, 3);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_DOUBLE_EQ(groups[1].front().start, 0.45);
    EXPECT_DOUBLE_EQ(groups[2].front().start, 1.1);
    for (const auto &group : groups)
        EXPECT_EQ(group.size(), 2u);
    EXPECT_EQ(splitAtLongestPauses(heard, 1).size(), 1u);
    // Two segments have one silence to cut at, so asking for three groups yields two rather than
    // an empty third.
    EXPECT_EQ(splitAtLongestPauses({{0, 0.1}, {0.5, 0.6}}, 3).size(), 2u);
    EXPECT_TRUE(splitAtLongestPauses({}, 3).empty());
}

TEST(ChanceOfAtLeast, IsTheBinomialTailAtOneHalf) {
    struct Case {
        int k, n;
        double chance;
    };
    // Each chance is the count of outcomes with at least k heads over 2^n: for 6 of 10, 210 + 120
    // + 45 + 10 + 1 = 386 of 1024.
    const Case cases[] = {
        {0, 5, 1.0},
        {5, 5, 1.0 / 32},
        {3, 4, 5.0 / 16},
        {6, 10, 386.0 / 1024},
        {9, 10, 11.0 / 1024},
        {10, 10, 1.0 / 1024},
        {10, 20, 616666.0 / 1048576},
        {0, 0, 1.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(chanceOfAtLeast(c.k, c.n), c.chance, 1e-12) << c.k << " of " << c.n;
}
