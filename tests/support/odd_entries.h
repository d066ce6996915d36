#pragma once

// Entries no call sign matches, for every layer that judges an answer: each must be
// judged wrong, whole and quickly, wherever it enters. UTF-8 bytes, as typed or pasted.

#include <string>
#include <vector>

inline const std::vector<std::string> &oddEntries() {
    static const std::vector<std::string> entries{
        std::string(1 << 20, 'q'),        // a megabyte pasted in
        std::string("\x01\x07\t\x1b[2J"), // control characters
        std::string("\tq3xe"),            // the right code behind a tab
        std::string("ку3хе 日本 🎧"),      // other scripts
        std::string("\x7f\xff\xfe", 3),   // bytes that are not UTF-8
    };
    return entries;
}
