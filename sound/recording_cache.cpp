/*
 * Serves decoded recordings by path, decoding again only when the file's stamp differs from the
 * one kept. A load opens the file first, drops a stale entry, decodes if needed, marks the entry
 * as used and then trims to the budget. held_ must stay equal to the summed bytes of the entries.
 */
#include "sound/recording_cache.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace sound {

LoadResult RecordingCache::load(const std::filesystem::path &path,
                                const std::function<void()> &beforeRead) {
    SoundFile file(path);
    auto found = entries_.find(path);
    const bool current = found != entries_.end() && file.error() == LoadError::None &&
                         found->second.stamp == file.stamp();
    // An entry also goes when its file can no longer be opened, so a vanished file stops using up
    // budget.
    if (!current && found != entries_.end()) {
        held_ -= found->second.recording->bytes.size();
        entries_.erase(found);
    }
    if (file.error() != LoadError::None)
        return {nullptr, file.error()};
    if (!current) {
        if (beforeRead)
            beforeRead();
        WavResult parsed = file.read(decode_);
        if (!parsed.recording)
            return {nullptr, parsed.error};
        auto recording = std::make_shared<const Recording>(std::move(*parsed.recording));
        const std::size_t bytes = recording->bytes.size();
        // Counted once held, so that a throw on the way leaves the count true.
        found = entries_.emplace(path, Entry{file.stamp(), std::move(recording)}).first;
        held_ += bytes;
    }
    found->second.lastUse = ++clock_;
    // Taken before eviction, which erases even this entry when the recording alone exceeds the
    // budget; the caller still gets it.
    std::shared_ptr<const Recording> recording = found->second.recording;
    evictOverBudget();
    return {std::move(recording), LoadError::None};
}

void RecordingCache::evictOverBudget() {
    while (held_ > budget_ && !entries_.empty()) {
        auto oldest =
            std::min_element(entries_.begin(), entries_.end(), [](const auto &a, const auto &b) {
                return a.second.lastUse < b.second.lastUse;
            });
        held_ -= oldest->second.recording->bytes.size();
        entries_.erase(oldest);
    }
}

} // namespace sound
