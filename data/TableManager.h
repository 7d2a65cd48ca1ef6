#pragma once
// Owns the packaged data tables: the stage table keyed by level and the character table keyed by
// id, both read once and shared read-only.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/SingletonComponent.h"
#include "data/tbChar.h"
#include "data/tbStage.h"

class TableManager : public SingletonComponent<TableManager> {
public:
    enum class eType_Xml { eStage = 0, eChar = 1 };

    /// Start-up: the stage table, and the character table "tb_char".
    void LoadDataAll();
    /// Reads "Table/<szName>"; a missing resource logs "Load Fail : <name>" and changes nothing.
    bool LoadData(const std::string& szName, eType_Xml type);
    /// `source` names the file in log lines (LoadData passes the resource's path).
    void ParseXml(std::string_view text, eType_Xml type, std::string_view source = {});

    const tbStage* GetTbStage(int nLevel) const;
    std::vector<const tbStage*> GetTbStages() const;
    int GetTbStageRankNo(int nLevel) const;
    std::optional<std::array<int, tbStage::MAX_BLOCK>> GetTbStageBlocks(int nLevel) const;
    int GetTbStageStageNo(int nStageId) const;

    const tbChar* GetTbChar(int nID) const;
    /// All characters by ascending price.
    std::vector<const tbChar*> GetTbChars() const;
    int GetTbCharPrice(int nID) const;
    int GetTbCharAngle(int nID) const;
    float GetTbCharHeight(int nID) const;
    int GetTbCharCount() const { return static_cast<int>(m_mapTbChar.size()); }

private:
    void ParseXmlStage(std::string_view text, std::string_view source);
    void ParseXmlChar(std::string_view text, std::string_view source);

    std::map<int, tbStage> m_mapTbStage;
    std::vector<int> m_stageOrder;  // levels in file order
    std::map<int, tbChar> m_mapTbChar;
};
