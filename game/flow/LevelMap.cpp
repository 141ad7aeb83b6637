/*
 * Builds and shows the grid of level cells. `Open` copies the template cell for each level while
 * there are no cells yet, then re-reads reached levels and stars from the store, shows the panel
 * and lays the grid out. A click runs `Enter`, which asks the store again before handing over to
 * the loading code. The methods share `cells_`, where slot i stands for build index kFirstLevel +
 * i, so its order must not change.
 */
#include "game/flow/LevelMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelRecords.h"
#include "game/flow/LevelResult.h"
#include "game/campaign/Progression.h"
#include "game/flow/detail/levelloader.h"

namespace {
const engine::Color kOpenColor{0.22f, 0.3f, 0.42f, 1.f};
const engine::Color kLockedColor{0.14f, 0.16f, 0.2f, 1.f};

// Null when the child or its component is missing, so callers can skip parts that a cell leaves
// out.
template <class T>
T* part(engine::GameObject& cell, const char* name) {
    engine::Transform* child = cell.transform().find(name);
    return child ? child->gameObject().getComponent<T>() : nullptr;
}
}  // namespace

void LevelMap::describe(engine::Schema<LevelMap>& s) {
    s.field("panel", &LevelMap::panel).required();
    s.field("content", &LevelMap::content).required();
    s.field("cell", &LevelMap::cell).required();
    s.field("Loading", &LevelMap::Loading);
    s.field("closeButton", &LevelMap::closeButton);
    s.field("cellSize", &LevelMap::cellSize);
    s.field("spacing", &LevelMap::spacing);
    s.method("Open", &LevelMap::Open);
    s.method("Close", &LevelMap::Close);
    s.check([](const LevelMap& m, std::vector<std::string>& problems) {
        // The negated comparison also rejects NaN. Together with the spacing check it keeps the
        // pitch that `place` divides by above zero.
        if (!(m.cellSize.x > 0.f && m.cellSize.y > 0.f))
            problems.push_back("cellSize must be positive");
        if (!(m.spacing >= 0.f)) problems.push_back("spacing must not be negative");
    });
}

void LevelMap::start() {
    if (engine::Button* close = closeButton.get())
        close->onClick.addListener(this, [this] { Close(); });
}

void LevelMap::Open() {
    if (cells_.empty()) build();
    refresh();
    panel->setActive(true);
    // Done at each opening, so the number of columns follows the viewport's present width.
    place();
}

void LevelMap::Close() {
    panel->setActive(false);
}

void LevelMap::Enter(int index) {
    // `refresh` already makes a locked cell's button not interactable; this test covers direct
    // calls too.
    if (!isReached(index)) return;
    enterLevelFromMenu(Loading.get(), index);
}

engine::GameObject* LevelMap::cellOf(int index) const {
    // Index 2 is slot 0; an index below the first level or past the last cell gives null.
    const int i = index - kFirstLevel;
    return i >= 0 && i < int(cells_.size()) ? cells_[std::size_t(i)].get() : nullptr;
}

void LevelMap::build() {
    const int count = int(engine::scenes().buildList().size());
    // Runs to the end of the build list, not to `kLastLevel`, so each cell leads to a scene this
    // build holds.
    for (int index = kFirstLevel; index < count; ++index) {
        engine::GameObject& copy = engine::runtime().instantiate(*cell, &content->transform());
        copy.setName(levelKey("Level", index));
        // The template is kept inactive, so its copy has to be switched on.
        copy.setActive(true);
        // `index` is captured by value, so each button keeps its own level when the loop moves on.
        if (auto* button = copy.getComponent<engine::Button>())
            button->onClick.addListener(this, [this, index] { Enter(index); });
        if (auto* number = part<engine::Text>(copy, "Number"))
            number->text = levelNumberText(index);
        cells_.emplace_back(&copy);
    }
}

void LevelMap::refresh() {
    for (int i = 0; i < int(cells_.size()); ++i) {
        engine::GameObject* c = cells_[std::size_t(i)].get();
        if (!c) continue;
        const int index = kFirstLevel + i;
        const bool reached = isReached(index);
        const int stars = storedStars(index);
        if (auto* button = c->getComponent<engine::Button>()) button->interactable = reached;
        if (auto* image = c->getComponent<engine::Image>())
            image->color = reached ? kOpenColor : kLockedColor;
        const char* names[] = {"Star1", "Star2", "Star3"};
        for (int s = 0; s < 3; ++s)
            if (auto* star = part<engine::Image>(*c, names[s]))
                star->color = s < stars ? LevelResult::kEarned : LevelResult::kNotEarned;
        if (engine::Transform* lock = c->transform().find("Lock"))
            lock->gameObject().setActive(!reached);
    }
}

// Lays the cells out in rows as wide as the viewport allows, and makes the content tall
// enough to scroll to the last row.
void LevelMap::place() {
    const float width = engine::eventSystem().spaceOf(content->gameObject()).local.size().x;
    const float pitchX = cellSize.x + spacing;
    const float pitchY = cellSize.y + spacing;
    // A row of n cells needs n pitches plus one spacing. For width 1000, cells of 180 and spacing
    // 24, the pitch is 204 and 976 / 204 gives 4 columns. At least one column is kept, so a narrow
    // viewport cannot cause a division by zero below.
    const int columns = std::max(1, int(std::floor((width - spacing) / pitchX)));
    // Rounds up: 25 cells in 4 columns take 7 rows.
    const int rows = (int(cells_.size()) + columns - 1) / columns;
    // Centres the row without its last gap: (1000 - 816 + 24) / 2 = 104 on either side.
    const float left = (width - float(columns) * pitchX + spacing) / 2.f;
    content->sizeDelta.y = float(rows) * pitchY + spacing;
    for (int i = 0; i < int(cells_.size()); ++i) {
        engine::GameObject* c = cells_[std::size_t(i)].get();
        auto* rect = c ? c->getComponent<engine::RectTransform>() : nullptr;
        if (!rect) continue;
        // With anchors and pivot in the top left corner, the position below is the offset between
        // the two corners, and y is negative going down.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.f, 1.f};
        rect->sizeDelta = cellSize;
        rect->anchoredPosition = {left + float(i % columns) * pitchX,
                                  -(spacing + float(i / columns) * pitchY)};
    }
}
