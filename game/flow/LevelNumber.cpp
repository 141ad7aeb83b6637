#include "game/flow/LevelNumber.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/campaign/Progression.h"
#include "game/flow/LevelRecords.h"

void LevelNumber::describe(engine::Schema<LevelNumber>&) {}

void LevelNumber::awake() {
    const int index = engine::scenes().activeIndex();
    if (index < kFirstLevel) return;  // a scene played from a file keeps its authored text
    if (engine::Text* text = getComponent<engine::Text>()) text->text = levelNumberText(index);
}
