#pragma once

#include "game/core/EditorInterface.h"

// The map editor as the program's entry starts it: the document, the
// launcher, the loop and the teardown.
class EditorShell : public EditorInterface
{
public:
    void CreateDocument() override;
    void DeleteDocument() override;
    bool InitLauncher() override;
    void DestroyLauncher() override;
    void Run(const char* mapFile) override;

    // Installs the shell as the entry's editor; null uninstalls.
    static void Install(EditorShell* shell);
};
