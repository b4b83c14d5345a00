#pragma once

// Takes a character that is going away out of the local player's control
// groups, which must never name one that is gone. Defined with the players,
// who keep the groups.
void ForgetCharacterInControlGroups(int id);
