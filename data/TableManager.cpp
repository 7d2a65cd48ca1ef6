/*
 * Fills the stage and character maps from packaged XML and answers lookups from them. A load runs
 * through LoadData and ParseXml to the reader of the chosen table, which builds one record per row
 * and stores it only after its checks pass. A row callback that returns false ends the walk, while
 * the rows stored before it stay. Neither map is cleared here, so a second load only adds keys not
 * yet held. Lookups load nothing themselves and give their not-found answers until a load has run.
 */
#include "data/TableManager.h"

#include <algorithm>

#include "data/RowReader.h"
#include "engine/core/Log.h"
#include "base/MsgBox.h"
#include "platform/Resources.h"

using engine::Log;
using tables::ForEachObject;
using tables::RowReader;

namespace {

// Balls start side by side on the 5-unit-wide field: a ball scale or gap past its width cannot play
// (the physics refuses a ball shape that large).
constexpr double kMaxBallSize = 5.0;
constexpr double kMaxBallGap = 5.0;

std::string_view SourceOr(std::string_view source, std::string_view fallback) {
    return source.empty() ? fallback : source;
}

}  // namespace

// The results are not looked at: a missing stage table is logged and the character table is still
// read.
void TableManager::LoadDataAll() {
    LoadData("tb_stage", eType_Xml::eStage);
    LoadData("tb_char", eType_Xml::eChar);
}

// True means the resource was found. A row that stops the walk does not turn it into false, since
// ParseXml reports nothing back.
bool TableManager::LoadData(const std::string& szName, eType_Xml type) {
    const auto text = platform::Resources::LoadText("Table/" + szName);
    if (!text) {
        Log::Error("Load Fail : ", szName);
        return false;
    }
    // The temporary string from TableFile lives until this call returns, which covers the
    // string_views taken of it during the walk.
    ParseXml(*text, type, tables::TableFile(szName));
    return true;
}

void TableManager::ParseXml(std::string_view text, eType_Xml type, std::string_view source) {
    if (type == eType_Xml::eStage) {
        ParseXmlStage(text, SourceOr(source, "stage table text"));
    } else {
        ParseXmlChar(text, SourceOr(source, "character table text"));
    }
}

void TableManager::ParseXmlStage(std::string_view text, std::string_view source) {
    ForEachObject(text, source, [&](const pugi::xml_node& node, int row) {
        RowReader read(node, text, source, row);
        tbStage stage;
        stage.nLevel = read.Int("nLevel");
        stage.nStageId = read.Int("nStageId");
        // Checked before the blocks, so the level quoted in the block message below is one that
        // was read properly.
        if (!read.Ok()) return false;
        for (int k = 0; k < tbStage::MAX_BLOCK; ++k) {
            const std::string name = "szBlock" + std::to_string(k + 1);
            // An absent attribute reads as an empty string, which SplitBlock accepts, leaving this
            // strip place at 0.
            const char* value = node.attribute(name.c_str()).value();
            std::string why;
            if (!stage.SplitBlock(value, k, &why, read.Where(name.c_str(), value))) {
                read.Fault(name.c_str(), value, why);
                const std::string message = "Invalid Stage Block\nLevel(" + std::to_string(stage.nLevel) + "), Block(" +
                                            std::to_string(k + 1) + ")";
                Log::Warning("# ", message);
                MsgBox::instance()->Admin_ShowMsgBox(message, MsgType::MB_OK);
                return false;
            }
        }
        stage.nPosX = read.Int("nPosX");
        stage.nWidth = read.Int("nWidth");
        stage.sBall[0] = {read.Int("nBallId1"), read.Decimal("fBallSize1", 0, kMaxBallSize)};
        stage.sBall[1] = {read.Int("nBallId2"), read.Decimal("fBallSize2", 0, kMaxBallSize)};
        stage.fBallGap = read.Decimal("fBallGap", -kMaxBallGap, kMaxBallGap);
        // The count follows the second ball's id alone: nBallId2 absent or 0 gives one ball, any
        // other id gives two.
        stage.nBallCnt = stage.sBall[1].nId != 0 ? 2 : 1;
        stage.fWindForce = read.Decimal("fWind");
        stage.nRankNo = read.Int("nRankNo");
        // Covers the numbers read since the first check; a bad one drops this stage and ends the
        // walk.
        if (!read.Ok()) return false;
        if (!m_mapTbStage.emplace(stage.nLevel, stage).second) {
            Log::Warning("# ", source, ", row ", row, " : duplicate stage level ", stage.nLevel,
                         " : the first row is kept");
            return true;
        }
        // Reached only for a level newly put in the map, so each level stands here once and the
        // at() calls over this list find their key.
        m_stageOrder.push_back(stage.nLevel);
        return true;
    });
}

