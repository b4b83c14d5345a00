/*
 * Accepts each trace line and discards it, producing no output.
 */
#include "engine/core/NetworkTrace.h"

void NetworkTrace(const char* /*format*/, ...)
{
}
