#include "sound/deferred_player.h"

#include <string_view>
#include <utility>

namespace sound {

DeferredPlayer::DeferredPlayer(Factory factory, std::vector<std::string> preloads)
    : factory_(std::move(factory)), preloads_(std::move(preloads)) {}

void DeferredPlayer::begin() {
    if (player_)
        return;
    player_ = factory_();
    player_->preload(preloads_);
}

void DeferredPlayer::play(std::string_view bareName) {
    const bool first = !player_;
    if (first)
        player_ = factory_();
    player_->play(bareName);
    // Queued after the press, so a press before the first paint waits for no warming read.
    if (first)
        player_->preload(preloads_);
}

} // namespace sound
