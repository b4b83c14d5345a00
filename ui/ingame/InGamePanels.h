#pragma once

#include "game/core/WorldPanels.h"
#include "game/core/WorldRenderPanels.h"
#include "game/sim/StepEvents.h"
#include "game/units/UnitPanels.h"

// The in-game interface as the world's step and drawing reach it: the
// interface installs one of these while its panels are built. Panels this
// game does not have yet answer as absent ones do.
class InGamePanels : public WorldPanels,
                     public WorldRenderPanels,
                     public UnitPanels
{
public:
    // Installs the panels for the world; Uninstall removes them again.
    static void Install();
    static void Uninstall();

    bool IsPauseMenuVisible() override;
    void HandlePendingChoice() override;
    // Escape's toggle: while a question is open, Escape is the question's.
    void ShowPauseMenu(bool show) override;
    int GetWinLoseState() override;
    void UpdateWinLose() override;
    void ShowTelephoneView(bool show) override;
    void UpdateTelephoneView() override;
    void ShowTelephonePortrait(bool show) override;
    void UpdateTelephonePortrait() override;
    void UpdateLeaderBar() override;
    void UpdateResourceBar() override;
    void UpdateAmmoBar() override;
    void UpdateFunctionBar() override;
    void UpdateCharacterInfoPanel() override;
    void UpdateOnScreenMessages() override;
    void UpdateVisualTimer() override;
    void UpdateBuyWeaponsPanel() override;
    void HideFunctionBar() override;
    void OnFunctionKey(int key) override;
    void RunFunctionCommand(int command) override;
    void ShowWinLose(bool won, const std::string& text) override;
    void CloseGameDialogs() override;
    void StartGamePanels() override;
    void StopGamePanels() override;
    bool IsHudPanelVisible(int panel) override;
    void ShowHudPanel(int panel, bool show) override;
    bool HasInputCapture() override;
    void SetTelephonePortraitHidden(bool hidden) override;
    void OpenTelephone() override;

    // What the world left to be shown, in the order it happened.
    static void ShowStepEvents(const std::vector<StepEvent>& events);

    void UpdateMinimap() override;
    VX::Vec2f GetLastMarkerPosition() override;

    // The family units' notices that the built panels show.
    void ShowBuyWeaponsPanel(int dealerId) override;
    bool OpenNpcDialog(const NpcDialogRequest& request) override;
    void AddMinimapMarker(const VX::Vec2f& position) override;
    void HideInformationDialog() override;
    bool ShowInformationDialog(const InformationDialogRequest& request) override;
    void ShowStatsScreen(bool show) override;
    bool IsUnlockNoticeOpen() override;
    void DestroyUnlockNotice() override;
    void UpdateWorldInputOverlay() override;
    long long GetDragArea() override;

    // The telephone as the contract calls reach it; its dialog shows when
    // the player picks up.
    bool IsTelephoneVisible() override;
    bool IsTelephoneRinging() override;
    bool IsTelephoneOpen() override;
    bool BeginTelephoneDialog(const InformationDialogRequest& request) override;
    std::string GetTelephoneDialogText() override;
    void SetTelephoneSource(int characterType) override;
    void StartTelephoneRinging(int value) override;

    // The one answer the sound cues ask of the overlays: the mission splash
    // or the unlock notice is open.
    static bool IsOverlayOpen();
};
