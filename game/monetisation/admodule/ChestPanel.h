#pragma once
#include <functional>
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Orvane::AdModule {

/// One chest offer: taps fill the bar, a rewarded video is asked for when the bar reaches a
/// quarter, the end of the video fills it, and at the top the chest opens, pays its reward and
/// shows a notice. Every activation starts a new showing.
class ChestPanel : public engine::Component {
  public:
    engine::Ref<engine::Animator> chestAnim;
    engine::Ref<engine::Button> openChestButton;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::GameObject> TipRewardPanel;
    float fillAmountTarget = 0.f;
    float hitTimer = 0.f;
    bool chestIsOpen = false;
    bool rewardVideoPlayed = false;
    bool adTag = false;
    /// The reward; may be empty.
    std::function<void()> videoRewardAction;
    /// The notice text; when empty the authored text stays.
    std::string rewardString;

    static void describe(engine::Schema<ChestPanel>& s);
    void onEnable() override;
    void fixedUpdate() override;
    void onDestroy() override;

    /// One tap on the chest.
    void OpenChest();
    /// The end of a rewarded video: the bar fills up.
    void SetFillAmountTarget();
    /// Hides the notice and the panel.
    void ClosePanel();

  private:
    engine::Routine ShowTipPanel();
    bool videoAllowed() const;
};

}  // namespace Orvane::AdModule
