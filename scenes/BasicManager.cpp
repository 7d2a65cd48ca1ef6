// The "BasicManager" template: the app-wide managers on one object that survives scene loads,
// with CommonManager's windows under it, each hidden until its moment.
#include "services/CommonManager.h"
#include "base/DontDestroy.h"
#include "services/SoundManager.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "scenes/Scenes.h"
#include "scenes/ui/CommonWindows.h"
#include "services/AdMobManager.h"
#include "services/FireBaseManager.h"
#include "services/GoogleServiceManager.h"

using namespace engine;

SceneObject* BuildBasicManager() {
    SceneObject* root = CreateObject("BasicManager");
    root->AddComponent<DontDestroy>();
    CommonManager& common = *root->AddComponent<CommonManager>();
    BuildRemotePanels(common, root);
    BuildStartWindow(common, root);
    BuildExitWindow(common, root);
    BuildFpsOverlay(common, root);
    root->AddComponent<AdMobManager>();
    root->AddComponent<FireBaseManager>();
    root->AddComponent<SoundManager>();
    root->AddComponent<GoogleServiceManager>();
    return root;
}
