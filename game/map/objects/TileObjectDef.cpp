/*
 * Turns the words of a catalog entry into the numbers a TileObjectDef stores, by exact comparison;
 * an unknown word gets a default, not an error.
 */
#include "game/map/objects/TileObjectDef.h"

int TileObjectDef::TypeFromWord(const std::string& word)
{
    // The order must follow EType from 1 on, since the index plus one is the result: "tree" at
    // index 5 gives TYPE_TREE, 6.
    static const char* const kWords[] = {"shop",    "street", "streetgrating", "laundry",      "lightpost", "tree",
                                         "alpha",   "dropshadow", "sign",      "rotatingsign", "additive",  "water"};
    for (int i = 0; i < 12; ++i)
        if (word == kWords[i])
            return i + 1;
    return TYPE_DEFAULT;
}

int TileObjectDef::ShadowFromWord(const std::string& word)
{
    if (word == "none")
        return 0;
    if (word == "full")
        return 2;
    return 1;
}
