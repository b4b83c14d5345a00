/*
 * Types the worker LOANSHARK before InitType sets him up.
 */
#include "game/units/workers/LoanShark.h"

LoanShark::LoanShark() : BusinessWorker(LOANSHARK)
{
    Type = LOANSHARK;
    InitType();
}

LoanShark::~LoanShark() = default;
