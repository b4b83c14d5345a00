#pragma once

// The map editor as the program's entry sees it: it lives above the game, so
// the executable installs its implementation here before the entry runs. While
// none is installed, the editor's launcher counts as failed and a start with
// "-editor" ends with "Error Initializing EditorLauncher".
class EditorInterface
{
public:
    virtual ~EditorInterface() = default;

    // The program's single editor document; the program is in editor mode
    // while it exists.
    virtual void CreateDocument() = 0;
    virtual void DeleteDocument() = 0;
    // The editor's singletons, panels and first map behind a loading screen;
    // false when the loading screen's pictures cannot be loaded.
    virtual bool InitLauncher() = 0;
    virtual void DestroyLauncher() = 0;
    // The editor's own loop until the program quits. mapFile is the editor map
    // the command line named, or null.
    virtual void Run(const char* mapFile) = 0;
};

// Null until the executable installs the editor.
extern EditorInterface* gEditorInterface;
