#pragma once
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

/// Shows one of its candidates, picked at random when the level starts.
class JieZou : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> childs;

    static void describe(engine::Schema<JieZou>& s);
    void start() override;
};
