#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/platform/Application.h"

class ADButton;

namespace Orvane::AdModule {

class ChestPanel;

/// Decides whether and when the chest offer may be shown (start-of-game showing, once only, a
/// cooldown, the host's "EnableAD" switch), picks the landscape or the portrait panel by screen
/// orientation, binds the reward to it and shows or hides it. One manager per scene.
class AdModuleManager : public engine::Component {
  public:
    static inline engine::Ref<AdModuleManager> instance;

    bool showChestOnGameStart = false;
    bool showChestOnlyOnce = false;
    bool showChestHaveCD = false;
    float showChestCD = 300.f;
    bool activeByEnableAD = false;
    /// Advertising enabled on this device; read from the host at start.
    bool EnableAD = true;
    engine::Ref<ChestPanel> chestPanel_H;
    engine::Ref<ChestPanel> chestPanel_V;
    /// The panel chosen by the last selection.
    engine::Ref<ChestPanel> currentChestPanel;
    bool debugAdTag = false;
    engine::ScreenOrientation debugScreenOrientation = engine::ScreenOrientation::Portrait;
    /// Cooldown time left in seconds; counts down while positive.
    float chestCDTimer = 0.f;

    static void describe(engine::Schema<AdModuleManager>& s);
    void awake() override;
    void start() override;
    void fixedUpdate() override;

    /// The registered manager; when there is none, a bare one (no panels) is made and registered.
    static AdModuleManager& Instance();
    /// The orientation panels are chosen by: the authored one in an editor run, else the device's.
    engine::ScreenOrientation ScreenOrientation() const;

    /// `EnableAD` becomes whether `value` reads "true" in any case.
    void SetEnableAD(const std::string& value);
    /// Shows the panel now, when the gate lets it through.
    void ShowChestPanel();
    /// Checks the gate now; when it passes, shows the panel `delayTime` s of game time later.
    void ShowChestPanel(float delayTime);
    /// Hides the current panel after `para` (a decimal number) seconds; at once when it is not one.
    void HideChestPanel(const std::string& para);
    /// Binds `action` and the notice `rewardText` to the panel the orientation selects.
    void AddChestPanelReward(std::function<void()> action, const std::string& rewardText);
    /// Binds a reward that unlocks the first visible button of `ADButtons`.
    void AddChestPanelReward(std::vector<engine::Ref<ADButton>> ADButtons,
                             const std::string& rewardText);

  private:
    // The host activity's "EnableAD" into `EnableAD`, on the device only.
    void readHostEnableAD();
    bool gateAllows() const;
    void selectPanel();
    void showSelected();
    engine::Routine showAfter(float delayTime);
    engine::Routine hideAfter(float seconds);
};

}  // namespace Orvane::AdModule
