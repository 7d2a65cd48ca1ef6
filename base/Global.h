#pragma once
// Run-time settings worked out once at start-up (scale factors, language, developer view, the
// promotion image folder), the one-time set-up, and the support mail.
#include <array>
#include <functional>
#include <string>

#include "base/SingletonComponent.h"

class Global : public SingletonComponent<Global> {
public:
    static inline float ScaleFactor_Height = 0;
    static inline float ScaleFactor_Width = 0;
    static inline bool IS_ADMIN_VIEW = false;
    bool m_bInitLoad = false;
    std::string PATH_ADS;
    static inline const std::array<std::string, 5> LANGUAGE_CODES{"English", "Korean", "Japanese", "German",
                                                                   "French"};
    /// The two-letter codes of LANGUAGE_CODES, in the same order (--lang).
    static inline const std::array<std::string, 5> LANGUAGE_ISO{"en", "ko", "ja", "de", "fr"};
    static inline std::string LANG_CODE = "English";

    /// Once per run: the "MsgBoxPanel" and "BasicManager" templates, then the data tables and texts.
    bool CheckInitSetting();
    static bool IsKoreanLang() { return LANG_CODE == "Korean"; }
    /// LANG_CODE from the device's language (the first of LANGUAGE_CODES when it is none of
    /// them), numbers following it; waking does it too, and a text read before waking needs it.
    static void ResolveLanguage();
    /// Changes the language: numbers follow it at once, and `setup.languageChanged` lays the
    /// texts out again. False when the index is out of range or already the language.
    static bool UpdateLangCode(int index);
    static void Mail();
    /// Form encoding of the UTF-8 text, then every "+" as "%20".
    static std::string EscapeURL(const std::string& text);
    /// The mail link Mail() opens.
    static std::string MailLink();

    /// What waking and the one-time set-up need from the layers above (the stored developer-log
    /// switch, the play settings, the tables and texts). The start-up fills it before the first
    /// Global wakes; a step left empty is skipped.
    struct Setup {
        std::function<bool()> isAdminLog;
        std::function<void()> initGameSettings;
        std::function<void()> loadTables;
        /// After UpdateLangCode changed the language: the texts read again and shown anew.
        std::function<void()> languageChanged;
    };
    static inline Setup setup;

private:
    void Awake() override;
    /// Figures are written the way the interface language writes them.
    static void FollowLanguageInNumbers();
};
