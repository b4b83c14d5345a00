#pragma once

// The map editor as the program's entry starts it: the document, the
// launcher, the loop and the teardown. A test that drives the editor derives
// from it and installs its own, to wrap the loop in its input.
class EditorShell
{
public:
    virtual ~EditorShell() = default;

    // The program's single editor document; the program is in editor mode
    // while it exists.
    virtual void CreateDocument();
    virtual void DeleteDocument();
    // The editor's singletons, panels and first map behind a loading screen;
    // false when the loading screen's pictures cannot be loaded.
    virtual bool InitLauncher();
    virtual void DestroyLauncher();
    // The editor's own loop until the program quits. mapFile is the editor map
    // the command line named, or null.
    virtual void Run(const char* mapFile);

    // Installs the shell the entry starts the editor with; null goes back to
    // the editor as it is.
    static void Install(EditorShell* shell);
    // The installed shell, or the editor as it is.
    static EditorShell& Get();
};
