#pragma once
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

/// Where an unlock button's key comes from.
enum class AdKeyType : int { Guid = 0, ParentName = 1, Input = 2 };

/// A watch-a-video-to-unlock button: a tap offers a rewarded video behind "观看视频解锁"; the
/// reward stores 1 under `key`, and the button hides itself whenever `key` holds 1. Buttons that
/// share a key share one unlock.
class ADButton : public engine::Component {
  public:
    /// The stored-integer key of this unlock: authored for `Input`, made at creation otherwise.
    std::string key;
    AdKeyType adKeyType = AdKeyType::Guid;

    static void describe(engine::Schema<ADButton>& s);
    void awake() override;
    void update() override;

    /// Offers the unlock video through the ad facade.
    void UnlockRewardAD();
};
