// The sky goes without the sun's disc and glare only for views that nowhere come near the sun.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/detail/Shaders.h"

using namespace engine;

namespace {

// The sun's share of a sky pixel at cosine `c` to it, as the sky's fragment shader has it.
float sunTerms(float c) {
    return 0.8f * std::pow(std::max(c, 0.9f), 600.f) + 0.15f * std::pow(std::max(c, 0.01f), 12.f);
}

TEST(SkyTest, TheSunIsLeftOutOnlyWhereItWouldAddNothingAColourByteShows) {
    EXPECT_LT(sunTerms(Shaders::kSunlessCosine), 0.001f / 255.f);
    const Vec3 sunlight = glm::normalize(Vec3(0.35f, -0.8f, 0.45f));
    const Vec3 toSun = -sunlight;
    const struct {
        float away;          // degrees between the middle of the view and the sun
        float halfDiagonal;  // degrees from the middle of the view to its corners
        bool shows;
    } cases[] = {
        {0.f, 15.f, true},    {60.f, 15.f, true},    {80.f, 15.f, true},
        {85.f, 15.f, false},  {180.f, 15.f, false},  {90.f, 49.7f, true},
        {115.f, 49.7f, true}, {120.f, 49.7f, false}, {175.f, 80.f, false},
    };
    for (const auto& c : cases) {
        // Turned away from the sun about an axis across it.
        const Vec3 axis = glm::normalize(glm::cross(toSun, kUp));
        const Vec3 forward = glm::angleAxis(glm::radians(c.away), axis) * toSun;
        EXPECT_EQ(Shaders::sunShows(forward, glm::radians(c.halfDiagonal), sunlight), c.shows)
            << c.away << " degrees from the sun, corners " << c.halfDiagonal << " degrees out";
    }
}

TEST(SkyTest, NoRayOfAViewDrawnWithoutTheSunComesNearIt) {
    const Vec3 sunlight = glm::normalize(Vec3(0.35f, -0.8f, 0.45f));
    int sunless = 0;
    for (float fov : {20.f, 60.f, 90.f})
        for (float aspect : {16.f / 9.f, 9.f / 16.f})
            for (float yaw = 0.f; yaw < 360.f; yaw += 7.5f)
                for (float pitch = -80.f; pitch <= 80.f; pitch += 20.f) {
                    const Quat view = glm::angleAxis(glm::radians(yaw), kUp) *
                                      glm::angleAxis(glm::radians(pitch), kRight);
                    const float up = std::tan(glm::radians(fov) * 0.5f), across = up * aspect;
                    const float half = std::atan(up * std::sqrt(1.f + aspect * aspect));
                    if (Shaders::sunShows(view * kForward, half, sunlight)) continue;
                    ++sunless;
                    for (float x = -1.f; x <= 1.f; x += 0.25f)
                        for (float y = -1.f; y <= 1.f; y += 0.25f) {
                            const Vec3 ray = glm::normalize(view * Vec3(x * across, y * up, 1.f));
                            ASSERT_LE(glm::dot(ray, -sunlight), Shaders::kSunlessCosine)
                                << "fov " << fov << " yaw " << yaw << " pitch " << pitch;
                        }
                }
    EXPECT_GT(sunless, 100) << "most views away from the sun go without it";
}

}  // namespace
