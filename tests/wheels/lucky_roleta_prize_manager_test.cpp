/*
 * Checks that a prize list becomes one named row per prize, and that the list loads from JSON. The
 * row tests build a manager by hand around a small row factory, run frames, then read the labels
 * back from the container. The loading tests need no runtime and work on the list value alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene_object.h"
#include "support/headless.h"
#include "wheels/lucky_roleta_prize_manager.h"

using testing_support::HeadlessTest;

namespace {

// A row whose name label is its second child, as the list expects.
rt::SceneObject& Row(rt::Runtime& rt, rt::SceneObject* parent) {
    rt::SceneObject& row = rt.Create("Row", parent);
    rt.Create("Picture", &row).AddComponent<rt::Image>();
    // The placeholder text would show up in RowNames if the manager failed to overwrite it with
    // the prize's name.
    rt.Create("Name", &row).AddComponent<rt::Text>().text = "template";
    return row;
}

}  // namespace

class PrizeListTest : public HeadlessTest {
protected:
    rt::SceneObject& Build(std::vector<std::string> names) {
        rt::SceneObject& o = Runtime().Create("Prizes");
        container = &Runtime().Create("List", &o);
        auto& m = o.AddComponent<LuckyRoletaPrizeManager>();
        for (auto& n : names) m.luckyRoletaPrizeObject.PrizeObjectsList.push_back({{}, n, 1});
        // The factory and container can be set after AddComponent because rows are made during the
        // first frame, not when the component is added.
        m.PrizeObject_Prefab = Row;
        m.sf_prizeObjectTransform = container;
        return o;
    }
    // Call Build first: container is null until then.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < container->ChildCount(); ++i)
            out.push_back(container->Child(i)->Child(1)->GetComponent<rt::Text>()->text);
        return out;
    }
    rt::SceneObject* container = nullptr;
};

TEST_F(PrizeListTest, ThreePrizesMakeThreeRowsInListOrderAtTheEndOfTheFirstFrame) {
    Build({"500 Coins", "25 Stars", "Grand Prize"});
    EXPECT_EQ(container->ChildCount(), 0u);
    Frames(1);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"500 Coins", "25 Stars", "Grand Prize"}));
    // Five more frames would expose a manager that adds its rows again on each update.
    Frames(5);
    EXPECT_EQ(container->ChildCount(), 3u) << "the list is made once";
}

TEST_F(PrizeListTest, EmptyListMakesNoRows) {
    Build({});
    Frames(3);
    EXPECT_EQ(container->ChildCount(), 0u);
}

TEST(PrizeListAsset, ReadsNamesInOrderAndRefusesARowWithoutAName) {
    LuckyRoletaPrizeObject list;
    ASSERT_TRUE(LuckyRoletaPrizeObject::FromJson(nlohmann::json::parse(R"({"PrizeObjectsList":[
            {"itemSprite":"coin","itemName":"500 Coins","itemPrice":500},
            {"itemName":"5 Stars"}]})"),
                                                 list));
    // The second entry has neither sprite nor price and is still accepted.
    ASSERT_EQ(list.PrizeObjectsList.size(), 2u);
    EXPECT_EQ(list.PrizeObjectsList[0].itemName, "500 Coins");
    EXPECT_EQ(list.PrizeObjectsList[0].itemSprite.name, "coin");
    EXPECT_EQ(list.PrizeObjectsList[0].itemPrice, 500);
    EXPECT_EQ(list.PrizeObjectsList[1].itemName, "5 Stars");

    EXPECT_FALSE(LuckyRoletaPrizeObject::FromJson(
        nlohmann::json::parse(R"({"PrizeObjectsList":[{"itemPrice":3}]})"), list));
    // The refused parse was given the list already filled above, and its two entries must survive.
    EXPECT_EQ(list.PrizeObjectsList.size(), 2u);

    LuckyRoletaPrizeObject authored;
    ASSERT_TRUE(LuckyRoletaPrizeObject::Load("LuckyRoleta/Lucky Roleta Prize Object", authored));
    EXPECT_EQ(authored.PrizeObjectsList.size(), 12u);
    LuckyRoletaPrizeObject missing;
    EXPECT_FALSE(LuckyRoletaPrizeObject::Load("LuckyRoleta/No Such List", missing));
}
