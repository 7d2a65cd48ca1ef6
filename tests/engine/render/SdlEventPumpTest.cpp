/*
 * Feeds hand-built SDL events to the pump and checks what the engine reports for them, with no
 * window and no use of SDL's own queue. Pointer and key events go in through Handle and are read
 * from Input after the next RunFrame, so a press and its release are fed in separate frames to be
 * seen as two changes. Quit requests and the full-screen toggle act inside Handle, with no frame
 * in between.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/SdlEventPump.h"

namespace engine {
namespace {

TEST(SdlEventPumpTest, KeysHaveLowerCaseNames) {
    struct Row {
        SDL_Keycode key;
        const char* name;
    };
    // Android's back button arrives as SDLK_AC_BACK and shares Escape's name, so code that asks
    // for "escape" answers to both.
    const Row rows[] = {{SDLK_ESCAPE, "escape"}, {SDLK_AC_BACK, "escape"},
                        {SDLK_LCTRL, "lctrl"},   {SDLK_SPACE, "space"},
                        {SDLK_RETURN, "return"}, {SDLK_a, "a"},
                        {SDLK_z, "z"},           {SDLK_7, "7"},
                        {SDLK_F1, "f1"},         {SDLK_F12, "f12"},
                        {SDLK_LEFT, "left"},     {SDLK_PAGEUP, "pageup"}};
    for (const Row& row : rows) EXPECT_EQ(SdlEventPump::KeyName(row.key), row.name);
}

class SdlEventPumpInputTest : public ::testing::Test {
protected:
    // Mouse positions are scaled by 2 on each axis, while finger positions run from 0 to 1 and are
    // multiplied by the 720 x 1280 target.
    SdlEventPumpInputTest() { pump.SetTarget({2, 2}, 720, 1280); }

    // SDL_TOUCH_MOUSEID passed as which marks a mouse event that SDL made from a touch; the
    // default 0 is an ordinary mouse.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }

    Engine engine{EngineConfig{.fixedFrameLength = 1.0 / 60}};
    SdlEventPump pump;
};

TEST_F(SdlEventPumpInputTest, MouseIsThePrimaryPointerInTargetPixels) {
    pump.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 90, 160));
    engine.RunFrame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{180, 320}));  // window points doubled
    EXPECT_FALSE(Input::State().touch);

    // Neither release may end the press: the first is of another button, and the second would make
    // one touch count as two pointers.
    SDL_Event right = Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    right.button.button = SDL_BUTTON_RIGHT;
    pump.Handle(right);
    pump.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 100, SDL_TOUCH_MOUSEID));  // a touch's echo
    engine.RunFrame();
    EXPECT_TRUE(Input::GetPointer());

    pump.Handle(Mouse(SDL_MOUSEBUTTONUP, 95, 165));
    engine.RunFrame();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{190, 330}));
}

TEST_F(SdlEventPumpInputTest, FirstFingerIsThePrimaryPointer) {
    // 0.25 x 720 = 180 and 0.5 x 1280 = 640; had finger 8 been taken, the pointer would be at
    // (648, 1152).
    pump.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    pump.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger is ignored
    engine.RunFrame();
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::State().touch);
    EXPECT_EQ(Input::PointerPosition(), (Vec2{180, 640}));

    // Lifting the ignored finger must not release the pointer, which belongs to finger 7 until
    // that one lifts.
    pump.Handle(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    engine.RunFrame();
    EXPECT_TRUE(Input::GetPointer());
    pump.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    pump.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    engine.RunFrame();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{360, 640}));
    // Another finger may point now.
    pump.Handle(Finger(SDL_FINGERDOWN, 9, 0, 0));
    engine.RunFrame();
    EXPECT_TRUE(Input::GetPointerDown());
}

TEST_F(SdlEventPumpInputTest, KeysWithoutRepeatsAndQuit) {
    pump.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    pump.Handle(Key(SDL_KEYDOWN, SDLK_LCTRL));
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKeyDown("lctrl"));

    // GetKeyDown marks only the frame of the press, while GetKey lasts as long as the key is held,
    // so the repeat must leave the first false and the second true.
    pump.Handle(Key(SDL_KEYUP, SDLK_ESCAPE));
    pump.Handle(Key(SDL_KEYDOWN, SDLK_LCTRL, 1));  // held down: not pressed again
    engine.RunFrame();
    EXPECT_TRUE(Input::GetKeyUp("escape"));
    EXPECT_FALSE(Input::GetKeyDown("lctrl"));
    EXPECT_TRUE(Input::GetKey("lctrl"));

    EXPECT_FALSE(engine.QuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    pump.Handle(quit);
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(SdlEventPumpInputTest, F11SwitchesFullScreenOnceAPress) {
    int toggles = 0;
    pump.SetFullScreenToggle([&] { ++toggles; });
    pump.Handle(Key(SDL_KEYDOWN, SDLK_F11));
    pump.Handle(Key(SDL_KEYDOWN, SDLK_F11, 1));  // held: no second switch
    pump.Handle(Key(SDL_KEYUP, SDLK_F11));
    EXPECT_EQ(toggles, 1);
    pump.Handle(Key(SDL_KEYDOWN, SDLK_F11));
    EXPECT_EQ(toggles, 2);
}

}  // namespace
}  // namespace engine
