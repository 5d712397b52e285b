/*
 * Checks how a setting's name becomes an environment variable with a fallback, and which addresses
 * the system opener turns down before anything is launched.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app_config.h"
#include "platform/log.h"
#include "platform/url_opener.h"

TEST(AppConfig, SettingsAreReadFromTheEnvironmentUnderTheirOwnNames) {
    EXPECT_EQ(rt::AppConfig::EnvironmentName("StoreSecret"), "SARAVENTO_STORE_SECRET");
    EXPECT_EQ(rt::AppConfig::EnvironmentName("SocialPageDeepLink"),
              "SARAVENTO_SOCIAL_PAGE_DEEP_LINK");
    // Cleared first, so a value from the surrounding shell cannot decide the result, and again at
    // the end for later tests.
    unsetenv("SARAVENTO_VIDEO_CHANNEL_URL");
    EXPECT_EQ(rt::AppConfig::Get("VideoChannelUrl", "https://default"), "https://default");
    setenv("SARAVENTO_VIDEO_CHANNEL_URL", "https://elsewhere", 1);
    EXPECT_EQ(rt::AppConfig::Get("VideoChannelUrl", "https://default"), "https://elsewhere");
    setenv("SARAVENTO_VIDEO_CHANNEL_URL", "", 1);
    EXPECT_EQ(rt::AppConfig::Get("VideoChannelUrl", "https://default"), "https://default")
        << "an empty setting is no setting";
    unsetenv("SARAVENTO_VIDEO_CHANNEL_URL");
}

TEST(SystemUrlOpener, RefusesWhatCouldBeReadAsAnOptionOrIsNoAddress) {
    rt::SystemUrlOpener opener;
    const char* refused[] = {"", "-e rm", "--help", "no-scheme-here", ":nothing", "https://a\nb"};
    for (const char* address : refused) {
        SCOPED_TRACE(address);
        // A fresh capture for each address, so a message logged for an earlier one cannot satisfy
        // this check.
        rt::Log::Capture log;
        EXPECT_FALSE(opener.Open(address));
        EXPECT_TRUE(log.ContainsFragment("Not an address that can be opened"));
    }
}
