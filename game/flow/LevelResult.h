#pragma once
#include <string>
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

/// Keeps what the player did in the level: marks it reached when it starts, and on a win
/// stores the best result and shows its stars and the best so far on the win panel.
class LevelResult : public engine::Component {
  public:
    /// Bullets a three-star win may use.
    int par = 0;
    /// The win panel's three stars, left to right; each may be absent.
    engine::Ref<engine::Image> star1, star2, star3;
    /// The win panel's line with the best result; may be absent.
    engine::Ref<engine::Text> best;

    /// Stars of the last win recorded in this run (0 before any), for the bot's reports.
    static inline int lastStars = 0;

    static inline const engine::Color kEarned{1.f, 0.82f, 0.2f, 1.f};
    static inline const engine::Color kNotEarned{0.28f, 0.3f, 0.34f, 0.85f};

    /// The win panel's line for a best of `bullets` in a level of `par`.
    static std::string bestText(int bullets, int par);

    static void describe(engine::Schema<LevelResult>& s);
    void start() override;
    void update() override;

  private:
    void showStars(int stars);
    bool recorded_ = false;
};
