#include "game/monetisation/ADButton.h"

#include <random>

#include "engine/core/Guid.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "game/monetisation/AdEmpty.h"

namespace {

/// A fresh identifier that differs between runs too: a key made from the game's seeded
/// sequence would come back after a restart and keep the new button hidden.
std::string freshGuid() {
    static engine::Random source{(std::uint64_t(std::random_device{}()) << 32) ^
                                 std::random_device{}()};
    return engine::newGuid(source);
}

}  // namespace

void ADButton::describe(engine::Schema<ADButton>& s) {
    s.field("key", &ADButton::key);
    s.field("adKeyType", &ADButton::adKeyType).names({"Guid", "ParentName", "Input"});
    s.method("UnlockRewardAD", &ADButton::UnlockRewardAD);
    s.check([](const ADButton& b, std::vector<std::string>& problems) {
        if (b.adKeyType == AdKeyType::Input && b.key.empty())
            problems.push_back("an Input button needs its key");
    });
}

void ADButton::awake() {
    if (auto* button = getComponent<engine::Button>())
        button->onClick.addListener(this, [this] { UnlockRewardAD(); });
    switch (adKeyType) {
        case AdKeyType::ParentName:
            if (engine::GameObject* parent = gameObject().parent()) key = parent->name();
            break;
        case AdKeyType::Guid:
            key = freshGuid();
            break;
        default:
            break;
    }
}

void ADButton::update() {
    if (engine::store().getInt(key, 0) == 1) gameObject().setActive(false);
}

void ADButton::UnlockRewardAD() {
    AdEmpty* facade = AdEmpty::Instance.get();
    if (!facade) return;
    // The key is copied: the reward may come after this button's scene is gone, and the unlock
    // still belongs to the key.
    facade->ShowRewardPanel("观看视频解锁", [key = key] {
        engine::log().info("解锁");
        engine::store().setInt(key, 1);
    });
}
