/*
 * Works out which text styles hide and writes that as w:vanish onto the body's own runs and
 * paragraph marks. Control starts in markStyleHiddenText, which indexes the style sheet once in a
 * HiddenStyles and returns early if nothing there mentions hiding. Otherwise a tree walker asks
 * that index about the paragraphs and runs it meets and adds the missing marks. The index keeps
 * node handles into the styles document, so that document must stay alive and unchanged during the
 * walk.
 */
#include "word/hidden_styles.h"

#include "word/wordml_walk.h"

#include <map>
#include <optional>
#include <string>

namespace velmora {

namespace {

using wordml::isNamed;

// Longest basedOn chain followed; a loop of styles ends there too.
constexpr int kMaxStyleChain = 32;

class HiddenStyles {
public:
    explicit HiddenStyles(const pugi::xml_document& styles)
    {
        // A missing element gives a null pugixml node whose children are null too, so without
        // w:styles the map stays empty and defaultHidden_ false.
        pugi::xml_node root = styles.child("w:styles");
        defaultHidden_ =
            vanishOf(root.child("w:docDefaults").child("w:rPrDefault").child("w:rPr")).value_or(false);
        for (pugi::xml_node style : root.children("w:style"))
            styles_[style.attribute("w:styleId").value()] = style;
    }

    bool any() const
    {
        if (defaultHidden_)
            return true;
        // A style that turns w:vanish off counts too: the test is whether the optional holds a
        // value.
        for (const auto& [id, style] : styles_)
            if (vanishOf(style.child("w:rPr")))
                return true;
        return false;
    }

    // Whether the style hides its text; nothing when neither it nor a style
    // it is based on says.
    std::optional<bool> hides(std::string_view id) const
    {
        // An explicit off ends the search just as an on does: with A based on B, off in A wins
        // over on in B. An unknown id, or a missing w:basedOn read as an empty id, ends it without
        // an answer.
        for (int step = 0; step < kMaxStyleChain && !id.empty(); ++step) {
            auto it = styles_.find(std::string(id));
            if (it == styles_.end())
                break;
            if (std::optional<bool> vanish = vanishOf(it->second.child("w:rPr")))
                return vanish;
            id = it->second.child("w:basedOn").attribute("w:val").value();
        }
        return std::nullopt;
    }

    // A paragraph's style hides its runs and its mark.
    bool paragraphHides(pugi::xml_node paragraph) const
    {
        std::string_view style = paragraph.child("w:pPr").child("w:pStyle").attribute("w:val").value();
        return hides(style).value_or(defaultHidden_);
    }

    bool defaultHidden() const { return defaultHidden_; }

    static std::optional<bool> vanishOf(pugi::xml_node properties)
    {
        pugi::xml_node vanish = properties.child("w:vanish");
        return vanish ? std::optional(wordml::isOn(vanish)) : std::nullopt;
    }

private:
    std::map<std::string, pugi::xml_node> styles_;
    bool defaultHidden_ = false;
};

pugi::xml_node childOrAdded(pugi::xml_node parent, const char* name)
{
    pugi::xml_node child = parent.child(name);
    // A new element goes in front of existing content, as w:pPr must come first in a paragraph and
    // w:rPr in a run.
    return child ? child : parent.prepend_child(name);
}

// Both callers first check that the properties have no w:vanish of their own, so no second one is
// added.
void markHidden(pugi::xml_node properties)
{
    properties.prepend_child("w:vanish");
}

pugi::xml_node paragraphOf(pugi::xml_node node)
{
    for (int depth = 0; node && depth <= kMaxXmlDepth; ++depth, node = node.parent())
        if (isNamed(node, "w:p"))
            return node;
    return {};
}

} // namespace

void markStyleHiddenText(pugi::xml_node body, const pugi::xml_document& styles)
{
    const HiddenStyles hidden(styles);
    if (!hidden.any())
        return;
    // A character style hides its run; the run's or the mark's own setting
    // comes first.
    struct Marker : pugi::xml_tree_walker {
        explicit Marker(const HiddenStyles& styles) : hidden(styles) {}
        const HiddenStyles& hidden;

        bool for_each(pugi::xml_node& node) override
        {
            if (isNamed(node, "w:p")) {
                pugi::xml_node mark = node.child("w:pPr").child("w:rPr");
                if (!HiddenStyles::vanishOf(mark) && hidden.paragraphHides(node))
                    markHidden(childOrAdded(childOrAdded(node, "w:pPr"), "w:rPr"));
            } else if (isNamed(node, "w:r")) {
                pugi::xml_node properties = node.child("w:rPr");
                if (HiddenStyles::vanishOf(properties))
                    return true;
                std::string_view style = properties.child("w:rStyle").attribute("w:val").value();
                pugi::xml_node paragraph = paragraphOf(node);
                // The character style is asked first, so one with w:vanish off keeps its run
                // visible in a paragraph whose style hides. The paragraph's answer comes from its
                // style, not from a w:vanish on its mark.
                if (hidden.hides(style).value_or(paragraph ? hidden.paragraphHides(paragraph)
                                                           : hidden.defaultHidden()))
                    markHidden(childOrAdded(node, "w:rPr"));
            }
            return true;
        }
    } marker(hidden);
    body.traverse(marker);
}

} // namespace velmora
