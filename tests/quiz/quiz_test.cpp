/*
 * Drives a Quiz with string-backed fields and a player that records file names, and checks what an
 * answer does: the verdict, the score, the cleared entry and the sign played next. The fixture's
 * ok() fills the entry field and calls answer(); the outcome is then read from the fields and the
 * player. A wrong answer adds to both numbers of the score text, and start() zeroes the counts but
 * leaves the displayed texts alone.
 */
#include "odd_entries.h"
#include "quiz/quiz.h"
#include "quiz/sign_table.h"
#include "recording_player.h"
#include "worked_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FakeFields : public quiz::QuizFields {
public:
    std::string entryText() const override { return entry; }
    void setEntryText(const std::string &text) override { entry = text; }
    void setResultText(const std::string &text) override { result = text; }
    void setScoreText(const std::string &text) override { score = text; }

    std::string entry, result, score;
};

// The index must be 1 to kSignCount: signAt gives null outside the table, and the result is
// dereferenced here.
std::string code(int index) {
    return std::string(quiz::signAt(index)->code);
}
std::string wav(int index) {
    return std::string(quiz::signAt(index)->soundFile);
}

struct QuizTest : ::testing::Test {
    // Members are built in the order declared, so fields and player must stand above the quiz that
    // is built from them.
    FakeFields fields;
    RecordingPlayer player;
    quiz::Quiz quiz{fields, player};

    void ok(const std::string &entry) {
        fields.entry = entry;
        quiz.answer();
    }
};

} // namespace

TEST_F(QuizTest, StartsEmptyAndStartPlaysSignOneWithoutTouchingFields) {
    EXPECT_EQ(quiz.currentSign(), 0);
    fields.result = "previous";
    fields.score = "6 -3";
    fields.entry = "typed";
    quiz.start();
    EXPECT_EQ(player.played, std::vector<std::string>{"q3xe.wav"});
    EXPECT_EQ(quiz.currentSign(), 1);
    EXPECT_EQ(quiz.answerCount(), 0);
    EXPECT_EQ(quiz.errorCount(), 0);
    EXPECT_EQ(fields.result, "previous");
    EXPECT_EQ(fields.score, "6 -3");
    EXPECT_EQ(fields.entry, "typed");
}

TEST_F(QuizTest, OkBeforeStartIsWrongAndPlaysTheFirstDraw) {
    // No sign is current yet, so even the code of sign 1 cannot match.
    ok("q3xe");
    EXPECT_EQ(fields.result, quiz::kVerdictWrong);
    EXPECT_EQ(fields.score, "1 -1");
    EXPECT_EQ(player.played, std::vector<std::string>{"q3xe.wav"});
    EXPECT_EQ(fields.entry, "");
}

// Where the sign with this code stands in the table.
int indexOf(const std::string &signCode) {
    for (int index = 1; index <= quiz::kSignCount; ++index)
        if (code(index) == signCode)
            return index;
    return 0;
}

// The worked run after launch: Start, six answers, Start again, two answers.
TEST_F(QuizTest, WorkedRunMatchesWorkedRunTxtRowByRow) {
    // Carries the sign played by one step into the next; 0 matches a quiz that has not started.
    int current = 0;
    for (const WorkedRunStep &step : workedRun()) {
        SCOPED_TRACE((step.start ? "start, then " : "ok '" + step.entry + "', then ") + step.plays);
        // Cleared so that the check below sees this step's recording alone and would catch a
        // second one.
        player.played.clear();
        if (step.start) {
            quiz.start();
        } else {
            ASSERT_EQ(quiz.currentSign(), current);
            ok(step.entry);
            EXPECT_EQ(fields.entry, "");
        }
        // A step without a result leaves both verdict and score unchecked.
        if (!step.result.empty()) {
            EXPECT_EQ(fields.result, step.result);
            EXPECT_EQ(fields.score, step.score);
        }
        current = indexOf(step.plays);
        EXPECT_EQ(player.played, std::vector<std::string>{step.plays + ".wav"});
        EXPECT_EQ(quiz.currentSign(), current);
    }
}

// Byte-for-byte judgement against the current sign only.
TEST_F(QuizTest, EntriesAreJudgedByteForByteAgainstTheCurrentSign) {
    struct Case {
        std::string entry;
        bool right;
    };
    // A single space is absent because it stands for the last answer, while two spaces are judged
    // as typed. The explicit length 5 keeps the zero byte, which a plain literal would lose.
    const std::vector<Case> cases{
        {"q3xe", true},
        {"Q3XE", false},
        {" q3xe", false},
        {"q3xe ", false},
        {"", false},
        {"q3x", false},
        {"q3xe\n", false},
        {"q3xu", false},
        {"  ", false},
        {"q3хе", false}, // Cyrillic х and е look alike but differ
        {std::string("q3xe\0", 5), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("entry '" + c.entry + "'");
        // An answer moves the quiz on to another draw, so each case needs a fresh quiz with sign 1
        // current.
        FakeFields f;
        RecordingPlayer p;
        quiz::Quiz q{f, p};
        q.start(); // sign 1 is current
        f.entry = c.entry;
        q.answer();
        EXPECT_EQ(f.result, c.right ? "ok" : quiz::kVerdictWrong);
        EXPECT_EQ(q.lastAnswer(), c.entry);
    }
}

TEST_F(QuizTest, OneSpaceResubmitsTheLastAnswerAndEmptyReplacesIt) {
    ok(" "); // right after launch: LastAnswer is still empty
    EXPECT_EQ(fields.result, quiz::kVerdictWrong);
    EXPECT_EQ(quiz.lastAnswer(), "");

    quiz.start();
    ok(code(1)); // right; sign 1 is drawn again
    ok("");      // empty is wrong even though the previous answer fits the current sign
    EXPECT_EQ(fields.result, quiz::kVerdictWrong);
    EXPECT_EQ(quiz.lastAnswer(), "");
}

TEST_F(QuizTest, StartDoesNotResetTheOrderOfDraws) {
    quiz.start();
    ok("x");
    ok("x");
    ok("x");
    // This start zeroes the counts, so the next wrong answer gives "1 -1" and not "4 -4", while
    // the draws go on from where the three answers left them.
    quiz.start();
    player.played.clear();
    ok("x");
    EXPECT_EQ(player.played, std::vector<std::string>{wav(3)});
    EXPECT_EQ(fields.score, "1 -1");
}

// Byte for byte: no entry that merely contains or resembles the code is right.
TEST_F(QuizTest, OddEntriesAreJudgedWrongByteForByte) {
    quiz.start();
    // The current sign changes after each answer, so an entry must be wrong for whichever sign it
    // meets. Seven entries would give "7 -7".
    for (const std::string &entry : oddEntries()) {
        ok(entry);
        EXPECT_EQ(fields.result, quiz::kVerdictWrong) << entry.size() << " bytes";
    }
    EXPECT_EQ(fields.score,
              std::to_string(oddEntries().size()) + " -" + std::to_string(oddEntries().size()));
}
