/*
 * Replaces the keyword of RTF field instructions that begin with one of four file-reading words by
 * QUOTE, copying the text around it through unchanged.
 */
#include "word/rtf_fields.h"

#include "word/ascii_text.h"

#include <cctype>

namespace velmora {

std::string rtfWithoutIncludedFiles(std::string_view rtf)
{
    static constexpr std::string_view kReaders[] = {"includepicture", "includetext", "import", "link"};
    // Matches are found in this copy but cut from rtf, so both must have the same byte offsets.
    const std::string lower = ascii::lowered(rtf);
    std::string out;
    std::size_t copied = 0;
    // A field's instruction follows \fldinst, after spaces and braces.
    for (std::size_t at = lower.find("\\fldinst"); at != std::string::npos;
         at = lower.find("\\fldinst", at + 1)) {
        std::size_t word = at + 8;
        while (word < lower.size() && (std::isspace(static_cast<unsigned char>(lower[word])) ||
                                       lower[word] == '{' || lower[word] == '}'))
            ++word;
        for (std::string_view reader : kReaders) {
            const std::size_t end = word + reader.size();
            // A letter right after the keyword means another word, so "linked" is kept.
            if (lower.compare(word, reader.size(), reader) == 0 &&
                (end >= lower.size() || !std::isalpha(static_cast<unsigned char>(lower[end])))) {
                out.append(rtf.substr(copied, word - copied)).append("QUOTE");
                // For "\fldinst LINK x", word is 9 and end is 13, giving "\fldinst QUOTE x".
                copied = end;
                break;
            }
        }
    }
    out.append(rtf.substr(copied));
    return out;
}

} // namespace velmora
