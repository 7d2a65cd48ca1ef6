#include "data/TableManager.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "lobby/MsgBox.h"
#include "platform/Resources.h"

using engine::Log;

namespace {

// Absent or unreadable numbers read as 0; decimals always use '.', whatever the locale.
int IntAttr(const pugi::xml_node& node, const char* name) {
    const char* text = node.attribute(name).value();
    int value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return value;
}

float FloatAttr(const pugi::xml_node& node, const char* name) {
    const char* text = node.attribute(name).value();
    double value = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), value);
    return static_cast<float>(value);
}

// Every element named "Object", at any depth, in document order.
template <class F>
bool ForEachObject(std::string_view text, F&& fn) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        Log::Error("# table is not valid XML : ", parsed.description(), " at offset ", parsed.offset);
        // What the parser read before the fault is still walked.
    }
    struct Walker : pugi::xml_tree_walker {
        F* fn;
        bool stopped = false;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element && std::string_view(node.name()) == "Object") {
                if (!(*fn)(node)) {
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

}  // namespace

void TableManager::LoadDataAll() {
    LoadData("tb_stage", eType_Xml::eStage);
    LoadData("tb_char", eType_Xml::eChar);
}

bool TableManager::LoadData(const std::string& szName, eType_Xml type) {
    const auto text = platform::Resources::LoadText("Table/" + szName);
    if (!text) {
        Log::Error("Load Fail : ", szName);
        return false;
    }
    ParseXml(*text, type);
    return true;
}

void TableManager::ParseXml(std::string_view text, eType_Xml type) {
    if (type == eType_Xml::eStage) {
        ParseXmlStage(text);
    } else {
        ParseXmlChar(text);
    }
}

void TableManager::ParseXmlStage(std::string_view text) {
    ForEachObject(text, [this](const pugi::xml_node& node) {
        tbStage stage;
        stage.nLevel = IntAttr(node, "nLevel");
        stage.nStageId = IntAttr(node, "nStageId");
        for (int k = 0; k < tbStage::MAX_BLOCK; ++k) {
            const std::string name = "szBlock" + std::to_string(k + 1);
            if (!stage.SplitBlock(node.attribute(name.c_str()).value(), k)) {
                const std::string message = "Invalid Stage Block\nLevel(" + std::to_string(stage.nLevel) + "), Block(" +
                                            std::to_string(k + 1) + ")";
                Log::Warning("# ", message);
                MsgBox::instance()->Admin_ShowMsgBox(message, MsgType::MB_OK);
                return false;
            }
        }
        stage.nPosX = IntAttr(node, "nPosX");
        stage.nWidth = IntAttr(node, "nWidth");
        stage.sBall[0] = {IntAttr(node, "nBallId1"), FloatAttr(node, "fBallSize1")};
        stage.sBall[1] = {IntAttr(node, "nBallId2"), FloatAttr(node, "fBallSize2")};
        stage.fBallGap = FloatAttr(node, "fBallGap");
        stage.nBallCnt = stage.sBall[1].nId != 0 ? 2 : 1;
        stage.fWindForce = FloatAttr(node, "fWind");
        stage.nRankNo = IntAttr(node, "nRankNo");
        if (!m_mapTbStage.emplace(stage.nLevel, stage).second) {
            Log::Warning("# duplicate stage level ", stage.nLevel, " : the first row is kept");
            return true;
        }
        m_stageOrder.push_back(stage.nLevel);
        return true;
    });
}

void TableManager::ParseXmlChar(std::string_view text) {
    ForEachObject(text, [this](const pugi::xml_node& node) {
        tbChar ch;
        ch.nId = IntAttr(node, "nID");
        ch.szName = node.attribute("szName").value();
        ch.nForce = IntAttr(node, "nForce");
        ch.nAngle = IntAttr(node, "nAngle");
        ch.fHeight = FloatAttr(node, "fHeight");
        ch.szImage = node.attribute("szImage").value();
        ch.nPrice = IntAttr(node, "nPrice");
        ch.bSell = IntAttr(node, "bSell") != 0;
        if (!m_mapTbChar.emplace(ch.nId, ch).second) {
            Log::Warning("# duplicate character id ", ch.nId, " : the first row is kept");
        }
        return true;
    });
}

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

std::vector<const tbChar*> TableManager::GetTbChars() const {
    std::vector<const tbChar*> chars;
    chars.reserve(m_mapTbChar.size());
    for (const auto& [id, ch] : m_mapTbChar) chars.push_back(&ch);
    std::stable_sort(chars.begin(), chars.end(), [](const tbChar* a, const tbChar* b) { return a->nPrice < b->nPrice; });
    return chars;
}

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
