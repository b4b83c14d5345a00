/*
 * Replaces the base's CIVILIAN_MALE type and look before InitType runs.
 */
#include "game/units/civilians/ConstructionWorker.h"

ConstructionWorker::ConstructionWorker() : Civilian(CIVILIAN_MALE)
{
    Type = CONSTRUCTIONWORKER;
    VisualType = CONSTRUCTIONWORKER;
    InitType();
}
