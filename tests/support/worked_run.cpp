#include "worked_run.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::vector<WorkedRunStep> workedRun() {
    std::ifstream file(MORSEQUIZ_WORKED_RUN);
    if (!file)
        throw std::runtime_error("cannot read " MORSEQUIZ_WORKED_RUN);
    std::vector<WorkedRunStep> steps;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '|');)
            fields.push_back(field);
        if (line.back() == '|')
            fields.emplace_back();
        if (fields.size() != 5 || (fields[0] != "start" && fields[0] != "ok"))
            throw std::runtime_error("malformed worked-run line: " + line);
        steps.push_back({fields[0] == "start", fields[1], fields[2], fields[3], fields[4]});
    }
    if (steps.empty())
        throw std::runtime_error("the worked run is empty");
    return steps;
}
