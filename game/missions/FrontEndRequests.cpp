/*
 * Holds the one shared FrontEndRequests object, with its flag clear.
 */
#include "game/missions/FrontEndRequests.h"

FrontEndRequests gFrontEndRequests;
