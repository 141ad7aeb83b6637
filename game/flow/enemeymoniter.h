#pragma once
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

/// Counts the living enemies every frame and shows the win panel once none is left.
class enemeymoniter : public engine::Component {
  public:
    static inline int enemiesLeft = 0;
    static inline bool iskilled = false;
    static inline int ad = 0;

    engine::Ref<engine::GameObject> Win;
    engine::Ref<engine::Text> enemeycount;
    /// The win panel's line that says how many bullets the level took; may be absent.
    engine::Ref<engine::Text> bulletsused;

    /// The win panel's line for `used` bullets of `given`.
    static std::string bulletsUsedText(int used, int given);

    static void describe(engine::Schema<enemeymoniter>& s);
    void start() override;
    void update() override;
    /// The win interstitial, once per level; hides the pause panel.
    void LevelCompleteAds();

  private:
    engine::Routine win();
};
