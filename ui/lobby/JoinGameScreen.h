#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/online/ServerSearch.h"

class Button;
class Container;
class ImageRect;
class Label;
class MenuButton;
class ScrollArea;
class ScrollBar;
namespace VX
{
class Widget;
}

// The server browser: finds the games that answer a local-network search,
// lists them in a sortable table, shows who plays on the selected one and
// joins it after the size, version and password checks.
class JoinGameScreen
{
public:
    enum EButton
    {
        BTN_CANCEL = 0,
        BTN_REFRESH_LAN = 1,
        BTN_REFRESH_ONLINE = 2,
        BTN_JOIN = 3
    };

    // One shown server.
    struct Row
    {
        MenuButton* button = nullptr;
        std::vector<Label*> labels;
        // Only a game with a password has one.
        VX::Widget* key = nullptr;
        bool joinable = false;
        bool green = false;
        std::string shownMap;
    };

    JoinGameScreen();
    virtual ~JoinGameScreen();
    JoinGameScreen(const JoinGameScreen&) = delete;
    JoinGameScreen& operator=(const JoinGameScreen&) = delete;

    void Init();
    void Destroy();
    void Update();
    void Refresh(bool online);
    void FillServerList();
    void ClearRows();
    void SetSortColumn(int column);
    void SortServers();
    void StopUpdate();
    void ShowServerInfo();
    void OnRowClicked(int row);
    void OnButton(int id);
    // The progress box's Abort: keeps whatever answered.
    void OnAbort();

    bool IsUpdating() const { return mUpdating; }
    // The last update asked the online list.
    bool IsOnline() const { return mOnline; }
    int GetSelectedRow() const { return mSelectedRow; }
    const std::vector<Row>& GetRows() const { return mRows; }
    const std::vector<Label*>& GetPlayerLabels() const { return mPlayerLabels; }
    MenuButton* GetJoinButton() const { return mJoinButton; }
    Online::ServerSearch& GetSearch() { return mSearch; }
    int GetSortColumn() const { return mSortColumn; }
    ScrollBar* GetScrollBar() const { return mScrollBar; }
    ScrollArea* GetList() const { return mList; }
    // The full-screen container of the browser's widgets.
    Container* GetScreen() const { return mScreen; }
    // Moves the list to the scroll bar's position.
    void OnScroll(float position);
    bool IsSortAscending() const { return mSortAscending; }

    // The lobby chat's counts of its room: members hosting a game and all
    // members; false while the chat is not connected to its lobby room, and
    // the counts then keep their values. The chat's own counts by default.
    typedef std::function<bool(int& hosting, int& members)> ServerCountSource;
    static void SetServerCountSource(ServerCountSource source);
    Label* GetStatusLabel() const { return mStatus; }

    // What the row shows of a reported map name: a name of the form
    // "area - ... - map" shows both ends localised.
    static std::string ShownMapName(const std::string& reported);
    static std::string VersionText();

private:
    static void OnButtonClicked(Button* button, void* userData);
    static void OnRowButton(Button* button, void* userData);
    static void OnHeaderButton(Button* button, void* userData);
    static void OnAbortButton(Button* button, void* userData);
    static void OnScrollBar(float position, void* userData);
    VX::Widget* Picture(Container* parent, ImageRect* image, int x, int y, int z);
    void ShowMessage(const char* key);
    void ShowProgress(const char* key);
    void HideProgress();
    void SetJoinEnabled(bool enabled);
    void Join();

    Container* mScreen = nullptr;
    ScrollArea* mList = nullptr;
    ScrollBar* mScrollBar = nullptr;
    // The list's, the buttons' and the info pane's backgrounds, the
    // password key, the scroll bar's track and arrows, the logo and the
    // progress box's background, in that order.
    std::vector<ImageRect*> mImages;
    std::vector<VX::Widget*> mPictures;
    Label* mStatus = nullptr;
    Label* mVersionLabel = nullptr;
    Label* mPlayersCaption = nullptr;
    std::vector<MenuButton*> mHeaders;
    std::vector<MenuButton*> mButtons;
    MenuButton* mJoinButton = nullptr;
    Container* mProgress = nullptr;
    VX::Widget* mProgressBackground = nullptr;
    Label* mProgressLabel = nullptr;
    MenuButton* mAbortButton = nullptr;
    std::vector<Row> mRows;
    std::vector<Label*> mPlayerLabels;
    Online::ServerSearch mSearch;
    bool mUpdating = false;
    bool mOnline = false;
    int mSelectedRow = -1;
    int mPreviousRow = -1;
    int mSortColumn = 0;
    bool mSortAscending = true;
    double mLastClickTime = -1.0;
};

extern JoinGameScreen* gJoinGameScreen;
// The open box of a failed join or connect, or null.
extern class MessageDialog* gJoinMessageDialog;

// Joins the session at the address: the game set-up and the hall of fame
// beside it, then the client's map selection. The join screen is gone when
// this returns true.
bool ConnectToServer(const std::string& address);
