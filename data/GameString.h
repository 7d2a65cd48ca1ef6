#pragma once
// The localized texts: the packaged table "Table/tb_gamestring", read once per run in the language
// current at that moment (English where a row lacks it), answering lookups by id.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/SingletonComponent.h"
#include "base/eString.h"

class GameString : public SingletonComponent<GameString> {
public:
    /// The text of an id; empty when the table has no text for it (logged once per id), so a
    /// label shows nothing. Loads the table first when it has not been found yet.
    std::string GetString(int eIndex);
    std::string GetString(eString id) { return GetString(static_cast<int>(id)); }

    /// Reads "Table/tb_gamestring"; a missing resource logs "Load Fail : Table/tb_gamestring" and
    /// the next lookup tries again. A new load replaces the texts of an earlier one.
    void LoadGameStringTable();
    /// The texts of a table in the current language, held as the loaded table; `source` names the
    /// file in log lines.
    void ParseXml(std::string_view text, std::string_view source = {});

    bool IsInitialized() const { return bInitialized; }
    /// The ids of the rows held, ascending.
    std::vector<int> Ids() const;

private:
    void Start() override;

    std::map<int, std::optional<std::string>> _mapTbGameString;  // no text: a row without one
    bool bInitialized = false;
    std::string m_strSource;          // the file the texts came from, for log lines
    std::string m_strLanguage;        // the language of the texts held
    std::set<int> m_reportedMissing;  // ids already logged as having no text
};
