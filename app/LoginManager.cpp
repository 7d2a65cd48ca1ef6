#include "app/LoginManager.h"

#include "app/CommonManager.h"
#include "app/Global.h"

void LoginManager::Awake() {
    SingletonComponent::Awake();
    // A desktop window keeps the size it was opened with: the resolution step changes nothing here.
}

void LoginManager::Start() {
    Global::instance()->CheckInitSetting();
    CommonManager::instance()->ChangeScene("Lobby");
}
