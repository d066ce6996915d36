/*
 * Drives the quiz without a window or sound: a fake set of text fields supplies the entry and
 * keeps what the quiz writes, and a recording player lists the files it was asked to play. An
 * answer is judged against the current sign, counted, and followed by the next draw, whose
 * recording is played. The expected signs therefore depend on how many answers came before, since
 * the draws follow one fixed order that begins 1, 1, 9, 3, 3, 7, 4, 2.
 */
#include "core/quiz.h"
#include "core/sign_table.h"
#include "odd_entries.h"
#include "recording_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The entry works in both directions: a test types into it, and the quiz reads it and then clears
// it through the same member.
class FakeFields : public quiz::QuizFields {
public:
    std::string entryText() const override { return entry; }
    void setEntryText(const std::string &text) override { entry = text; }
    void setResultText(const std::string &text) override { result = text; }
    void setScoreText(const std::string &text) override { score = text; }

    std::string entry, result, score;
};

// The index must be 1 to 10, because signAt gives a null pointer outside the table and the result
// is dereferenced here.
std::string code(int index) {
    return std::string(quiz::signAt(index)->code);
}
std::string wav(int index) {
    return std::string(quiz::signAt(index)->soundFile);
}
std::string upper(std::string s) {
    // toupper is undefined for negative values other than EOF, so a plain char has to pass through
    // unsigned char first.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

struct QuizTest : ::testing::Test {
    FakeFields fields;
    RecordingPlayer player;
    // Declared after the fields and the player because it keeps using both; members are built in
    // this order and destroyed in reverse.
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
    // No sign is current yet, so even the code of sign 1 is wrong. The answer still counts and
    // takes the first draw, which is sign 1.
    ok("q3xe");
    EXPECT_EQ(fields.result, quiz::kVerdictWrong);
    EXPECT_EQ(fields.score, "1 -1");
    EXPECT_EQ(player.played, std::vector<std::string>{"q3xe.wav"});
    EXPECT_EQ(fields.entry, "");
}

// The worked run after launch: Start, six answers, Start again, two answers.
TEST_F(QuizTest, WorkedRunMatchesTheTableRowByRow) {
    struct Row {
        bool isStart;
        std::string entry;
        int judgedSign;
        std::string verdict;
        std::string score;
        int playsNext;
    };
    const std::string wrong = quiz::kVerdictWrong;
    // Start plays sign 1 without taking a draw, so the sounds after the eight answers are the
    // first eight draws. The old verdict and score stay visible after the second Start, and the
    // next answer counts from zero: "1 -1".
    const std::vector<Row> rows{
        {true, "", 1, "", "", 1},
        {false, code(1), 1, "ok", "1 -0", 1},
        {false, " ", 1, "ok", "2 -0", 1},
        {false, code(1), 1, "ok", "3 -0", 9},
        {false, upper(code(9)), 9, wrong, "4 -1", 3},
        {false, "", 3, wrong, "5 -2", 3},
        {false, code(3) + " ", 3, wrong, "6 -3", 7},
        {true, "", 1, wrong, "6 -3", 1},
        {false, " ", 1, wrong, "1 -1", 4},
        {false, code(4), 4, "ok", "2 -1", 2},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        player.played.clear();
        if (row.isStart) {
            quiz.start();
        } else {
            ASSERT_EQ(quiz.currentSign(), row.judgedSign);
            ok(row.entry);
            EXPECT_EQ(fields.result, row.verdict);
            EXPECT_EQ(fields.score, row.score);
            EXPECT_EQ(fields.entry, "");
        }
        EXPECT_EQ(player.played, std::vector<std::string>{wav(row.playsNext)});
        EXPECT_EQ(quiz.currentSign(), row.playsNext);
    }
}

// Byte-for-byte judgement against the current sign only.
TEST_F(QuizTest, EntriesAreJudgedByteForByteAgainstTheCurrentSign) {
    struct Case {
        std::string entry;
        bool right;
    };
    // The last case is five bytes long, ending in a NUL; a comparison that stopped at the NUL
    // would accept it.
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
        FakeFields f;
        RecordingPlayer p;
        // A new quiz for each case keeps sign 1 current, since every answer moves on to the next
        // draw.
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
    quiz.start();
    player.played.clear();
    // Three answers used the draws 1, 1 and 9, so this one takes the fourth, 3. An order begun
    // afresh would give 1.
    ok("x");
    EXPECT_EQ(player.played, std::vector<std::string>{wav(3)});
    EXPECT_EQ(fields.score, "1 -1");
}

// Byte for byte: no entry that merely contains or resembles the code is right.
TEST_F(QuizTest, OddEntriesAreJudgedWrongByteForByte) {
    quiz.start();
    for (const std::string &entry : oddEntries()) {
        ok(entry);
        EXPECT_EQ(fields.result, quiz::kVerdictWrong) << entry.size() << " bytes";
    }
    EXPECT_EQ(fields.score,
              std::to_string(oddEntries().size()) + " -" + std::to_string(oddEntries().size()));
}