void TableManager::ParseXmlChar(std::string_view text, std::string_view source) {
    ForEachObject(text, source, [&](const pugi::xml_node& node, int row) {
        RowReader read(node, text, source, row);
        tbChar ch;
        ch.nId = read.Int("nID");
        ch.szName = node.attribute("szName").value();
        ch.nForce = read.Int("nForce");
        ch.nAngle = read.Int("nAngle");
        ch.fHeight = read.Decimal("fHeight");
        ch.szImage = node.attribute("szImage").value();
        ch.nPrice = read.Int("nPrice");
        ch.bSell = read.Int("bSell") != 0;
        if (!read.Ok()) return false;
        if (!m_mapTbChar.emplace(ch.nId, ch).second) {
            Log::Warning("# ", source, ", row ", row, " : duplicate character id ", ch.nId,
                         " : the first row is kept");
        }
        return true;
    });
}

// The pointer aims into the map itself. Map nodes do not move when other rows are added, so it
// outlives later loads.
const tbStage* TableManager::GetTbStage(int nLevel) const {
    const auto it = m_mapTbStage.find(nLevel);
    return it == m_mapTbStage.end() ? nullptr : &it->second;
}

std::vector<const tbStage*> TableManager::GetTbStages() const {
    std::vector<const tbStage*> stages;
    stages.reserve(m_stageOrder.size());
    for (const int level : m_stageOrder) stages.push_back(&m_mapTbStage.at(level));
    return stages;
}

int TableManager::GetTbStageRankNo(int nLevel) const {
    const tbStage* stage = GetTbStage(nLevel);
    return stage ? stage->nRankNo : 0;
}

std::optional<std::array<int, tbStage::MAX_BLOCK>> TableManager::GetTbStageBlocks(int nLevel) const {
    const tbStage* stage = GetTbStage(nLevel);
    if (!stage) return std::nullopt;
    return stage->nBlocks;
}

// Searches in file order, so the first row wins when two levels share a stage id; 0 when none has
// it.
int TableManager::GetTbStageStageNo(int nStageId) const {
    for (const int level : m_stageOrder) {
        if (m_mapTbStage.at(level).nStageId == nStageId) return level;
    }
    return 0;
}

const tbChar* TableManager::GetTbChar(int nID) const {
    const auto it = m_mapTbChar.find(nID);
    return it == m_mapTbChar.end() ? nullptr : &it->second;
}

// The map yields ascending ids and the stable sort keeps that order among equal prices: ids 1, 2,
// 3 priced 500, 0, 500 come out as 2, 1, 3.
std::vector<const tbChar*> TableManager::GetTbChars() const {
    std::vector<const tbChar*> chars;
    chars.reserve(m_mapTbChar.size());
    for (const auto& [id, ch] : m_mapTbChar) chars.push_back(&ch);
    std::stable_sort(chars.begin(), chars.end(), [](const tbChar* a, const tbChar* b) { return a->nPrice < b->nPrice; });
    return chars;
}

// An unknown id gives 999999 rather than 0, which a listed character may really cost.
int TableManager::GetTbCharPrice(int nID) const {
    const tbChar* ch = GetTbChar(nID);
    return ch ? ch->nPrice : 999999;
}

int TableManager::GetTbCharAngle(int nID) const {
    const tbChar* ch = GetTbChar(nID);
    return ch ? ch->nAngle : 35;
}

float TableManager::GetTbCharHeight(int nID) const {
    const tbChar* ch = GetTbChar(nID);
    return ch ? ch->fHeight : 0.0f;
}
