/*
 * Turns JSON clip files into keyframe tracks and samples them at a given time. Loading goes from
 * reading the file, through a memo keyed by path and bytes, to parsing, then to validation, which
 * rejects the whole clip at the first problem and reports its JSON path. Sampling has two stages:
 * a time is mapped to a key index and a fraction, and that place is then used to interpolate
 * rotations and offsets. The validation guarantees what sampling relies on: a positive length, key
 * times that never decrease, and one rotation per time.
 */
#include "engine/media/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/FileMemo.h"
#include "engine/core/FileRead.h"

namespace engine {

namespace {

bool readVec3(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[std::size_t(i)].is_number()) return false;
        out[i] = j[std::size_t(i)].get<float>();
    }
    return true;
}

// Where `time` falls among `times`: the key before it and the fraction to the next.
std::pair<std::size_t, float> locate(const std::vector<float>& times, float time) {
    // A single key, or any time up to the first one, gives key 0 with no blend. With the check
    // below, this ensures that the search always has a key on both sides.
    if (times.size() < 2 || time <= times.front()) return {0, 0.f};
    if (time >= times.back()) return {times.size() - 1, 0.f};
    // Finds the first key strictly later than `time`, so the last of several equal times wins.
    // With times 0, 1, 1, 2, a time of 1 gives key 2 with fraction 0, and 1.5 gives key 2 with
    // fraction 0.5.
    const auto it = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t i = std::size_t(it - times.begin()) - 1;
    const float span = times[i + 1] - times[i];
    return {i, span > 0.f ? (time - times[i]) / span : 0.f};
}

float clipTime(const AnimationClip& clip, float time) {
    if (!clip.loop) return std::clamp(time, 0.f, clip.length);
    // fmod keeps the sign of its first argument, so a negative time needs one more length added:
    // with length 2, a time of -0.5 stays -0.5 and becomes 1.5. The length must be above 0, or the
    // result is NaN.
    const float t = std::fmod(time, clip.length);
    return t < 0.f ? t + clip.length : t;
}

// The same arithmetic as glm::slerp, with the arc cosine and the divisor's sine taken ahead.
Quat slerpAlong(const Quat& from, const SlerpSpan& span, float a) {
    const Quat& z = span.to;
    // A linear span leaves `sinAngle` at 0, so it must never reach the division below.
    if (span.linear)
        return Quat(glm::mix(from.w, z.w, a), glm::mix(from.x, z.x, a), glm::mix(from.y, z.y, a),
                    glm::mix(from.z, z.z, a));
    return (std::sin((1.f - a) * span.angle) * from + std::sin(a * span.angle) * z) / span.sinAngle;
}

}  // namespace

// Builds one span fewer than there are rotations, and `rotationAt` uses the spans only while that
// count holds. Call it again after changing a rotation in place, because the count alone can't
// reveal stale spans.
void AnimationTrack::prepareSpans() {
    spans.clear();
    for (std::size_t i = 0; i + 1 < rotations.size(); ++i) {
        SlerpSpan s;
        s.to = rotations[i + 1];
        float cosAngle = glm::dot(rotations[i], s.to);
        // q and -q are the same rotation, but a negative dot product means blending would take the
        // long way round. A dot of -0.6 becomes 0.6 with the target negated, giving an angle of
        // about 0.927 radians and a sine of 0.8.
        if (cosAngle < 0.f) {
            s.to = -s.to;
            cosAngle = -cosAngle;
        }
        // Near 1 the sine used as divisor approaches 0. The test also catches dot products that
        // rounding pushed above 1, for which acos would return NaN.
        s.linear = cosAngle > 1.f - glm::epsilon<float>();
        if (!s.linear) {
            s.angle = std::acos(cosAngle);
            s.sinAngle = std::sin(s.angle);
        }
        spans.push_back(s);
    }
}

AnimationClip::KeyPlace AnimationClip::placeOf(const AnimationTrack& track, float time) const {
    const auto [key, fraction] = locate(track.times, clipTime(*this, time));
    return {key, fraction};
}

Quat AnimationClip::rotationAt(const AnimationTrack& track, KeyPlace at) const {
    if (track.rotations.empty()) return {1.f, 0.f, 0.f, 0.f};
    const auto [i, f] = at;
    // A place exactly on a key, or at the last one, returns that key as it is, which keeps the
    // reads of key i + 1 below within the array.
    if (f == 0.f || i + 1 >= track.rotations.size()) return track.rotations[i];
    if (track.spans.size() + 1 == track.rotations.size())
        return slerpAlong(track.rotations[i], track.spans[i], f);
    return glm::slerp(track.rotations[i], track.rotations[i + 1], f);
}

Vec3 AnimationClip::offsetAt(const AnimationTrack& track, KeyPlace at) const {
    if (track.offsets.empty()) return Vec3(0.f);
    const auto [i, f] = at;
    if (f == 0.f || i + 1 >= track.offsets.size()) return track.offsets[i];
    return glm::mix(track.offsets[i], track.offsets[i + 1], f);
}

