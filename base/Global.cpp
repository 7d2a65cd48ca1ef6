/*
 * Works out the app-wide settings when the object wakes: screen scale, developer view, language
 * and promotion folder. CheckInitSetting later creates the shared templates and loads the tables a
 * single time. Steps that belong to higher layers are reached through the callbacks in setup. Each
 * language change also moves the number format, and the support mail link is assembled from device
 * data at the end.
 */
#include "base/Global.h"

#include "base/Define.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "platform/time/Culture.h"

void Global::Awake() {
    ScaleFactor_Height = static_cast<float>(engine::Screen::Height()) / Define::SCREEN_HEIGHT;
    ScaleFactor_Width = static_cast<float>(engine::Screen::Width()) / Define::SCREEN_WIDTH;
    // The condition groups as (developer build and callback present), so other builds get false
    // without calling it.
    IS_ADMIN_VIEW = Define::READONLY_IS_ADMIN && setup.isAdminLog ? setup.isAdminLog() : false;
    if (setup.initGameSettings) setup.initGameSettings();
    ResolveLanguage();
    PATH_ADS = platform::Device::DataFolder() + "/Ads/";
}

void Global::ResolveLanguage() {
    // Set first, so a device language outside the list leaves English.
    LANG_CODE = LANGUAGE_CODES[0];
    for (const std::string& code : LANGUAGE_CODES) {
        if (code == platform::Device::SystemLanguage()) {
            LANG_CODE = code;
            break;
        }
    }
    FollowLanguageInNumbers();
}

bool Global::CheckInitSetting() {
    // The flag is raised after all the work below, and a repeated call returns false without
    // creating the templates twice.
    if (m_bInitLoad) return false;
    for (const char* name : {"MsgBoxPanel", "BasicManager"}) {
        const engine::Ref<engine::SceneObject> tmpl = engine::Templates::Load(name);
        if (tmpl) engine::Instantiate(tmpl.Get());
    }
    if (setup.loadTables) setup.loadTables();
    m_bInitLoad = true;
    return true;
}

bool Global::UpdateLangCode(int index) {
    if (index < 0 || index >= static_cast<int>(LANGUAGE_CODES.size())) return false;
    // Choosing the current language again reports no change and does not rebuild the texts.
    if (LANG_CODE == LANGUAGE_CODES[index]) return false;
    LANG_CODE = LANGUAGE_CODES[index];
    // Numbers switch before the callback, so texts laid out there already use the new format.
    FollowLanguageInNumbers();
    if (setup.languageChanged) setup.languageChanged();
    return true;
}

void Global::FollowLanguageInNumbers() {
    for (std::size_t i = 0; i < LANGUAGE_CODES.size(); ++i) {
        // The two arrays are matched by index: "German" is entry 3, which gives "de".
        if (LANGUAGE_CODES[i] == LANG_CODE)
            platform::Culture::SetCurrent(platform::Culture::LocaleOfLanguage(LANGUAGE_ISO[i]));
    }
}

std::string Global::EscapeURL(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // An escaped byte takes three characters, so this is the largest size the result can reach.
    out.reserve(text.size() * 3);
    const auto unreserved = [](unsigned char b) {
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
               b == '.' || b == '~';
    };
    for (const char ch : text) {
        // Bytes above 127 may be negative as char, and the shift below would then index outside
        // kHex. "é" in UTF-8 becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(ch);
        if (unreserved(byte)) {
            out += ch;
        } else if (byte == ' ') {
            out += "%20";
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string Global::MailLink() {
    // Gives "%5BCrumbala%5D%20". Subject and body are escaped separately, so an "&" inside a
    // device name cannot start a new field of the link.
    const std::string subject = EscapeURL(std::string("[") + Define::GAME_NAME + "] ");
    const std::string body = "\n\n_ _ _ _ _ _ _ _\nLanguage : " + platform::Device::SystemLanguage() +
                             "\nAPK Ver : " + std::to_string(Define::BUNDLE_VERSION) +
                             "\nDevice Model : " + platform::Device::Model() +
                             "\nDevice OS : " + platform::Device::OperatingSystem() + "\n";
    return "mailto:" + platform::Settings::Get().supportMail + "?subject=" + subject + "&body=" + EscapeURL(body);
}

void Global::Mail() { platform::Device::OpenURL(MailLink()); }
