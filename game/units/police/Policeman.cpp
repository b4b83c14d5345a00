/*
 * Defines the police base class's destructor, which has no special work.
 */
#include "game/units/police/Policeman.h"

Policeman::~Policeman() = default;
