#pragma once
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

/// The menu's map of the levels: one cell a level in a scrolling grid, each reached level
/// playable with its stars, the rest locked. A cell enters its level the way the start
/// button does.
class LevelMap : public engine::Component {
  public:
    /// Shown by `Open`, hidden by `Close`.
    engine::Ref<engine::GameObject> panel;
    /// The scrolled content that holds the cells; as wide as its viewport.
    engine::Ref<engine::RectTransform> content;
    /// The cell copied for each level (kept inactive): a button with the children "Number"
    /// (text), "Star1" to "Star3" (images) and "Lock" (shown while locked).
    engine::Ref<engine::GameObject> cell;
    /// The menu's loading overlay.
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::Button> closeButton;
    /// Size of a cell and the gap around cells, in canvas units.
    engine::Vec2 cellSize{180.f, 140.f};
    float spacing = 24.f;

    static void describe(engine::Schema<LevelMap>& s);
    void start() override;

    void Open();
    void Close();
    /// Enters the level at build index `index` when it is reached; a locked one does nothing.
    void Enter(int index);
    /// The cell of build index `index`, or null before the map is built.
    engine::GameObject* cellOf(int index) const;

  private:
    void build();
    void refresh();
    void place();
    std::vector<engine::Ref<engine::GameObject>> cells_;  // by build index from the first level
};
