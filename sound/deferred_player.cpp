#include "sound/deferred_player.h"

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
    begin();
    player_->play(bareName);
}

} // namespace sound
