// Plays one recording through the program's sound layer and lingers while it plays, so that
// a test can stall this process as a busy machine does and listen to what the server made of it.
//
//   play_recording DIR NAME SECONDS
#include "sound/pulse_player.h"
#include "sound/recording_store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: play_recording DIR NAME SECONDS\n");
        return 2;
    }
    const auto player = sound::makePulsePlayer(sound::RecordingStore({argv[1]}));
    player->begin();
    player->play(argv[2]);
    std::this_thread::sleep_for(std::chrono::duration<double>(std::strtod(argv[3], nullptr)));
    return 0;
}
