#pragma once
// Sound effect ids; each is also the index of its clip.
enum class eSound {
    UI_CLICK = 0,
    UI_SUCCESS = 1,
    UI_CONTINUE = 2,
    UI_READY = 3,
    UI_START = 4,
    UI_MULTI_RESULT = 5,
    QUEST_SUCCESS = 8,
    QUEST_FAIL = 9,
    ACQUIRE = 10,
    DEAD = 11,
    HIT = 12,
    EXPLODE = 13,
};
