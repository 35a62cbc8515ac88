#include "resume/regular_expression.h"

#include "base/error.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace velmora {
namespace {

// Work allowed to one search or one replaceAll, in steps of the engine plus
// characters it scanned forward. A real resume needs a few thousand; a
// megabyte of ordinary text well under a tenth of this.
constexpr unsigned long long kWorkLimit = 100'000'000;
// Backtracking and memory limits of a single match attempt.
constexpr uint32_t kMatchLimit = 10'000'000;
constexpr uint32_t kDepthLimit = 10'000;
constexpr uint32_t kHeapLimitKibibytes = 64 * 1024;

const char* const kTooComplex = "文本过长或过于复杂，正则表达式匹配超出了限制";

// Longest text a search takes: its view costs twelve bytes a character. A
// resume is a few kilobytes.
constexpr std::size_t kMaxTextBytes = 4 << 20;

std::string_view withinLimit(std::string_view text)
{
    if (text.size() > kMaxTextBytes)
        throw Error(kTooComplex);
    return text;
}

// The view the engine works on: one code unit per character, and where each
// character's bytes begin.
struct UnitText {
    std::u32string units;
    std::vector<std::size_t> offsets; // units.size() + 1 entries

    explicit UnitText(std::string_view bytes)
    {
        units.reserve(bytes.size());
        offsets.reserve(bytes.size() + 1);
        for (std::size_t pos = 0; pos < bytes.size();) {
            const std::size_t length = gbk::charLength(bytes, pos);
            char32_t unit = static_cast<unsigned char>(bytes[pos]);
            if (length == 2)
                unit = unit << 8 | static_cast<unsigned char>(bytes[pos + 1]);
            units += unit;
            offsets.push_back(pos);
            pos += length;
        }
        offsets.push_back(bytes.size());
    }
};

// The escapes whose meaning differs from the engine's, written out as
// classes; "\d" too, so that no character table can widen it.
std::u32string translatePattern(std::u32string_view pattern)
{
    static const std::u32string space = U" \\t\\n\\f\\r";
    static const std::u32string digit = U"0-9";
    std::u32string out;
    bool inClass = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        if (c == U'\\' && i + 1 < pattern.size()) {
            const char32_t escaped = pattern[++i];
            switch (escaped) {
            case U's':
                out += inClass ? space : U"[" + space + U"]";
                break;
            case U'd':
                out += inClass ? digit : U"[" + digit + U"]";
                break;
            case U'S':
            case U'D':
                if (inClass)
                    throw Error("正则表达式无效：字符类中不能使用 \\S 或 \\D");
                out += U"[^" + (escaped == U'S' ? space : digit) + U"]";
                break;
            case U'v':
                out += U"\\x0B";
                break;
            default:
                out += c;
                out += escaped;
            }
            continue;
        }
        out += c;
        if (!inClass && c == U'[') {
            inClass = true;
            // A "]" right after "[" or "[^" is a member, not the end.
            if (i + 1 < pattern.size() && pattern[i + 1] == U'^')
                out += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == U']')
                out += pattern[++i];
        } else if (inClass && c == U']') {
            inClass = false;
        }
    }
    return out;
}

std::string engineMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, std::size(buffer));
    std::string message;
    for (int i = 0; i < length; ++i)
        message += static_cast<char>(buffer[i] < 128 ? buffer[i] : '?');
    return message;
}

struct WorkBudget {
    unsigned long long spent = 0;
    std::size_t lastPosition = 0;
};

// Called before every item of the pattern (automatic callouts): counts the
// engine's steps and the characters it moved forward since the last call.
int spendWork(pcre2_callout_block* block, void* data)
{
    auto& budget = *static_cast<WorkBudget*>(data);
    const std::size_t position = block->current_position;
    budget.spent += 1 + (position > budget.lastPosition ? position - budget.lastPosition : 0);
    budget.lastPosition = position;
    return budget.spent > kWorkLimit ? PCRE2_ERROR_CALLOUT : 0;
}

} // namespace

namespace detail {

struct CompiledPattern {
    pcre2_code* code = nullptr;
    int groupCount = 0;

    explicit CompiledPattern(std::string_view pattern)
    {
        const std::u32string units = translatePattern(UnitText(pattern).units);
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(units.data()), units.size(),
                             PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_AUTO_CALLOUT | PCRE2_NEVER_UTF |
                                 PCRE2_NEVER_UCP | PCRE2_NEVER_BACKSLASH_C,
                             &error, &errorOffset, nullptr);
        if (!code)
            throw Error("正则表达式无效：" + engineMessage(error));
        uint32_t captures = 0;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
        groupCount = static_cast<int>(captures);
    }
    ~CompiledPattern() { pcre2_code_free(code); }
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;
};

} // namespace detail

