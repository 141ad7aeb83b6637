#pragma once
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

    static void describe(engine::Schema<enemeymoniter>& s);
    void start() override;
    void update() override;
    /// The win interstitial, once per level; hides the pause panel.
    void LevelCompleteAds();

  private:
    engine::Routine win();
};
