/*
 * Turns the attribute text of a table row into numbers and keeps a verdict on the row. Text that
 * is not wholly a number is only warned about and the part read is used, while a value out of
 * range goes through Fault, which clears what Ok returns. A faulted read still returns 0, so
 * callers can read several attributes and test Ok once before storing the row.
 */
#include "data/RowReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "platform/Resources.h"

using engine::Log;

namespace tables {

std::size_t LineOf(std::string_view text, std::ptrdiff_t offset) {
    const std::size_t end =
        std::min(text.size(), static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    return 1 + static_cast<std::size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

std::string TableFile(const std::string& szName) {
    // The text came from the first extension that exists; the usual one is named.
    return platform::Resources::PathOf("Table/" + szName + ".xml").value_or("Table/" + szName);
}

int RowReader::Int(const char* name) {
    const std::string_view value = m_node.attribute(name).value();
    int number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec == std::errc::result_out_of_range) {
        Fault(name, value, "outside the range of a 32-bit integer");
        return 0;
    }
    // "12abc" is read as 12 and "abc" as 0, both with a warning; an absent or empty attribute
    // stays 0 silently.
    if (!value.empty() && (ec != std::errc() || end != value.data() + value.size())) {
        Log::Warning("# ", Where(name, value), " : not a whole number, read as ", number);
    }
    return number;
}

float RowReader::Decimal(const char* name, double low, double high) {
    const std::string_view value = m_node.attribute(name).value();
    double number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars accepts "inf" and "nan", hence the finite test; NaN would slip through the range
    // test below, where both comparisons are false.
    if (ec == std::errc::result_out_of_range || !std::isfinite(number)) {
        Fault(name, value, "outside the range of a decimal");
        return 0.0f;
    }
    // An absent attribute is tested as 0, so a range that excludes 0 makes the attribute required.
    if (number < low || number > high) {
        Fault(name, value, Log::Join("outside ", low, "..", high));
        return 0.0f;
    }
    if (!value.empty() && (ec != std::errc() || end != value.data() + value.size())) {
        Log::Warning("# ", Where(name, value), " : not a number, read as ", number);
    }
    return static_cast<float>(number);
}

// Nothing sets m_ok back to true, so each row needs a reader of its own.
void RowReader::Fault(const char* name, std::string_view value, std::string_view why) {
    Log::Error("# ", Where(name, value), " : ", why, "; reading stops at this row");
    m_ok = false;
}

std::string RowReader::Row() const {
    return std::string(m_source) + ", row " + std::to_string(m_row) + " (line " +
           std::to_string(LineOf(m_text, m_node.offset_debug())) + ")";
}

std::string RowReader::Where(const char* name, std::string_view value) const {
    return Row() + ", " + name + "=\"" + std::string(value) + "\"";
}

void ReportParseFault(std::string_view text, std::string_view source, const pugi::xml_parse_result& parsed) {
    Log::Error("# table is not valid XML : ", source, " : ", parsed.description(), " at line ",
               LineOf(text, parsed.offset), ", offset ", parsed.offset);
}

}  // namespace tables
