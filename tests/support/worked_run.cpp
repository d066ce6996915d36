/*
 * Turns each table line into a step by splitting it at '|' and rejecting any line without exactly
 * five fields.
 */
#include "worked_run.h"

#include "table_lines.h"

#include <sstream>
#include <stdexcept>

std::vector<WorkedRunStep> workedRun() {
    std::vector<WorkedRunStep> steps;
    for (const std::string &line : tableLines(MORSEQUIZ_WORKED_RUN)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string field; std::getline(parts, field, '|');)
            fields.push_back(field);
        // getline yields no empty field after a final '|': "ok|a|b|c|" gives four, and this adds
        // the fifth. tableLines drops empty lines, so back() is valid.
        if (line.back() == '|')
            fields.emplace_back();
        if (fields.size() != 5 || (fields[0] != "start" && fields[0] != "ok"))
            throw std::runtime_error("malformed worked-run line: " + line);
        steps.push_back({fields[0] == "start", fields[1], fields[2], fields[3], fields[4]});
    }
    return steps;
}
