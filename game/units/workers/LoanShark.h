#pragma once

#include "game/units/BusinessWorker.h"

// The loan shark at his desk: a business worker of its own type.
class LoanShark : public BusinessWorker
{
public:
    LoanShark();
    ~LoanShark() override;
};
