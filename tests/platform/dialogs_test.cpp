// dialogs_test.cpp -- the words on a message box's buttons follow the
// system's language, as the system's own boxes do.
#include "engine/platform/dialogs.h"
#include "locale_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Each test gets a LocaleEnvironment, so the locale variables the cases set are put back when it
// ends.
class BoxLabels : public ::testing::Test {
protected:
    // These are in the order of each case's values: all, messages, lang.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    LocaleEnvironment saved_;
};

// The first non-empty variable decides. The labels are French only when its language part is fr,
// whatever the region or charset. So C.UTF-8 in LC_ALL beats French below it, and "french" does
// not count.
TEST_F(BoxLabels, FollowTheFirstLocaleVariableSet)
{
    struct Case {
        const char *all, *messages, *lang;  // null: unset
        bool french;
    } cases[] = {
        {nullptr, nullptr, "fr_FR.UTF-8", true},
        {nullptr, nullptr, "fr", true},
        {nullptr, nullptr, "fr_CA.ISO-8859-1", true},
        {nullptr, nullptr, "en_GB.UTF-8", false},
        {nullptr, nullptr, "de_DE.UTF-8", false},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, nullptr, false},
        {nullptr, "fr_BE.UTF-8", "en_US.UTF-8", true},
        {nullptr, "en_US.UTF-8", "fr_FR.UTF-8", false},
        {"fr_FR.UTF-8", "en_US.UTF-8", "en_US.UTF-8", true},
        {"C.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", false},
        {"", "", "fr_FR.UTF-8", true},  // empty counts as unset
        {nullptr, nullptr, "french", false},
    };
    for (const Case& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            // An unset case removes the variable, so a value from the machine's own environment
            // cannot decide the result.
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
        const Platform::BoxLabels labels = Platform::boxLabels();
        const std::string where = std::string(c.all ? c.all : "-") + " / " + (c.messages ? c.messages : "-") +
                                  " / " + (c.lang ? c.lang : "-");
        EXPECT_STREQ(labels.yes, c.french ? "Oui" : "Yes") << where;
        EXPECT_STREQ(labels.no, c.french ? "Non" : "No") << where;
        // OK reads the same in both languages.
        EXPECT_STREQ(labels.ok, "OK") << where;
    }
}

} // namespace
