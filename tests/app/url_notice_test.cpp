// FOLLOW US and VIDEOS hand an address to the system; when it cannot be opened the window
// says so for a few seconds instead of failing silently.
#include "url_notice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/time.h"
#include "platform/url_opener.h"
#include "support/main_scene_fixture.h"

using namespace testing_support;

namespace {

// Opens every address but those it is told cannot be opened.
class PickyOpener : public rt::UrlOpener {
public:
    explicit PickyOpener(std::set<std::string>* refused) : refused_(refused) {}
    bool Open(const std::string& address) override {
        asked.push_back(address);
        return !refused_->contains(address) && !refused_->contains("*");
    }
    std::vector<std::string> asked;

private:
    std::set<std::string>* refused_;
};

class UrlNoticeTest : public MainSceneTest {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        auto inner = std::make_unique<PickyOpener>(&refused);
        picky = inner.get();
        auto opener = std::make_unique<app::NoticingUrlOpener>(
            std::move(inner), [] { return static_cast<double>(rt::Time::RealTime()); });
        noticing = opener.get();
        rt::UrlOpener::Install(std::move(opener));
    }
    void TearDown() override {
        rt::UrlOpener::Install(std::make_unique<rt::RecordingUrlOpener>());
        MainSceneTest::TearDown();
    }
    std::set<std::string> refused;
    PickyOpener* picky = nullptr;
    app::NoticingUrlOpener* noticing = nullptr;
};

TEST_F(UrlNoticeTest, AnAddressThatCannotBeOpenedIsToldForAFewSeconds) {
    struct Case {
        const char* button;
        bool refuseAll;  // nothing opens
        bool noticed;
    };
    const Case cases[] = {
        {"Canvas_Menu/BtnSocial", true, true},
        {"Canvas_Menu/BtnVideo", true, true},
        // The app link fails where the social app is not installed; the web page then opens.
        {"Canvas_Menu/BtnSocial", false, false},
        {"Canvas_Menu/BtnVideo", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.refuseAll ? ", nothing opens" : ""));
        refused.clear();
        picky->asked.clear();
        Seconds(app::NoticingUrlOpener::kNoticeSeconds + 1);
        ASSERT_EQ(noticing->Notice(), "");
        if (c.refuseAll) refused.insert("*");
        Tap(c.button);
        ASSERT_FALSE(picky->asked.empty());
        if (!c.refuseAll && picky->asked.size() > 1) refused.insert(picky->asked.front());
        // The app link refused, the web page opened: asked again in the same order.
        if (!c.refuseAll && std::string(c.button).ends_with("Social")) {
            picky->asked.clear();
            Tap(c.button);
        }
        const std::string notice = noticing->Notice();
        if (c.noticed) {
            EXPECT_NE(notice.find(picky->asked.back()), std::string::npos) << notice;
            Seconds(1);
            EXPECT_FALSE(noticing->Notice().empty()) << "gone too soon";
            Seconds(app::NoticingUrlOpener::kNoticeSeconds);
            EXPECT_EQ(noticing->Notice(), "") << "never goes";
        } else {
            EXPECT_EQ(notice, "");
        }
    }
}

}  // namespace
