#pragma once

#include <string>
#include <vector>

// The telephone contract offers of a game. No definition file is read, so
// there are no contracts to offer; the information lines that other parts of
// the game send the players are kept.
class InternationalConnectionsManager
{
public:
    struct InfoLine
    {
        int mFamily = -1;
        std::string mText;
        std::string mSecondText;
        std::string mSource;
    };
    // The source key of the unit notices (deaths, births, children).
    static constexpr const char* kUnitNoticeSource = "family_news";

    // False when the definitions could not be loaded.
    bool Parse(const std::string& fileName);
    void Update() {}
    void Clear() { mInfoLines.clear(); }

    // A line for the family's player; the local player's family sees it on
    // the telephone view. Families outside 0 to 7 get nothing.
    void AddInfoLine(int family, const std::string& text, const std::string& secondText, const std::string& source);
    const std::vector<InfoLine>& GetInfoLines() const { return mInfoLines; }

    static const int kNumTaskLines = 3;
    // The short descriptions of the family's accepted offers, for the
    // telephone view; no offer runs yet, so all stay empty.
    InternationalConnectionsManager& UpdateTaskLines(int family);
    const std::string* GetTaskLines() const { return mTaskLines; }

private:
    std::string mTaskLines[kNumTaskLines];
    std::vector<InfoLine> mInfoLines;
};
