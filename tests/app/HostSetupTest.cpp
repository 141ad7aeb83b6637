/*
 * Puts a host chosen by name into a fresh test world and checks which platform the application
 * then reports and what the Java-side fields answer.
 */
#include <gtest/gtest.h>

#include "app/HostSetup.h"
#include "app/hosts/DesktopHost.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"
#include "tests/support/World.h"

namespace {

TEST(HostSetup, TheDesktopHostStandsForTheDeviceExceptInAnEditorRun) {
    struct Case {
        std::string host;
        bool editor;
        engine::RuntimePlatform platform;
    };
    const Case cases[] = {{"none", false, engine::RuntimePlatform::LinuxPlayer},
                          {"desktop", false, engine::RuntimePlatform::Android},
                          {"desktop", true, engine::RuntimePlatform::LinuxPlayer}};
    for (const Case& c : cases) {
        test::World w;
        // Set before the host goes in, since the outcome depends on it: "desktop" gives Android
        // with the flag off and LinuxPlayer with it on.
        engine::app().setEditor(c.editor);
        app::Options o;
        o.platformName = "MI";
        o.enableAD = false;
        std::string error;
        ASSERT_TRUE(app::installHost(w.rt(), c.host, o, false, error)) << error;
        EXPECT_EQ(engine::app().platform(), c.platform) << c.host << c.editor;
        // With no host, reading a static field throws JavaError, so this row skips the field
        // checks below.
        if (c.host == "none") {
            EXPECT_THROW(engine::host().staticStringField("platformName"), engine::JavaError);
            continue;
        }
        EXPECT_EQ(engine::host().staticStringField("platformName"), "MI");
        EXPECT_FALSE(engine::host().activityBoolField("EnableAD"));
        EXPECT_TRUE(w.rt().service<hosts::DesktopHost>());
    }
}

}  // namespace
