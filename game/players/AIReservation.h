#pragma once

// Money or supplies held back for a job a manager prepares.
struct AIReservation
{
    int mAmount = 0;
    float mPriority = 0.0f;
};
