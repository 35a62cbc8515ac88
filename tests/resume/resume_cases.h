#pragma once

// The worked examples and edge cases of the resume tools as tables, run both
// through the core and through velmora-cli. Texts are UTF-8.

#include <ostream>
#include <string>
#include <vector>

struct CheckCase {
    const char* name;
    std::string resume;
    std::string workDate;
    /// The report's messages; the passed text alone when nothing is wrong.
    std::vector<std::string> messages;

    bool passed() const;
    /// The whole report as CheckMessages holds it.
    std::string report() const;
};

struct CleanupCase {
    const char* name;
    std::string before;
    std::string after;
};

void PrintTo(const CheckCase& c, std::ostream* os);
void PrintTo(const CleanupCase& c, std::ostream* os);

const std::vector<CheckCase>& checkWorkedExamples();
const std::vector<CheckCase>& checkEdgeCases();
const std::vector<CleanupCase>& punctuationCases();
const std::vector<CleanupCase>& spacesCases();
