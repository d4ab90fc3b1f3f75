/*
 * Turns YAML text into a tree of ContentNode values that carry their own line and column, so later
 * checks can report a position without the YAML library. Text passes through three steps in order:
 * a scan that limits bracket nesting, the library's parser, then a recursive conversion that
 * limits depth and total size and rejects cycles and repeated keys. Reading from disk only adds a
 * size-limited read in front of the same path. Refusals made here, parser errors included, surface
 * as ContentError with the file name in front.
 */
#include "engine/content/YamlFile.h"

#include <yaml-cpp/yaml.h>

#include <string_view>
#include <utility>
#include <vector>

#include "engine/binding/ContentError.h"
#include "engine/core/BoundedFile.h"

namespace engine {
namespace {

std::string at(const std::string& file, const YAML::Mark& mark) {
    if (mark.line < 0) return file + ": ";
    return file + ":" + std::to_string(mark.line + 1) + ":" + std::to_string(mark.column + 1) + ": ";
}

// Good for one conversion: the node count is never reset, and a throw leaves path_ partly filled.
class Converter {
public:
    Converter(std::string file, std::size_t most_nodes) : file_(std::move(file)), most_nodes_(most_nodes) {}

    ContentNode convert(const YAML::Node& node) {
        const YAML::Mark mark = node.Mark();
        // An alias is converted again wherever it is used, so its contents count each time. With
        // "a: &x [1, 2]" and "b: *x" the count is 9: the map, two keys, and three for each use of
        // the list.
        if (++nodes_ > most_nodes_)
            throw ContentError(at(file_, mark) + "the file expands to more than " + std::to_string(most_nodes_) +
                               " values (aliases included)");
        if (path_.size() >= YamlBounds::depth)
            throw ContentError(at(file_, mark) + "values nest deeper than " + std::to_string(YamlBounds::depth) +
                               " levels");
        // An alias shares the node of its anchor, so identity with an open ancestor means a cycle.
        // In "&a [*a]" the item is the list itself and is refused on first re-entry. Reusing an
        // anchor in sibling places is fine, because finished nodes have left path_.
        for (const YAML::Node& ancestor : path_)
            if (ancestor.is(node)) throw ContentError(at(file_, mark) + "an alias that contains itself");
        ContentNode out;
        // Stored from one, with 0 for an unknown position, which place() relies on.
        out.line = mark.line < 0 ? 0 : mark.line + 1;
        out.column = mark.column < 0 ? 0 : mark.column + 1;
        path_.push_back(node);
        switch (node.Type()) {
            case YAML::NodeType::Undefined:
            case YAML::NodeType::Null:
                out.kind = ContentNode::Kind::null;
                break;
            case YAML::NodeType::Scalar:
                out.kind = ContentNode::Kind::scalar;
                out.text = node.Scalar();
                break;
            case YAML::NodeType::Sequence:
                out.kind = ContentNode::Kind::list;
                out.items.reserve(node.size());
                for (const YAML::Node& item : node) out.items.push_back(convert(item));
                break;
            case YAML::NodeType::Map:
                out.kind = ContentNode::Kind::map;
                for (const auto& entry : node) {
                    // Keys go through convert too, so they count towards the node limit. keys and
                    // items grow in step: the key at an index belongs to the item at that index.
                    ContentNode key = convert(entry.first);
                    if (!key.is_scalar()) throw ContentError(at(file_, entry.first.Mark()) + "expected a plain key");
                    // Compares text alone, so 1 and "1" are the same key.
                    for (const ContentNode& earlier : out.keys)
                        if (earlier.text == key.text)
                            throw ContentError(place(file_, key) + "the key '" + key.text +
                                               "' is given twice (first at line " + std::to_string(earlier.line) + ")");
                    out.keys.push_back(std::move(key));
                    out.items.push_back(convert(entry.second));
                }
                break;
        }
        path_.pop_back();
        return out;
    }

private:
    std::string file_;
    std::vector<YAML::Node> path_;
    std::size_t most_nodes_;
    std::size_t nodes_ = 0;
};

// The parser itself recurses into flow collections, so a file of nested
// brackets could exhaust the stack before any bound of ours is checked.
// Counting brackets outside quotes and comments is enough to refuse one.
void refuse_deep_flow(const std::string& text, const std::string& file) {
    std::size_t depth = 0;
    int line = 1;
    char quote = 0;
    bool comment = false;
    for (const char c : text) {
        // Handled ahead of the quote check so that lines inside a multi-line quote are still
        // counted.
        if (c == '\n') {
            ++line;
            comment = false;
            continue;
        }
        if (comment) continue;
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '#') {
            comment = true;
        } else if (c == '[' || c == '{') {
            if (++depth > YamlBounds::depth)
                throw ContentError(file + ":" + std::to_string(line) + ": values nest deeper than " +
                                   std::to_string(YamlBounds::depth) + " levels");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

// The parser's own words, said the way every other content error says them.
std::string syntax_error(const std::string& message) {
    static constexpr std::pair<std::string_view, std::string_view> expected[] = {
        {"end of sequence flow not found", "']' to close the list"},
        {"end of map flow not found", "'}' to close the map"},
        {"end of sequence not found", "the list to go on with '- ' at its indentation"},
        {"end of map not found", "the map to go on with 'key: value' at its indentation"},
        {"illegal map value", "a key before ':'"},
        {"unknown anchor", "an alias of an anchor defined above it"},
        {"end of string not found", "a closing quote"},
    };
    // Matches on the start of the message, and the parser's wording stays in brackets: "illegal
    // map value" becomes "expected a key before ':' (YAML: illegal map value)".
    for (const auto& [said, meant] : expected)
        if (message.starts_with(said)) return "expected " + std::string(meant) + " (YAML: " + message + ")";
    return "expected valid YAML (" + message + ")";
}

}  // namespace

// Unlike at(), adds nothing, since a ContentNode already counts from one.
std::string place(const std::string& file, const ContentNode& node) {
    if (node.line <= 0) return file + ": ";
    return file + ":" + std::to_string(node.line) + ":" + std::to_string(node.column) + ": ";
}

ContentNode read_yaml_file(const std::filesystem::path& file) {
    std::string why;
    const std::optional<std::string> text = read_bounded_file(file, {YamlBounds::file_bytes}, why);
    if (!text) throw ContentError(file.string() + ": cannot be read: " + why);
    return read_yaml_text(*text, file.string());
}

ContentNode read_yaml_text(const std::string& text, const std::string& file) {
    refuse_deep_flow(text, file);
    YAML::Node root;
    try {
        root = YAML::Load(text);
    } catch (const YAML::Exception& failure) {
        // Uses msg, not what(), which would repeat the position that at() has just written.
        throw ContentError(at(file, failure.mark) + syntax_error(failure.msg));
    }
    // The node limit grows with the text, so ordinary large files fit while a short one whose
    // aliases multiply is stopped.
    return Converter(file, text.size() + YamlBounds::extra_nodes).convert(root);
}

}  // namespace engine
