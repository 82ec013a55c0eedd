/*
 * Checks how a hook keeps and calls its actions. Actions run in the order they were added, and the
 * same one may be added twice. Removal goes by equality: bindings match by object and method,
 * while a lambda action matches itself but not another with the same body.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hook/Hook.h"

using ::testing::ElementsAre;

namespace {

struct Listener {
    std::vector<std::string>* out;
    std::string name;
    void onRaise(int value) { out->push_back(name + std::to_string(value)); }
};

TEST(HookTest, RaisesInBindingOrderAndRemovesTheLastEqualBinding) {
    std::vector<std::string> out;
    Listener a{&out, "a"}, b{&out, "b"};
    platform::Hook<int> hook;
    hook.raise(0);  // empty: nothing happens
    hook.add(platform::Action<int>::bind(&a, &Listener::onRaise));
    hook.add(platform::Action<int>::bind(&b, &Listener::onRaise));
    hook.add(platform::Action<int>::bind(&a, &Listener::onRaise));
    hook.raise(1);
    EXPECT_THAT(out, ElementsAre("a1", "b1", "a1"));
    out.clear();
    hook.remove(platform::Action<int>::bind(&a, &Listener::onRaise));  // a fresh bind is equal
    hook.raise(2);
    // Taking out the first equal binding instead would leave b before a.
    EXPECT_THAT(out, ElementsAre("a2", "b2"));
}

TEST(HookTest, LambdaActionsAreRemovedOnlyByThemselves) {
    int calls = 0;
    platform::Hook<> hook;
    platform::Action<> first([&] { ++calls; });
    platform::Action<> lookalike([&] { ++calls; });
    hook.add(first);
    hook.remove(lookalike);
    hook.raise();
    EXPECT_EQ(calls, 1);
    hook.remove(first);
    hook.raise();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(hook.empty());
}

TEST(HookTest, AHandlerThatUnbindsDuringARaiseDoesNotDisturbIt) {
    std::vector<int> out;
    platform::Hook<> hook;
    platform::Action<> second([&] { out.push_back(2); });
    hook.add([&] {
        out.push_back(1);
        hook.remove(second);
    });
    hook.add(second);
    hook.raise();
    hook.raise();
    // The first raise still reaches the second action after its removal, giving 1, 2; the next
    // raise adds only 1.
    EXPECT_THAT(out, ElementsAre(1, 2, 1));
}

}  // namespace
