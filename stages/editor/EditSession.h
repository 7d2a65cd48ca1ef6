#pragma once
// One editing session of a stage: the draft, the editor scene it is shown in, saving the edited
// strips, and trying the stage in the real play scene and coming back. It lives as long as the
// run (beyond every scene load), so the editor scene is rebuilt from it after a try.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "stages/editor/StageDraft.h"

class EditSession {
public:
    inline static const std::string kSceneName = "StageEditor";
    /// Builds the editor scene from the session (EditorLayout::Build).
    using Layout = std::function<void(EditSession&)>;

    /// `saveRoot`: the resource folder saves are written into (its Strips/ folder); `scratch`: a
    /// folder of the session's own for the copy of the resources a try plays with.
    EditSession(std::string saveRoot, std::string scratch, Layout layout);
    ~EditSession();
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    /// Reads the stage, registers the editor scene and enters it (outside a frame). False with
    /// `error` when the stage cannot be edited.
    bool Start(int stage, std::string& error);

    StageDraft& Draft() { return *m_draft; }
    const StageDraft& Draft() const { return *m_draft; }

    /// Writes every changed strip into the save folder; the status line says what happened.
    bool Save();
    const std::string& SaveFolder() const { return m_saveRoot; }
    /// Plays the draft in the play scene from the end of this frame, with a tap at `tapWorld` as
    /// soon as taps count.
    bool BeginTry(engine::Vec2 tapWorld);
    /// Back to the editor scene from the end of this frame.
    void EndTry();
    bool Trying() const { return m_trying; }
    /// A line for the editor's status, kept across the scene loads of a try.
    std::string status;

private:
    void BuildScene();
    bool WriteTryResources(std::string& error) const;
    static void DropStripTemplates(const StageDraft& draft);
    /// How many stages of the table stack the strip.
    static int StagesUsing(const std::string& strip);

        Layout m_layout;
    std::string m_saveRoot;
    std::string m_scratch;
    std::string m_resourceRoot;
    std::optional<StageDraft> m_draft;
    bool m_trying = false;
    std::string m_tryTap;
};
