#include "game/flow/LevelNumber.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelRecords.h"

void LevelNumber::describe(engine::Schema<LevelNumber>&) {}

void LevelNumber::awake() {
    if (engine::Text* text = getComponent<engine::Text>())
        text->text = levelNumberText(engine::scenes().activeIndex());
}
