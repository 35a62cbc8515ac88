#pragma once

// The worked examples and edge cases of the resume tools as tables, run both
// through the core and through velmora-cli. Texts are UTF-8.

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

/// Lines of a resume as the editor window joins them: CR LF after each.
std::string resumeLines(std::initializer_list<std::string_view> items);

/// Three entries that follow each other, the last one open.
inline const std::string k1990 = "1990.09--1994.07  甲大学学习";
inline const std::string k1994 = "1994.07--2001.03  乙局科员";
inline const std::string kOpen2001 = "2001.03--         乙局副局长";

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
