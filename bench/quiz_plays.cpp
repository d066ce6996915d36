/*
 * Finds out which signs OK presses play by running the quiz itself on an entry that stays empty,
 * with a player that keeps the names of the files it was given. Each name is then looked up in
 * kSigns, in the order played, so a sign played twice is listed twice.
 */
#include "quiz_plays.h"

#include "quiz/quiz.h"
#include "quiz/sign_table.h"
#include "recording_player.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

// The entry stays empty, as when OK is only clicked.
class EmptyFields : public quiz::QuizFields {
public:
    std::string entryText() const override { return {}; }
    void setEntryText(const std::string &) override {}
    void setResultText(const std::string &) override {}
    void setScoreText(const std::string &) override {}
};

} // namespace

std::vector<quiz::Sign> signsPlayedByOk(int presses) {
    EmptyFields fields;
    RecordingPlayer player;
    quiz::Quiz quiz(fields, player);
    for (int i = 0; i < presses; ++i)
        quiz.answer();
    std::vector<quiz::Sign> signs;
    for (const std::string &file : player.played) {
        const auto sign = std::find_if(quiz::kSigns.begin(), quiz::kSigns.end(),
                                       [&](const quiz::Sign &s) { return s.soundFile == file; });
        // Without a matching sign the list would be short and its later places shifted, so this
        // throws.
        if (sign == quiz::kSigns.end())
            throw std::logic_error("the quiz played an unknown recording " + file);
        signs.push_back(*sign);
    }
    return signs;
}

} // namespace bench
