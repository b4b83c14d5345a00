/*
 * Defines the global editor pointer, which starts out null.
 */
#include "game/core/EditorInterface.h"

EditorInterface* gEditorInterface = nullptr;
