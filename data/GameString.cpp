#include "data/GameString.h"

#include "base/Global.h"
#include "data/RowReader.h"
#include "engine/core/Log.h"
#include "platform/Resources.h"

using engine::Log;

namespace {

constexpr const char* kTableName = "tb_gamestring";
constexpr const char* kMessagePrefix = "szMessage_";

// Translators write a line break as the two characters backslash and n.
std::string WithLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bounds test lets a backslash at the very end be copied as it is. The four characters
        // A, backslash, n, B come out as three.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The row's text in the language, else in the first language; none when it has neither.
std::optional<std::string> RowText(const pugi::xml_node& node, const tables::RowReader& read, int id,
                                   const std::string& language) {
    const std::string wanted = kMessagePrefix + language;
    // The attribute tests true when it exists, even if empty, so an empty translation is kept and
    // does not fall back.
    if (const pugi::xml_attribute text = node.attribute(wanted.c_str())) return WithLineBreaks(text.value());
    const std::string& first = Global::LANGUAGE_CODES[0];
    const std::string fallback = kMessagePrefix + first;
    const std::string where = Log::Join("# ", read.Row(), ", nID=\"", id, "\" : no ", wanted);
    const pugi::xml_attribute text = node.attribute(fallback.c_str());
    if (!text) {
        // When the wanted language is itself the first one, both attribute names are equal and
        // only one is logged.
        Log::Warning(where, fallback == wanted ? "" : " nor " + fallback, " : the row has no text");
        return std::nullopt;
    }
    Log::Warning(where, " : the ", first, " text is shown");
    return WithLineBreaks(text.value());
}

}  // namespace

void GameString::Start() {
    if (!bInitialized) LoadGameStringTable();
}

void GameString::LoadGameStringTable() {
    // Waking works the player's language out; a layout may read texts before anything woke it,
    // and waking it there would start the app's set-up in the middle of building a scene.
    if (!Global::existing()) Global::ResolveLanguage();
    const std::string name = std::string("Table/") + kTableName;
    const auto text = platform::Resources::LoadText(name);
    if (!text) {
        Log::Warning("Load Fail : ", name);
        return;
    }
    ParseXml(*text, tables::TableFile(kTableName));
}

void GameString::ParseXml(std::string_view text, std::string_view source) {
    // Set before the rows are read: a table that is malformed or stops at a bad row still counts
    // as loaded and is not parsed again at the next lookup.
    bInitialized = true;
    m_strSource = source.empty() ? "string table text" : std::string(source);
    _mapTbGameString.clear();
    m_reportedMissing.clear();
    m_strLanguage = Global::LANG_CODE;
    tables::ForEachObject(text, m_strSource, [&](const pugi::xml_node& node, int row) {
        tables::RowReader read(node, text, m_strSource, row);
        const int id = read.Int("nID");
        // An id out of range ends the walk, and rows stored before it stay. A row without nID is
        // read as id 0.
        if (!read.Ok()) return false;
        std::optional<std::string> t = RowText(node, read, id, m_strLanguage);
        // emplace leaves an existing entry alone, so the first row wins even when it has no text
        // and the later one does.
        if (!_mapTbGameString.emplace(id, std::move(t)).second) {
            Log::Warning("# ", read.Row(), " : duplicate text id ", id, " : the first row is kept");
        }
        return true;
    });
}

std::vector<int> GameString::Ids() const {
    std::vector<int> ids;
    ids.reserve(_mapTbGameString.size());
    for (const auto& [id, text] : _mapTbGameString) ids.push_back(id);
    return ids;
}

std::string GameString::GetString(int eIndex) {
    if (!bInitialized) LoadGameStringTable();
    const auto it = _mapTbGameString.find(eIndex);
    if (it != _mapTbGameString.end() && it->second) return *it->second;
    // A label left empty is easy to miss on screen; the log says which id to add.
    if (bInitialized && m_reportedMissing.insert(eIndex).second) {
        Log::Warning("# ", m_strSource, " : no text for id ", eIndex, " in ", m_strLanguage);
    }
    return {};
}
