// "IsKeyDown" names: exactly the seven a script may use, each the GLFW key it says.

#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "app/ScriptKeys.h"

using namespace Lmf;

namespace {

// Wraps a recording callback in ScriptKeyQuery and checks two things for each name: the answer
// returned and the set of keys the callback was asked for.
TEST(ScriptKeysTest, ListedNamesAskForTheirKeyAndNoOtherNameAsksAtAll)
{
    struct Case {
        std::string_view name;
        std::optional<int> key;
    };
    const Case cases[] = {
        {"W", GLFW_KEY_W},         {"A", GLFW_KEY_A}, {"S", GLFW_KEY_S},   {"D", GLFW_KEY_D},
        {"SPACE", GLFW_KEY_SPACE}, {"E", GLFW_KEY_E}, {"Q", GLFW_KEY_Q},   {"w", std::nullopt},
        {"Space", std::nullopt},   {"87", std::nullopt}, {"", std::nullopt}, {"W ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> asked;
        const KeyQuery query = ScriptKeyQuery([&asked](int key) {
            asked.insert(key);
            // Every key counts as down, so a false answer can only come from the name being
            // refused.
            return true;
        });
        EXPECT_EQ(query(c.name), c.key.has_value());
        EXPECT_EQ(asked, c.key ? std::set<int>{*c.key} : std::set<int>{});
    }
}

} // namespace
