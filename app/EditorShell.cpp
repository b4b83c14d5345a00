/*
 * Forwards the editor's start, loop and teardown to the global document and launcher, through
 * virtual methods an installed shell can override.
 */
#include "app/EditorShell.h"

#include "editor/EditorDocument.h"
#include "editor/EditorLauncher.h"

namespace
{
EditorShell* sInstalled = nullptr;
}

void EditorShell::CreateDocument()
{
    delete gEditorDocument;
    new EditorDocument();
}

void EditorShell::DeleteDocument()
{
    delete gEditorDocument;
}

bool EditorShell::InitLauncher()
{
    return gEditorLauncher.Init();
}

void EditorShell::DestroyLauncher()
{
    gEditorLauncher.Destroy();
}

void EditorShell::Run(const char* mapFile)
{
    if (gEditorDocument)
        gEditorDocument->Run(mapFile);
}

void EditorShell::Install(EditorShell* shell)
{
    // Only the pointer is kept and nothing here deletes it, so the shell must outlive its use
    // through Get().
    sInstalled = shell;
}

EditorShell& EditorShell::Get()
{
    static EditorShell plain;
    return sInstalled ? *sInstalled : plain;
}
