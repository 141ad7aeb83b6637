#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Math.h"

namespace engine {

/// Animation clip files larger than this are not read; the game's own hold some 20 KiB.
inline constexpr std::size_t kMaxAnimationClipBytes = 4u << 20;

class Content;

/// The turn from one rotation key to the next, worked out once: slerp between them then costs
/// two sines instead of an arc cosine and three.
struct SlerpSpan {
    Quat to;  // the next key, negated when that is the shorter way round
    float angle = 0.f;
    float sinAngle = 0.f;
    bool linear = false;  // the keys are so close that slerp blends them linearly
};

/// The keys of one part of a clip: rotations (and optional offsets) relative to the part's
/// rest pose, at increasing times.
struct AnimationTrack {
    /// The part's object name in the animated figure; "." is the animated object itself.
    std::string part;
    std::vector<float> times;
    std::vector<Quat> rotations;
    std::vector<Vec3> offsets;  // empty, or one per key
    /// One per pair of neighbouring rotations once `prepareSpans` ran; empty, each turn is
    /// worked out when it is sampled.
    std::vector<SlerpSpan> spans;
    /// Its key times are those of the clip's first track (so one look-up serves both).
    bool timesOfFirst = false;

    /// Works out `spans` from `rotations`.
    void prepareSpans();
};

/// A keyframed motion of a figure's parts, read from a JSON file in content.
struct AnimationClip {
    std::string name;
    float length = 1.f;
    /// A looping clip starts again at its end; another one holds its last key.
    bool loop = true;
    /// For a gait: the distance the figure travels in one cycle, so that its feet stay where
    /// they touch the ground (0: played by time alone).
    float stride = 0.f;
    std::vector<AnimationTrack> tracks;

    /// Where a time falls among a track's keys: the key before it and the fraction to the next.
    struct KeyPlace {
        std::size_t key = 0;
        float fraction = 0.f;
    };
    /// Where `time` (wrapped or held by `loop`) falls among the keys of `track`.
    KeyPlace placeOf(const AnimationTrack& track, float time) const;

    /// The rotation of `track` at `time` (wrapped or held by `loop`), between keys by slerp.
    Quat rotationAt(const AnimationTrack& track, float time) const {
        return rotationAt(track, placeOf(track, time));
    }
    /// The offset of `track` at `time`; zero when it has none.
    Vec3 offsetAt(const AnimationTrack& track, float time) const {
        return offsetAt(track, placeOf(track, time));
    }
    /// The same at a place found by `placeOf`.
    Quat rotationAt(const AnimationTrack& track, KeyPlace at) const;
    Vec3 offsetAt(const AnimationTrack& track, KeyPlace at) const;
};

/// Reads a clip from `j`; null with `error` set (what was expected, and where) when it is not one.
std::shared_ptr<const AnimationClip> readAnimationClip(const nlohmann::json& j, std::string& error);
/// Reads the clip in `file`.
std::shared_ptr<const AnimationClip> loadAnimationClip(const std::filesystem::path& file,
                                                       std::string& error);
/// Teaches `content` to load animation clips from ".json" files ("animations/walk").
void registerAnimationAssets(Content& content);

}  // namespace engine
