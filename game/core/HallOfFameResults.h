#pragma once

#include <string>
#include <vector>

// One ranked highscore file in one statistic category.
struct HallOfFameRow
{
    // 1-based position in the category's full sorted list.
    int rank = -1;
    std::string name;
    int uniqueId = 0;
    int value = -1;
    // The map's games played, for the categories that show it; else -1.
    int gamesPlayed = -1;
    // For the best-time categories the date of the time; else -1.
    int date = -1;
};

struct HallOfFameCategory
{
    int category = 0;
    std::vector<HallOfFameRow> rows;
};

// The host's ranking of the players' highscore files for the map about to be
// played, one entry per statistic category (0 to 50 in order).
typedef std::vector<HallOfFameCategory> HallOfFameResults;
