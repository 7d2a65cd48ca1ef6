// The "BasicManager" template: the app-wide managers on one object that survives scene loads,
// with CommonManager's windows under it, each hidden until its moment.
#include "app/CommonManager.h"
#include "app/DontDestroy.h"
#include "app/SoundManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "scenes/Scenes.h"
#include "services/AdMobManager.h"

using namespace engine;

namespace {

Ref<SceneObject> HiddenChild(const std::string& name, SceneObject* parent) {
    SceneObject* object = CreateObject(name, parent->transform());
    object->SetActive(false);
    return Ref<SceneObject>(object);
}

void BuildWindows(CommonManager& common, SceneObject* root) {
    common.objUpdateBtn = HiddenChild("btnUpdate", root);
    common.textureAdTop = HiddenChild("textureAdTop", root);

    common.m_Start.objRoot = HiddenChild("StartAds", root);
    common.m_Start.textureMyAds = HiddenChild("textureMyAds", common.m_Start.objRoot.Get());
    common.m_Start.textureMyAds->SetActive(true);

    common.m_Exit.objRoot = HiddenChild("ExitAds", root);
    // The picture shows once the promoted app's cached file has loaded.
    common.m_Exit.textureMyAds = HiddenChild("textureMyAds", common.m_Exit.objRoot.Get());

    common.m_System.objRoot = HiddenChild("System", root);
}

}  // namespace

SceneObject* BuildBasicManager() {
    SceneObject* root = CreateObject("BasicManager");
    root->AddComponent<DontDestroy>();
    BuildWindows(*root->AddComponent<CommonManager>(), root);
    root->AddComponent<AdMobManager>();
    root->AddComponent<SoundManager>();
    return root;
}
