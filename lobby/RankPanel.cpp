#include "lobby/RankPanel.h"

#include "engine/core/SceneObject.h"

void RankPanel::View(int, bool, bool) {}

void RankPanel::SetTitle(const std::string&) {}

void RankPanel::OnClickClose() {
    GetObject()->SetActive(false);
}
