#pragma once
// The cloud set-up (dependency check, analytics identity) and the promotion pictures' downloads.
#include "app/SingletonComponent.h"

class FireBaseManager : public SingletonComponent<FireBaseManager> {
public:
    /// Starts the cloud and analytics set-up once sign-in has been tried (or is unavailable).
    void InitSetup(bool bSignedIn);
};
