#pragma once
// What every packaged XML table reader shares: the walk over its "Object" rows and the reading of
// one row's attributes, with every complaint naming file, row (and line) and attribute.
#include <cstddef>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace tables {

/// Line (from 1) of a byte offset, for log lines a designer or translator can follow.
std::size_t LineOf(std::string_view text, std::ptrdiff_t offset);

/// The file a table resource "Table/<name>" was read from, as log lines name it.
std::string TableFile(const std::string& szName);

/// Reads the attributes of one row. Absent numbers read as 0; decimals always use '.', whatever the
/// locale. A number its field cannot hold spoils the row.
class RowReader {
public:
    RowReader(const pugi::xml_node& node, std::string_view text, std::string_view source, int row)
        : m_node(node), m_text(text), m_source(source), m_row(row) {}

    int Int(const char* name);
    /// A decimal within [low, high]; by default any finite single-precision value.
    float Decimal(const char* name, double low = -std::numeric_limits<float>::max(),
                  double high = std::numeric_limits<float>::max());

    /// A value this row cannot keep: reading the file stops here.
    void Fault(const char* name, std::string_view value, std::string_view why);
    bool Ok() const { return m_ok; }

    /// "<file>, row <n> (line <l>)".
    std::string Row() const;
    /// "<file>, row <n> (line <l>), <name>="<value>"".
    std::string Where(const char* name, std::string_view value) const;

private:
    const pugi::xml_node& m_node;
    std::string_view m_text;
    std::string_view m_source;
    int m_row;
    bool m_ok = true;
};

/// Logs why the text is not a whole XML document; what was parsed before the fault is still walked.
void ReportParseFault(std::string_view text, std::string_view source, const pugi::xml_parse_result& parsed);

/// Every element named "Object", at any depth, in document order, with its row number (from 1).
/// fn returns false to stop the walk; the answer is false when it did.
template <class F>
bool ForEachObject(std::string_view text, std::string_view source, F&& fn) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) ReportParseFault(text, source, parsed);
    struct Walker : pugi::xml_tree_walker {
        F* fn = nullptr;
        int row = 0;
        bool stopped = false;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element && std::string_view(node.name()) == "Object") {
                if (!(*fn)(node, ++row)) {
                    stopped = true;
                    return false;
                }
            }
            return true;
        }
    } walker;
    walker.fn = &fn;
    doc.traverse(walker);
    return !walker.stopped;
}

}  // namespace tables
