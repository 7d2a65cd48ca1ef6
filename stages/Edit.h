#pragma once
// `crumbala-stages edit N`: the stage editor. A window where there is a display; headless (for
// tests and scripts) it runs a given number of frames or until its script quits, and can save a
// picture of its last frame.
#include <string>

struct EditOptions {
    /// The stage number, as the stage table has it (levels 1-40, weekly 200-206).
    int stage = 0;
    /// A --script file of timed keys, clicks and taps; empty: none.
    std::string script;
    /// A PNG of the last frame; empty: none.
    std::string screenshot;
    bool headless = false;
    /// Frames to run; 0: until the editor quits (Esc, or the script's quit).
    int frames = 0;
    /// The resource folder; empty: the game's usual search.
    std::string resources;
    /// The data folder (the log, and the save the tries play on); empty: "stage-editor" in the
    /// game's data folder, apart from the player's own save.
    std::string dataDir;
    /// The resource folder saves are written into; empty: the one the stage was read from.
    std::string saveTo;
    /// Window and canvas size in pixels.
    int width = 360;
    int height = 640;
    /// Seed of the tries' random source; the default keeps tries repeatable.
    unsigned seed = 1;
    /// The program's path, for finding the resources beside it.
    std::string executablePath;
};

/// Runs the editor; 0 when it ran (and saved its picture), 2 when it could not start (one line on
/// stderr), 1 when the picture could not be written.
int RunEdit(const EditOptions& options);