namespace {

// Each distinct pattern is compiled once per process; compiled code is only
// read while matching, so every thread can share it.
std::shared_ptr<const detail::CompiledPattern> compile(std::string_view pattern)
{
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const detail::CompiledPattern>> cache;
    const std::lock_guard lock(mutex);
    auto& entry = cache[std::string(pattern)];
    if (!entry)
        entry = std::make_shared<const detail::CompiledPattern>(pattern);
    return entry;
}

} // namespace

Regex::Regex(std::string_view pattern) : compiled_(compile(pattern)) {}

int Regex::groupCount() const
{
    return compiled_->groupCount;
}

struct RegexSearch::State {
    std::shared_ptr<const detail::CompiledPattern> compiled;
    GbkString bytes;
    UnitText text;
    pcre2_match_data* matchData = nullptr;
    pcre2_match_context* context = nullptr;
    WorkBudget budget;
    bool matched = false;
    bool finished = false;

    State(std::shared_ptr<const detail::CompiledPattern> pattern, std::string_view text_)
        : compiled(std::move(pattern)), bytes(withinLimit(text_)), text(bytes)
    {
        matchData = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
        context = pcre2_match_context_create(nullptr);
        if (!matchData || !context)
            throw std::bad_alloc();
        pcre2_set_match_limit(context, kMatchLimit);
        pcre2_set_depth_limit(context, kDepthLimit);
        pcre2_set_heap_limit(context, kHeapLimitKibibytes);
        pcre2_set_callout(context, spendWork, &budget);
    }
    ~State()
    {
        pcre2_match_context_free(context);
        pcre2_match_data_free(matchData);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    const PCRE2_SIZE* ovector() const { return pcre2_get_ovector_pointer(matchData); }

    // Byte range [begin, end) of group n, or nothing when it took no part.
    std::pair<std::size_t, std::size_t> groupRange(int n) const
    {
        if (!matched)
            throw std::logic_error("RegexSearch::group without a current match");
        if (n < 0 || n > compiled->groupCount)
            throw std::logic_error("RegexSearch::group: no such group");
        const PCRE2_SIZE begin = ovector()[2 * n];
        if (begin == PCRE2_UNSET)
            return {0, 0};
        return {text.offsets[begin], text.offsets[ovector()[2 * n + 1]]};
    }
};

RegexSearch::RegexSearch(const Regex& regex, std::string_view text)
    : state_(std::make_unique<State>(regex.compiled_, text))
{
}

RegexSearch::~RegexSearch() = default;
RegexSearch::RegexSearch(RegexSearch&&) noexcept = default;
RegexSearch& RegexSearch::operator=(RegexSearch&&) noexcept = default;

bool RegexSearch::next()
{
    State& s = *state_;
    if (s.finished)
        return false;
    PCRE2_SIZE start = 0;
    uint32_t options = 0;
    if (s.matched) {
        start = s.ovector()[1];
        // After an empty match the next one must not be empty at the same place.
        if (s.ovector()[0] == start)
            options = PCRE2_NOTEMPTY_ATSTART;
    }
    s.budget.lastPosition = start;
    const int rc = pcre2_match(s.compiled->code, reinterpret_cast<PCRE2_SPTR>(s.text.units.data()),
                               s.text.units.size(), start, options, s.matchData, s.context);
    if (rc == PCRE2_ERROR_NOMATCH) {
        s.matched = false;
        s.finished = true;
        return false;
    }
    if (rc < 0) {
        s.matched = false;
        s.finished = true;
        if (rc == PCRE2_ERROR_CALLOUT || rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
            rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_NOMEMORY)
            throw Error(kTooComplex);
        throw Error("正则表达式匹配失败：" + engineMessage(rc));
    }
    s.matched = true;
    return true;
}

GbkString RegexSearch::group(int n) const
{
    const auto [begin, end] = state_->groupRange(n);
    return state_->bytes.substr(begin, end - begin);
}

std::pair<std::size_t, std::size_t> RegexSearch::matchRange() const
{
    return state_->groupRange(0);
}

GbkString Regex::replaceAll(std::string_view text, std::string_view replacement) const
{
    RegexSearch search(*this, text);
    GbkString result;
    result.reserve(text.size());
    std::size_t copied = 0;
    while (search.next()) {
        const auto [begin, end] = search.state_->groupRange(0);
        result.append(text.substr(copied, begin - copied));
        result.append(replacement);
        copied = end;
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace velmora
