/*
 * Passes SUPERNINJA to the Ninja constructor, which does the whole set-up.
 */
#include "game/units/soldiers/SuperNinja.h"

SuperNinja::SuperNinja() : Ninja(SUPERNINJA) {}