// Each key is tested with `contains` before it is indexed, because indexing a const JSON object
// with an absent key is undefined behaviour.
std::shared_ptr<const AnimationClip> readAnimationClip(const nlohmann::json& j,
                                                       std::string& error) {
    auto fail = [&](std::string text) {
        error = std::move(text);
        return nullptr;
    };
    if (!j.is_object()) return fail("expected an object with \"length\" and \"tracks\"");
    auto clip = std::make_shared<AnimationClip>();
    // The comparison is made after conversion to float, so a number too small for a float, such as
    // 1e-60, is refused as 0. `clipTime` needs a positive length to wrap by.
    if (!j.contains("length") || !j["length"].is_number() || !(j["length"].get<float>() > 0.f))
        return fail("/length: expected a number of seconds above 0");
    clip->length = j["length"].get<float>();
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return fail("/loop: expected true or false");
        clip->loop = j["loop"].get<bool>();
    }
    if (j.contains("stride")) {
        if (!j["stride"].is_number() || j["stride"].get<float>() < 0.f)
            return fail("/stride: expected a distance of 0 or more");
        clip->stride = j["stride"].get<float>();
    }
    if (!j.contains("tracks") || !j["tracks"].is_array())
        return fail("/tracks: expected an array of tracks");
    for (std::size_t t = 0; t < j["tracks"].size(); ++t) {
        const nlohmann::json& tj = j["tracks"][t];
        const std::string at = "/tracks/" + std::to_string(t);
        if (!tj.is_object() || !tj.contains("part") || !tj["part"].is_string())
            return fail(at + "/part: expected the name of a part");
        AnimationTrack track;
        track.part = tj["part"].get<std::string>();
        if (!tj.contains("times") || !tj["times"].is_array() || tj["times"].empty())
            return fail(at + "/times: expected an array of key times");
        for (const auto& v : tj["times"]) {
            if (!v.is_number()) return fail(at + "/times: expected numbers");
            const float time = v.get<float>();
            // Equal neighbouring times are accepted and make the pose jump at that moment.
            if (!track.times.empty() && time < track.times.back())
                return fail(at + "/times: expected times that do not decrease");
            track.times.push_back(time);
        }
        const std::size_t keys = track.times.size();
        // With equal counts, a key index found in `times` is also valid in `rotations`; the same
        // holds for `offsets` when present.
        if (!tj.contains("rotations") || !tj["rotations"].is_array() ||
            tj["rotations"].size() != keys)
            return fail(at + "/rotations: expected one [pitch, yaw, roll] per key time");
        for (const auto& v : tj["rotations"]) {
            Vec3 e;
            if (!readVec3(v, e))
                return fail(at + "/rotations: expected [pitch, yaw, roll] in degrees");
            track.rotations.push_back(euler(e));
        }
        if (tj.contains("offsets")) {
            if (!tj["offsets"].is_array() || tj["offsets"].size() != keys)
                return fail(at + "/offsets: expected one [x, y, z] per key time");
            for (const auto& v : tj["offsets"]) {
                Vec3 o;
                if (!readVec3(v, o)) return fail(at + "/offsets: expected [x, y, z]");
                track.offsets.push_back(o);
            }
        }
        track.prepareSpans();
        // Must run before the track is pushed. The first track counts as sharing its own times;
        // later ones need exactly equal times, which lets a caller reuse one `KeyPlace` for both.
        track.timesOfFirst = clip->tracks.empty() || track.times == clip->tracks.front().times;
        clip->tracks.push_back(std::move(track));
    }
    return clip;
}

std::shared_ptr<const AnimationClip> loadAnimationClip(const std::filesystem::path& file,
                                                       std::string& error) {
    // Every runtime that loads people reads the same few clips.
    static FileMemo<AnimationClip> known(std::size_t(4) << 20);
    FileRead read = readRegularFile(file, kMaxAnimationClipBytes);
    if (read.problem == FileReadProblem::Missing) {
        error = "no such animation clip (expected a .json file)";
        return nullptr;
    }
    if (!read) {
        error = read.why + (read.problem == FileReadProblem::TooLarge
                                ? ", more than any animation clip needs"
                                : "");
        return nullptr;
    }
    std::string bytes = std::move(read.bytes);
    // The lookup takes the bytes as well as the path, so the file is read on every call and a hit
    // saves only the parsing and validation.
    if (auto clip = known.find(file, bytes)) return clip;
    // The last argument turns exceptions off; malformed text yields a discarded value instead.
    nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON: expected an animation clip";
        return nullptr;
    }
    auto clip = readAnimationClip(j, error);
    if (!clip) return nullptr;
    // The parsed clip is const, so a copy is made to receive its name, the file's stem:
    // "animations/walk.json" becomes "walk".
    auto named = std::make_shared<AnimationClip>(*clip);
    named->name = file.stem().string();
    known.keep(file, std::move(bytes), named);
    return named;
}

void registerAnimationAssets(Content& content) {
    content.registerAssetKind(
        typeid(AnimationClip), ".json", [](const std::filesystem::path& file, std::string& error) {
            // The pointer's type is erased, yet the shared_ptr still destroys the clip correctly.
            // A failed load passes on as null with `error` filled.
            return std::shared_ptr<const void>(loadAnimationClip(file, error));
        });
}

}  // namespace engine
