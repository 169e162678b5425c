/*
 * Pins the UI Automation ids and numbers that the portable header declares to the published
 * values, written here as literals. Two tables feed two parameterized tests: class and interface
 * ids are compared as text through format_guid, control types, properties, patterns and scopes as
 * plain integers. A mistyped constant thus fails under its own name, without any UI Automation
 * object being created.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/portable/win32_uia_ids.h"
#include "platform/win32/portable/win32_winrt_iid.h"

namespace velora::platform::win32::uia {
namespace {

struct IdCase {
    const char* name;
    Guid declared;
    const char* published;
};

// The published text must be lower case and without braces, the form format_guid gives. The name
// becomes part of the test's name, so it has to be unique in the table and made of letters, digits
// or underscores.
const IdCase kIds[] = {
    {"CUIAutomation8", kClsidCUIAutomation8, "e22ad333-b25f-460c-83d0-0581107395c9"},
    {"CUIAutomation", kClsidCUIAutomation, "ff48dba4-60ef-4201-aa87-54103eef594e"},
    {"IUIAutomation", kIidAutomation, "30cbe57d-d9d0-452a-ab13-7ac5ac4825ee"},
    {"IUIAutomation2", kIidAutomation2, "34723aff-0c9d-49d0-9896-7ab52df8cd8a"},
    {"IUIAutomationElement", kIidElement, "d22108aa-8ac5-49a5-837b-37bbb3d7591e"},
    {"IUIAutomationElementArray", kIidElementArray, "14314595-b4bc-4055-95f2-58f2e42c9855"},
    {"IUIAutomationTreeWalker", kIidTreeWalker, "4042c624-389c-4afc-a630-9df854a541fc"},
    {"IUIAutomationSelectionItemPattern", kIidSelectionItemPattern, "a8efa66a-0fda-421a-9194-38021f3578ea"},
};

class UiaInterfaceId : public ::testing::TestWithParam<IdCase> {};

TEST_P(UiaInterfaceId, IsThePublishedId) {
    EXPECT_EQ(format_guid(GetParam().declared), GetParam().published);
}

INSTANTIATE_TEST_SUITE_P(Published, UiaInterfaceId, ::testing::ValuesIn(kIds),
                         [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    int declared;
    int published;
};

// Braces refuse a constant that does not fit an int, so no declared value is cut short before it
// is compared.
const NumberCase kNumbers[] = {
    {"TabControlType", kTabControlType, 50018},
    {"TabItemControlType", kTabItemControlType, 50019},
    {"DocumentControlType", kDocumentControlType, 50030},
    {"ControlTypeProperty", kControlTypeProperty, 30003},
    {"NameProperty", kNameProperty, 30005},
    {"SelectionItemPattern", kSelectionItemPattern, 10010},
    {"TreeScopeDescendants", kTreeScopeDescendants, 4},
};

class UiaNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(UiaNumber, IsThePublishedNumber) {
    EXPECT_EQ(GetParam().declared, GetParam().published);
}

INSTANTIATE_TEST_SUITE_P(Published, UiaNumber, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velora::platform::win32::uia
