// A scene object's transform stamp: the physics layer trusts an unchanged stamp to mean an
// unchanged local transform, so a missed change would leave a body where the game no longer
// is, and a shared stamp would let one object pass for another.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/runtime.h"
#include "platform/scene_object.h"
#include "support/headless.h"

namespace {

using rt::Quat;
using rt::SceneObject;
using rt::Vec3;

class TransformStampTest : public testing_support::HeadlessTest {};

TEST_F(TransformStampTest, ChangesWithTheBitsOfAnyLocalValueAndOnlyThen) {
    SceneObject& o = Runtime().Create("Box");
    o.SetLocalPosition({1, 2, 3});
    o.SetLocalRotation(Quat::Euler(0, 30, 0));
    o.SetLocalScale({2, 2, 2});
    struct Case {
        const char* what;
        std::function<void()> write;
        bool changes;
    } cases[] = {
        {"the same position", [&] { o.SetLocalPosition({1, 2, 3}); }, false},
        {"the same rotation", [&] { o.SetLocalRotation(Quat::Euler(0, 30, 0)); }, false},
        {"the same scale", [&] { o.SetLocalScale({2, 2, 2}); }, false},
        {"another position", [&] { o.SetLocalPosition({1, 2, 4}); }, true},
        {"another rotation", [&] { o.SetLocalRotation(Quat::Euler(0, 31, 0)); }, true},
        {"another scale", [&] { o.SetLocalScale({2, 3, 2}); }, true},
        {"-0 over 0", [&] { o.SetLocalPosition({-0.0f, 2, 4}); }, true},
        {"0 over -0", [&] { o.SetLocalPosition({0.0f, 2, 4}); }, true},
        {"a world position", [&] { o.SetPosition({5, 5, 5}); }, true},
        {"a world rotation", [&] { o.SetRotation(Quat::Euler(10, 0, 0)); }, true},
        {"an euler turn", [&] { o.SetLocalEuler({0, 0, 45}); }, true},
        {"the same euler turn", [&] { o.SetLocalEuler({0, 0, 45}); }, false},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = o.TransformStamp();
        c.write();
        EXPECT_EQ(o.TransformStamp() != before, c.changes) << c.what;
    }
}

TEST_F(TransformStampTest, NoTwoObjectsOrChangesShareAStamp) {
    std::set<std::uint64_t> seen;
    SceneObject& parent = Runtime().Create("Parent");
    EXPECT_TRUE(seen.insert(parent.TransformStamp()).second);
    for (int i = 0; i < 20; ++i) {
        SceneObject& child = Runtime().Create("Child" + std::to_string(i), &parent);
        EXPECT_TRUE(seen.insert(child.TransformStamp()).second) << "a new object";
        child.SetLocalPosition({static_cast<float>(i + 1), 0, 0});
        EXPECT_TRUE(seen.insert(child.TransformStamp()).second) << "a moved object";
        // Back to the bits it had: still a stamp of its own, as a reader cannot tell.
        child.SetLocalPosition({});
        EXPECT_TRUE(seen.insert(child.TransformStamp()).second) << "moved back";
    }
    // Moving the parent changes its children's world poses, not their local transforms: the
    // physics layer reads the parent's stamp up the chain for that.
    const std::uint64_t child = parent.Child(0)->TransformStamp();
    parent.SetLocalPosition({0, 9, 0});
    EXPECT_EQ(parent.Child(0)->TransformStamp(), child);
    EXPECT_TRUE(seen.insert(parent.TransformStamp()).second);
}

}  // namespace
