#pragma once

#include <string>

// The offer categories of the telephone contracts, as the definition files
// name them. The first four are limited per family; ALWAYS never is.
enum EICMCategory
{
    ICM_NONE = 0,
    ICM_TARGET = 1,
    ICM_PRODUCE = 2,
    ICM_ANY = 3,
    ICM_LOAN = 4,
    ICM_ALWAYS = 5,
};

// One kind of telephone contract: its four scripts, its dialog, its caller,
// how often it may ring a family and when it last tried each family. The
// offer manager makes and owns them.
class ICMDefinition
{
public:
    static const int kNumFamilies = 8;

    // The seconds of the family's last call attempt of this kind; 0 for a
    // family outside 0 to 7, where a write does nothing.
    float GetLastCall(int family) const;
    void SetLastCall(int family, float time);

    std::string mName;
    std::string mScript;
    std::string mGuardScript;
    std::string mInstanceScript;
    std::string mDeclineScript;
    std::string mDialogText;
    std::string mDialogSample;
    int mSource = -1;
    std::string mExtraArguments;
    int mInstanceLimit = 0;
    float mFrequency = 0.0f;
    int mCategory = ICM_NONE;
    bool mDynamic = false;
    bool mUsed = false;
    int mFamily = -1;

private:
    float mLastCall[kNumFamilies] = {};
};
