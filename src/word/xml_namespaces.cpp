/*
 * Brings the prefixes of a parsed part to one spelling in a single walk over its tree.
 * Canonicalizer takes the declarations off the elements into scope_, a stack that grows and
 * shrinks with the open elements, and resolves names against it. The first use of a namespace
 * fixes its prefix in assigned_, which holds for the whole part; once the walk is over, the root
 * gets the declarations from there. The table of known namespaces decides both which prefix is
 * preferred and which prefixes other namespaces may not use.
 */
#include "word/xml_namespaces.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace velmora {

namespace {

// One row for a namespace in both spellings; strictUri is empty where the table gives no Strict
// one.
struct KnownNamespace {
    std::string_view prefix; // "" for the default namespace of a package part
    std::string_view uri;
    std::string_view strictUri;
};

constexpr KnownNamespace kKnownNamespaces[] = {
    {"w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
     "http://purl.oclc.org/ooxml/wordprocessingml/main"},
    {"r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
     "http://purl.oclc.org/ooxml/officeDocument/relationships"},
    {"wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing",
     "http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing"},
    {"a", "http://schemas.openxmlformats.org/drawingml/2006/main",
     "http://purl.oclc.org/ooxml/drawingml/main"},
    {"pic", "http://schemas.openxmlformats.org/drawingml/2006/picture",
     "http://purl.oclc.org/ooxml/drawingml/picture"},
    {"m", "http://schemas.openxmlformats.org/officeDocument/2006/math",
     "http://purl.oclc.org/ooxml/officeDocument/math"},
    {"mc", "http://schemas.openxmlformats.org/markup-compatibility/2006", {}},
    {"wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape", {}},
    {"wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup", {}},
    {"wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas", {}},
    {"wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing", {}},
    {"w14", "http://schemas.microsoft.com/office/word/2010/wordml", {}},
    {"w15", "http://schemas.microsoft.com/office/word/2012/wordml", {}},
    {"a14", "http://schemas.microsoft.com/office/drawing/2010/main", {}},
    {"v", "urn:schemas-microsoft-com:vml", {}},
    {"o", "urn:schemas-microsoft-com:office:office", {}},
    {"w10", "urn:schemas-microsoft-com:office:word", {}},
    {"", "http://schemas.openxmlformats.org/package/2006/relationships", {}},
    {"", "http://schemas.openxmlformats.org/package/2006/content-types", {}},
};

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Finds the row by either spelling. The check for an empty strictUri keeps an empty `uri` from
// matching a row without one.
const KnownNamespace* known(std::string_view uri)
{
    for (const KnownNamespace& ns : kKnownNamespaces)
        if (ns.uri == uri || (!ns.strictUri.empty() && ns.strictUri == uri))
            return &ns;
    return nullptr;
}

// Prefixes that a namespace outside the table may not keep: were "w" left to such a namespace,
// code looking for "w:p" would take its elements for Word's.
bool reserved(std::string_view prefix)
{
    return prefix == "xml" || prefix == "xmlns" ||
           std::any_of(std::begin(kKnownNamespaces), std::end(kKnownNamespaces),
                       [&](const KnownNamespace& ns) { return !ns.prefix.empty() && ns.prefix == prefix; });
}

// "w:p" gives "w" and "p", and "p" gives an empty prefix and "p". Both views point into the name
// passed in, so they must not be used after that name is changed.
std::pair<std::string_view, std::string_view> splitName(std::string_view name)
{
    std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return {{}, name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

// Markup-compatibility attributes whose values list prefixes ("w14 wp14")
// or qualified names ("w:p").
bool listsPrefixes(pugi::xml_node element, std::string_view attribute)
{
    if (!attribute.starts_with("mc:") && attribute != "Requires")
        return false;
    // Compares canonical names, so the element and the attribute must have been renamed before
    // this is asked.
    return attribute == "mc:Ignorable" || attribute == "mc:ProcessContent" ||
           attribute == "mc:MustUnderstand" || attribute == "mc:PreserveElements" ||
           attribute == "mc:PreserveAttributes" ||
           (attribute == "Requires" && std::string_view(element.name()) == "mc:Choice");
}

class Canonicalizer {
public:
    // Each element is renamed on the way down, and its declarations go out of scope on the way up.
    // Only the root and what it holds are visited.
    void run(pugi::xml_document& document)
    {
        pugi::xml_node root = document.document_element();
        if (!root)
            return;
        // Depth-first, in document order, without recursion: a hostile part
        // may nest as deep as it likes.
        std::vector<std::size_t> frames; // scope_.size() at each open element
        pugi::xml_node node = root;
        while (node) {
            if (node.type() == pugi::node_element) {
                // Taken before element() adds the element's own declarations, so that cutting back
                // to this size drops exactly those.
                frames.push_back(scope_.size());
                element(node);
                if (pugi::xml_node child = node.first_child()) {
                    node = child;
                    continue;
                }
            } else if (pugi::xml_node child = node.first_child()) {
                node = child;
                continue;
            }
            // Leave this node and every ancestor that has no sibling left.
            while (node) {
                if (node.type() == pugi::node_element) {
                    // A cut counts as a change of scope, because lastFound_ may point at a binding
                    // that goes. Elements without declarations leave the remembered binding
                    // usable.
                    if (frames.back() != scope_.size()) {
                        scope_.resize(frames.back());
                        ++scopeChanges_;
                    }
                    frames.pop_back();
                }
                if (node == root) {
                    node = pugi::xml_node();
                    break;
                }
                if (pugi::xml_node next = node.next_sibling()) {
                    node = next;
                    break;
                }
                // The parent has no children left to visit, so the loop closes it as well, its
                // frame included.
                node = node.parent();
            }
        }
        // Only now are all the prefixes settled. Declarations put on the root earlier would not
        // cover namespaces met later.
        declare(root);
    }

private:
    // A declaration in force. An empty prefix stands for the default namespace, and an empty uri
    // for one switched off by xmlns="".
    struct Binding {
        std::string prefix;
        std::string uri;
        std::optional<std::string> canonical; // once asked for
    };

    // The declarations come first because they hold for the element's own name and for attributes
    // written before them. With xmlns:x bound to WordprocessingML, "x:p" on the same element
    // becomes "w:p".
    void element(pugi::xml_node node)
    {
        // One pass over the attributes: the declarations are taken into the
        // scope (and go, to be declared again on the root), the others are
        // renamed once the element's own name has been.
        attributes_.clear();
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;) {
            // Fetched first, since the attribute may be removed below and could not lead to the
            // next one then.
            const pugi::xml_attribute next = attribute.next_attribute();
            const std::string_view name = attribute.name();
            if (name == "xmlns" || name.starts_with("xmlns:")) {
                scope_.push_back(
                    {name.size() == 5 ? std::string() : std::string(name.substr(6)), attribute.value(), {}});
                ++scopeChanges_;
                node.remove_attribute(attribute);
            } else {
                attributes_.push_back({attribute, name});
            }
            attribute = next;
        }
        auto [prefix, local] = splitName(node.name());
        if (const std::string* canonical = canonicalPrefix(prefix, true); canonical && *canonical != prefix)
            node.set_name(qualified(*canonical, local).c_str());

        for (auto& [attribute, name] : attributes_) {
            auto [attributePrefix, attributeLocal] = splitName(name);
            if (const std::string* canonical = canonicalPrefix(attributePrefix, false);
                canonical && *canonical != attributePrefix) {
                attribute.set_name(qualified(*canonical, attributeLocal).c_str());
                // The old view pointed into the name just replaced; the check that follows needs
                // the new one.
                name = attribute.name();
            }
            if (listsPrefixes(node, name))
                attribute.set_value(prefixList(attribute.value()).c_str());
        }
    }

    static std::string qualified(const std::string& prefix, std::string_view local)
    {
        return prefix.empty() ? std::string(local) : prefix + ":" + std::string(local);
    }

    // The prefix we give the namespace that `prefix` is bound to here;
    // nothing for a prefix that is not declared, or for an unprefixed
    // attribute (which is in no namespace). A name keeps its spelling where
    // the two are the same, as they are in nearly every part: each binding
    // remembers its answer, which never changes once its namespace has a
    // prefix.
    const std::string* canonicalPrefix(std::string_view prefix, bool isElement)
    {
        static const std::string xml = "xml";
        if (prefix == "xml")
            return &xml;
        // The default namespace applies to elements only, so an unprefixed attribute must not be
        // looked up in it.
        if (prefix.empty() && !isElement)
            return nullptr;
        Binding* bound = binding(prefix);
        if (!bound || bound->uri.empty())
            return nullptr;
        // Asked for on first use, so a namespace that is declared but never used gets no prefix
        // and is not declared again.
        if (!bound->canonical)
            bound->canonical = assign(bound->uri, prefix);
        return &*bound->canonical;
    }

    // The innermost binding of the prefix. The one found last is kept while
    // the scope stays as it was: most names in a row share their prefix.
    Binding* binding(std::string_view prefix)
    {
        // The remembered pointer goes into scope_, whose elements may move when it grows. It is
        // therefore used only while scopeChanges_ is the same, and any new code that changes
        // scope_ must raise that count. A prefix that was not found is remembered too, as a null
        // pointer.
        if (lastFound_.scopeChanges == scopeChanges_ && lastFound_.prefix == prefix)
            return lastFound_.binding;
        auto bound = std::find_if(scope_.rbegin(), scope_.rend(),
                                  [&](const Binding& binding) { return binding.prefix == prefix; });
        lastFound_ = {std::string(prefix), scopeChanges_, bound == scope_.rend() ? nullptr : &*bound};
        return lastFound_.binding;
    }

    // Each namespace gets one prefix for the whole part.
    std::string assign(const std::string& uri, std::string_view written)
    {
        const KnownNamespace* ns = known(uri);
        // Strict and transitional spellings share the transitional URI as key, so a part that
        // mixes them still gets one prefix, and declare() writes the transitional URI.
        const std::string key = ns ? std::string(ns->uri) : uri;
        if (auto it = assigned_.find(key); it != assigned_.end())
            return it->second;
        std::string prefix;
        if (ns)
            prefix = ns->prefix;
        // A known namespace takes its table prefix unless another has it, as can happen with the
        // two rows of empty prefix. An unknown one keeps what was written if free() allows it: "x"
        // stays "x", while "w" or a default namespace becomes "ns1" if that is free.
        if (!ns || taken(prefix))
            prefix = free(written) ? std::string(written) : generated();
        assigned_[key] = prefix;
        return prefix;
    }

    bool taken(std::string_view prefix) const
    {
        return std::any_of(assigned_.begin(), assigned_.end(),
                           [&](const auto& entry) { return entry.second == prefix; });
    }

    bool free(std::string_view prefix) const
    {
        return !reserved(prefix) && !taken(prefix) && !prefix.empty();
    }

    // Counts on until a prefix is free: if the part's own "ns1" is already assigned, the first
    // result is "ns2".
    std::string generated()
    {
        std::string prefix;
        do
            prefix = "ns" + std::to_string(++generatedCount_);
        while (!free(prefix));
        return prefix;
    }

    // Renames the prefix of each token and joins the tokens with single spaces. With "x" bound to
    // WordprocessingML and "w14" to its usual namespace, " x:p  w14" becomes "w:p w14". An
    // undeclared prefix stays as written. Resolving a token also assigns its namespace a prefix,
    // so one named only in such a list is still declared on the root.
    std::string prefixList(std::string_view value)
    {
        std::string out;
        while (!value.empty()) {
            std::size_t start = value.find_first_not_of(" \t\r\n");
            if (start == std::string_view::npos)
                break;
            value.remove_prefix(start);
            std::string_view token = value.substr(0, value.find_first_of(" \t\r\n"));
            value.remove_prefix(token.size());
            auto [prefix, local] = splitName(token);
            // A token without a colon is itself the prefix, which splitName() returns as the local
            // part.
            std::string_view written = prefix.empty() ? local : prefix;
            const std::string* canonical = canonicalPrefix(written, false);
            std::string renamed = canonical ? *canonical : std::string(written);
            if (!prefix.empty())
                renamed += ":" + std::string(local);
            out += (out.empty() ? "" : " ") + renamed;
        }
        return out;
    }

    void declare(pugi::xml_node root)
    {
        for (const auto& [uri, prefix] : assigned_) {
            if (uri == kXmlNamespace || prefix == "xml")
                continue;
            std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
            // Prepending in the map's order puts the declarations before the root's other
            // attributes, in descending order of URI, however the part had ordered them.
            root.prepend_attribute(attribute.c_str()) = uri.c_str();
        }
    }

    // Outer declarations come first, so a search from the back finds the innermost.
    std::vector<Binding> scope_;
    std::size_t scopeChanges_ = 0;
    std::vector<std::pair<pugi::xml_attribute, std::string_view>> attributes_; // of the element at hand
    struct {
        std::string prefix;
        // A count that scope_ does not start with, so the first lookup cannot match the empty
        // prefix by chance.
        std::size_t scopeChanges = std::size_t(-1);
        Binding* binding = nullptr;
    } lastFound_;
    std::map<std::string, std::string> assigned_; // namespace URI -> prefix
    int generatedCount_ = 0;
};

} // namespace

void canonicalizeNamespaces(pugi::xml_document& document)
{
    // A new object for each part, since scopes and assigned prefixes must not carry over to the
    // next.
    Canonicalizer().run(document);
}

bool isKnownNamespacePrefix(std::string_view prefix)
{
    // After canonicalization a listed prefix that is bound to an unknown namespace cannot look
    // known: a "wps" bound to one has been renamed, so it is refused here.
    return !prefix.empty() && reserved(prefix) && prefix != "xml" && prefix != "xmlns";
}

std::string transitionalRelationshipType(std::string_view type)
{
    constexpr std::string_view strict = "http://purl.oclc.org/ooxml/officeDocument/relationships/";
    // Only the leading part is exchanged and the rest is kept: a Strict type ending in "image"
    // becomes the transitional type ending in "image".
    if (type.starts_with(strict))
        return "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
               std::string(type.substr(strict.size()));
    return std::string(type);
}

} // namespace velmora
