#pragma once
// The "MsgBoxPanel" template: the message box, status bar, waiting and loading faces of MsgBox.
#include "engine/core/SceneObject.h"

class MsgBox;

namespace MsgBoxPanel {

/// Builds the faces under the box's object and fills its parts; registers nothing.
void Layout(MsgBox& box);
/// The template's root: the box on an object that survives scene loads, laid out.
engine::SceneObject* Build();

}  // namespace MsgBoxPanel
