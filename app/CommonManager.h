#pragma once
// App-wide scene changes and the store link. Remote settings, promotions and the exit window
// join this class as those parts of the app are built.
#include <string>

#include "app/SingletonComponent.h"

enum class GameMode;

class CommonManager : public SingletonComponent<CommonManager> {
public:
    inline static const std::string MARKET_URL_PATH = "market://details?id=";

    /// Loads the scene (at the end of this frame) and remembers the previous and current names.
    void ChangeScene(const std::string& name);
    /// Enters the play scene in a mode: "Quest" for GameMode::Quest, else "Game".
    void ChangeGameScene(GameMode mode);
    bool IS_LOBBY_SCENE() const;
    bool IS_MULTI_SCENE() const;
    std::string GetSceneName() const;
    bool IsPreScneEmpty() const { return strScenePrev.empty(); }
    void Exit();
    void OpenMyMarket();

    std::string strScenePrev;
    std::string strSceneCur;
};
