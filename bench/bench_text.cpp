// What laying out one briefing costs: shaping with HarfBuzz and breaking with ICU, as the UI
// does for every drawn text each frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/detail/Font.h"
#include "engine/backend/detail/TextLayout.h"

namespace {

void BM_BriefingLayout(benchmark::State& state) {
    std::string error;
    static std::unique_ptr<engine::Font> font =
        engine::Font::find("sans-serif:lang=zh-cn", U'中', error);
    if (!font) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::u32string text =
        engine::decodeUtf8("清晨的屋顶上只有一个敌人。按住瞄准，松手开火。第2关：击败1名敌人。");
    const engine::Shaper shape = [&](std::u32string_view s) { return font->shape(s, 32); };
    const engine::LineMetrics metrics = font->lineMetrics(32);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::layoutText(text, shape, metrics,
                                                    {{0.f, 0.f}, {700.f, 200.f}},
                                                    engine::TextAlignment::MiddleCenter));
}
BENCHMARK(BM_BriefingLayout);

}  // namespace
