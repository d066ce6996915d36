#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// The lines of one of the tests' table files, without its comments and blank lines;
// throws if the file cannot be read or holds no line.
inline std::vector<std::string> tableLines(const std::string &path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line.front() != '#')
            lines.push_back(line);
    if (lines.empty())
        throw std::runtime_error(path + " holds no line");
    return lines;
}
