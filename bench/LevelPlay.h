#pragma once
// A level of the campaign played headless with its winning script, as `longshot bot` plays it.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"

namespace bench {

inline const std::filesystem::path kContent = LONGSHOT_SOURCE_DIR "/content";
inline const std::filesystem::path kScripts = LONGSHOT_SOURCE_DIR "/tests/levels";
inline constexpr double kFrame = 1.0 / 120.0;

/// The winning script of build index `index`.
std::filesystem::path scriptOf(int index);
/// Number of scenes in the build list of `content`.
int sceneCount(const std::filesystem::path& content = kContent);

class LevelPlay {
  public:
    /// A runtime with everything installed; `first` runs before the engine's services are added
    /// (a service added there hooks the frame ahead of them).
    explicit LevelPlay(const std::filesystem::path& content = kContent,
                       const std::function<void(engine::Runtime&)>& first = {});
    ~LevelPlay();

    engine::Runtime& rt() { return rt_; }
    /// Loads level `index` and starts its script (empty: none); false when either fails.
    bool begin(int index, const std::filesystem::path& script);
    /// Plays one frame; false once the level was won (and 3 s more went by), lost, or 30 s
    /// of real time passed.
    bool frame();
    /// Plays frames until frame() says the level is over.
    void playOut();
    bool won() const { return wonAt_ >= 0.0; }
    bool lost() const { return lost_; }
    /// Real (unscaled) seconds since the level began.
    double seconds();

  private:
    engine::Runtime rt_;
    double wonAt_ = -1.0;
    bool lost_ = false;
};

}  // namespace bench
