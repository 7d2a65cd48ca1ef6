#include "app/LoginManager.h"

#include "app/CommonManager.h"
#include "app/Define.h"
#include "app/Global.h"
#include "persistence/PrefsManager.h"

void LoginManager::Awake() {
    SingletonComponent::Awake();
    // A desktop window keeps the size it was opened with: the resolution step changes nothing here.
    if (PrefsManager::INSTALL_APK_VERSION() == 0) PrefsManager::INSTALL_APK_VERSION(Define::BUNDLE_VERSION);
}

void LoginManager::Start() {
    // Must come before the scene change: it instantiates the "BasicManager" template, which brings
    // CommonManager's windows, and loads the tables and texts. On a repeated visit it returns
    // false and does nothing, so the result is not needed.
    Global::instance()->CheckInitSetting();
    CommonManager::instance()->ChangeScene("Lobby");
}
