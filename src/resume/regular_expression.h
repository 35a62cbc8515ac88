#pragma once

// The one regular-expression layer of Velmora: patterns written for form
// texts, matched on GBK text character by character.
//
// Syntax: literal characters; classes "[...]" with listed members, ranges and
// "^" negation; "\d" an ASCII digit and "\D" anything else; "\s" exactly
// space, tab, LF, FF and CR (not the vertical tab, not "　") and "\S" anything
// else; "\r", "\n", "\t", "\f"; "\v" the vertical tab (11) alone; a backslash
// before punctuation makes it literal ("\(", "\.", "\（"); "{m,n}", "*", "+",
// "?" greedy, "+?", "*?" lazy; numbered groups "(...)". "." matches every
// character, line breaks included; "^" matches only at the start of the text
// and "$" only at its very end. "\D" and "\S" cannot stand inside a class.
//
// Characters: a byte below 129 is one character, a byte of 129 or more
// together with the byte after it is one character (gbk::charLength), in the
// pattern and in the text alike. So "（" in a pattern is one character, a
// class "[-－—]" holds three characters, counts such as "{1,2}" count
// characters, and a match never starts or ends inside a double-byte
// character. Group texts are the exact bytes they cover, valid GBK or not.
//
// Cost: every search is bounded. A text that would make a pattern backtrack
// or rescan without end throws velmora::Error after a fixed amount of work
// (a fraction of a second) instead of hanging, and a text of more than 4 MiB
// is refused with the same error before any work. Compiled patterns are cached
// for the life of the process, so building a Regex from the same text again
// is cheap; Regex and RegexSearch objects are used by one thread at a time,
// different objects from any number of threads.
//
// Example: the age in a birth-month cell such as "1970.05（53岁）":
//
//     static const Regex age(gbk::fromUtf8("[\\(|\\（](\\d+)岁[\\）|\\)]"));
//     RegexSearch search(age, text);
//     if (search.next())
//         years = search.group(1);

#include "base/gbk.h"

#include <memory>
#include <string_view>
#include <utility>

namespace velmora {

namespace detail {
struct CompiledPattern;
}

/// A compiled pattern. Throws velmora::Error for a pattern that is not valid.
class Regex {
public:
    /// `pattern` is GBK text (write literals with gbk::fromUtf8).
    explicit Regex(std::string_view pattern);

    /// Number of numbered groups in the pattern.
    int groupCount() const;

    /// `text` with every match replaced by `replacement`, taken literally
    /// (no group references). Matches are found left to right, each search
    /// resuming where the previous match ended.
    GbkString replaceAll(std::string_view text, std::string_view replacement) const;

private:
    friend class RegexSearch;
    std::shared_ptr<const detail::CompiledPattern> compiled_;
};

/// The matches of one pattern in one text, found one after the other.
class RegexSearch {
public:
    /// Copies `text`, so a temporary may be passed.
    RegexSearch(const Regex& regex, std::string_view text);
    ~RegexSearch();
    RegexSearch(RegexSearch&&) noexcept;
    RegexSearch& operator=(RegexSearch&&) noexcept;

    /// Finds the first match, and on each later call the next one, starting
    /// where the previous match ended (after an empty match the next one may
    /// not be empty at the same place, so matches never overlap and the
    /// search always ends). False when there is no further match.
    bool next();

    /// Text of group n of the current match (0: the whole match); empty when
    /// the group took no part in it. Calling it without a current match, or
    /// with n above groupCount(), is a programming error (std::logic_error).
    GbkString group(int n) const;

    /// Byte offsets [begin, end) of the current match in the text; the same
    /// precondition as group().
    std::pair<std::size_t, std::size_t> matchRange() const;

private:
    friend class Regex;
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace velmora
