#pragma once

#include <filesystem>
#include <vector>

// Reads any file libsndfile understands, channels mixed down to one, full scale = 1.0: what a
// test hears in a capture or a recording. Stores the sample rate in *sampleRate when given.
// Throws std::runtime_error naming the path and the cause.
std::vector<float> readWavMono(const std::filesystem::path &path, int *sampleRate = nullptr);
