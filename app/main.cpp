#include "app/after_first_paint.h"
#include "app/application.h"
#include "app/command_line.h"
#include "app/display_scaling.h"
#include "app/platform_choice.h"
#include "app/startup_guard.h"
#include "gui/taboutbox.h"
#include "gui/tsdiappform.h"
#include "quiz/sign_table.h"
#include "sound/pulse_player.h"
#include "sound/recording_store.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The program: the main window over the quiz, the quiz over the player. The README's
// Architecture section follows a click from the window to the sound.
int main(int argc, char **argv) {
    // Answered before anything needs a display.
    if (const std::optional<int> status = app::answerCommandLine(argc, argv)) {
        return *status;
    }
    // Qt's own options, which Qt would read from the arguments, are refused above: none may
    // change the program.
    static int qtArgc = 1;
    static char *qtArgv[] = {argc > 0 ? argv[0] : const_cast<char *>("morsequiz"), nullptr};

    app::leaveDensityScalingToTheWindows();
    app::choosePlatform();
    app::StartupGuard startupGuard;
    app::Application application(qtArgc, qtArgv);
    startupGuard.release();

    std::vector<std::string> recordings;
    for (const quiz::Sign &sign : quiz::kSigns)
        recordings.emplace_back(sign.soundFile);
    const std::unique_ptr<sound::LatestOnlyPlayer> player =
        sound::makePulsePlayer(sound::RecordingStore::standard(), std::move(recordings));
    TSDIAppForm form(*player);
    // Made once, hidden, and kept for the whole run so that it keeps its place.
    TAboutBox aboutBox(&form);
    form.setAboutBox(&aboutBox);
    form.show();
    // The audio server and the recordings are made ready once the window is up.
    app::afterFirstPaint(&form, [&player] { player->begin(); });

    return application.exec();
}
