#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bench {

// The value below which the given share of the values lie (nearest rank); share 0.5 is the
// median of an odd count and the upper middle of an even one.
inline double percentile(std::vector<double> values, double share) {
    if (values.empty())
        throw std::invalid_argument("no values to take a percentile of");
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * double(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

inline double median(std::vector<double> values) {
    return percentile(std::move(values), 0.5);
}

} // namespace bench
