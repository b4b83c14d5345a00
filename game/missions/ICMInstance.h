#pragma once

#include <string>
#include <vector>

class ICMDefinition;

// One telephone offer to one family: its kind, its key, how far the family
// has answered and the scripts that run for it. The scripts do the offer's
// work in the deterministic engine and talk back through the "icm" library.
class ICMInstance
{
public:
    ICMInstance(ICMDefinition* definition, int key, int family);

    // The instance script, with the first four arguments.
    void InitInstance();
    // The main script; the offer counts as started even when it failed.
    void Start();
    // The decline script, when the kind has one.
    void Decline();
    // Asks the guard script once: playable exactly when its first result is
    // the text "true".
    bool CanBePlayed();
    bool IsMainScriptAlive() const;
    bool IsDeclineScriptAlive() const;

    // FamilyID text, extra arguments, "", key; the main and the decline
    // script get the main arguments as a fifth.
    std::vector<std::string> GetScriptArguments(bool withMainArguments) const;

    ICMDefinition* GetDefinition() const { return mDefinition; }
    int GetFamily() const { return mFamily; }
    int GetKey() const { return mKey; }
    bool IsEvaluating() const { return mEvaluating; }
    void SetEvaluating() { mEvaluating = true; }
    bool IsAccepted() const { return mAccepted; }
    void SetAccepted() { mAccepted = true; }
    bool IsRemovable() const { return mRemovable; }
    void SetRemovable() { mRemovable = true; }
    bool IsShown() const { return mShown; }
    void SetShown() { mShown = true; }
    bool IsStarted() const { return mStarted; }
    int GetScriptId() const { return mScriptId; }
    int GetInstanceScriptId() const { return mInstanceScriptId; }
    int GetDeclineScriptId() const { return mDeclineScriptId; }
    const std::string& GetShortDescription() const { return mShortDescription; }
    void SetShortDescription(const std::string& text) { mShortDescription = text; }
    const std::string& GetScriptArgumentsText() const { return mScriptArguments; }
    void SetScriptArguments(const std::string& text) { mScriptArguments = text; }
    const std::string& GetDialogText() const { return mDialogText; }
    void SetDialogText(const std::string& text) { mDialogText = text; }
    // -1: the kind's caller.
    int GetSource() const { return mSource; }
    void SetSource(int type) { mSource = type; }
    float GetTimeout() const { return mTimeout; }
    void SetTimeout(float time) { mTimeout = time; }

private:
    bool mEvaluating = false;
    bool mRemovable = false;
    bool mShown = false;
    int mScriptId = -1;
    int mInstanceScriptId = -1;
    ICMDefinition* mDefinition;
    int mFamily;
    int mKey;
    bool mAccepted = false;
    int mDeclineScriptId = -1;
    bool mStarted = false;
    std::string mShortDescription;
    std::string mScriptArguments;
    std::string mDialogText;
    int mSource = -1;
    float mTimeout = -1.0f;
};
