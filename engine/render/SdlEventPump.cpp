/*
 * Translates SDL events into pointer and key actions queued on Input, a quit request to the
 * engine, and two optional callbacks to the window. PumpAll drains SDL's queue and gives each
 * event to Handle, which does all the sorting. SetTarget has to come before touches are useful,
 * since the target size starts at zero and finger positions are multiplied by it. Between events
 * only the scale, the size and the finger being followed are remembered.
 */
#include "engine/render/SdlEventPump.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

namespace engine {

// Mouse and touch need different factors to meet in the same pixels. On a window 400 points and
// 800 pixels wide, a mouse x of 100 times 2 and a finger x of 0.25 times 800 both give 200.
void SdlEventPump::SetTarget(Vec2 pixelsPerPoint, int widthPixels, int heightPixels) {
    m_scale = pixelsPerPoint;
    m_width = static_cast<float>(widthPixels);
    m_height = static_cast<float>(heightPixels);
}

void SdlEventPump::PumpAll() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

void SdlEventPump::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // Only a request: the remaining events are still handled.
            Engine::Current().RequestQuit();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as made-up mouse events; the finger events below carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 at{event.button.x * m_scale.x, event.button.y * m_scale.y};
            Input::QueuePointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                                at);
            break;
        }
        case SDL_MOUSEMOTION:
            // Motion made up from a touch is dropped as well, or each finger move would be queued
            // twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::QueuePointer(PointerAction::Move,
                                {event.motion.x * m_scale.x, event.motion.y * m_scale.y});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& finger = event.tfinger;
            const Vec2 at{finger.x * m_width, finger.y * m_height};
            if (event.type == SDL_FINGERDOWN) {
                // A second finger is ignored for its whole touch, since its later events fail the
                // id test below. If the first one lifts, the second still does not take over; a
                // new touch has to begin.
                if (m_fingerDown) break;  // only the first finger points
                m_fingerDown = true;
                m_finger = finger.fingerId;
                Input::QueuePointer(PointerAction::Down, at, true);
            } else if (m_fingerDown && finger.fingerId == m_finger) {
                const bool up = event.type == SDL_FINGERUP;
                // Frees the pointer for the next finger that goes down.
                if (up) m_fingerDown = false;
                Input::QueuePointer(up ? PointerAction::Up : PointerAction::Move, at, true);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives one Down and one Up, and holding F11 switches the window once.
            if (event.key.repeat != 0) break;
            // F11 is not used up by the toggle; it is queued as a key too.
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && m_toggleFullScreen) m_toggleFullScreen();
            const std::string name = KeyName(event.key.keysym.sym);
            if (name.empty()) break;
            Input::QueueKey(event.type == SDL_KEYDOWN ? KeyAction::Down : KeyAction::Up, name);
            break;
        }
        case SDL_WINDOWEVENT:
            if (m_pictureLost && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                  event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                  event.window.event == SDL_WINDOWEVENT_RESTORED)) {
                m_pictureLost();
            }
            break;
        default:
            break;
    }
}

std::string SdlEventPump::KeyName(std::int32_t sdlKeycode) {
    // SDL's codes for these keys are their ASCII characters, so the code itself is the name.
    if ((sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) || (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9)) {
        return std::string(1, static_cast<char>(sdlKeycode));
    }
    switch (sdlKeycode) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return "escape";
        case SDLK_LCTRL:
            return "lctrl";
        case SDLK_RCTRL:
            return "rctrl";
        case SDLK_LSHIFT:
            return "lshift";
        case SDLK_RSHIFT:
            return "rshift";
        case SDLK_LALT:
            return "lalt";
        case SDLK_RALT:
            return "ralt";
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        // Both Enter keys share one name, so Input cannot tell them apart.
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_TAB:
            return "tab";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        default:
            break;
    }
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
        // Appended, not "f" + text: GCC 12 at -O3 misreads the inlined prepend as an overlapping copy.
        std::string name = "f";
        // The function key codes follow one another: F3 is 2 past F1, which gives "f3".
        name += std::to_string(sdlKeycode - SDLK_F1 + 1);
        return name;
    }
    // Anything else by SDL's own name, lower case without spaces ("Page Up" -> "pageup").
    std::string name;
    // SDL returns an empty string for a key it has no name for, so the loop does not run and
    // Handle drops the key. The cast to unsigned char is needed because tolower is undefined for
    // negative values, which bytes of non-ASCII names can be.
    for (const char* c = SDL_GetKeyName(sdlKeycode); *c; ++c) {
        if (*c != ' ') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return name;
}

}  // namespace engine
