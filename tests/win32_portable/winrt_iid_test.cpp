/*
 * Checks how interface ids of generic WinRT instances are derived, and the GUID text functions the
 * checks rest on. A generic's id and its argument's signature go through pinterface_signature,
 * then parameterized_iid, and the result is compared as text with the published id. Further tests
 * look at the ready-made table of instances, the signature strings themselves, and parsing and
 * formatting in both directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/portable/win32_media_control_iids.h"
#include "platform/win32/portable/win32_winrt_iid.h"

namespace velora::platform::win32 {
namespace {

// One instance of a generic with a single argument. The argument is a type signature, either a
// short code such as "b1" or the longer text a signature function returns while the table is being
// built.
struct IidCase {
    const char* name;
    Guid generic;
    std::string argument;
    const char* expected;
};

// Expected ids as the Windows SDK publishes them for these instances.
const IidCase kInstances[] = {
    {"AsyncOperationOfManager", kIidAsyncOperationGeneric, session_manager_signature(),
     "3eec115e-7346-5c27-8c5f-da78514a277b"},
    {"CompletedHandlerOfManager", kIidAsyncOperationCompletedHandlerGeneric, session_manager_signature(),
     "10f0074e-923d-5510-8f4a-dde37754ca0e"},
    {"AsyncOperationOfMediaProperties", kIidAsyncOperationGeneric, media_properties_signature(),
     "b185e6f3-e0d8-51cb-913f-c98d48c93c46"},
    {"CompletedHandlerOfMediaProperties", kIidAsyncOperationCompletedHandlerGeneric,
     media_properties_signature(), "84593a3d-951a-55b6-8353-5205e577797b"},
    {"AsyncOperationOfBool", kIidAsyncOperationGeneric, "b1", "cdb5efb3-5788-509d-9be1-71ccb8a3362a"},
    {"CompletedHandlerOfBool", kIidAsyncOperationCompletedHandlerGeneric, "b1",
     "c1d3d1a2-ae17-5a5f-b5a2-bdcc8844889a"},
    {"VectorViewOfSession", kIidVectorViewGeneric, session_signature(),
     "9b2672da-5088-5a1d-acd9-a3fc5ef1cfa4"},
    {"ReferenceOfPlaybackType", kIidReferenceGeneric, media_playback_type_signature(),
     "e289f7d8-6ba7-50ab-9f13-6e4e51d15ca4"},
    // The playback type's reference is not its underlying integer's.
    {"ReferenceOfInt32", kIidReferenceGeneric, "i4", "548cefbd-bc8a-5fa0-8df2-957440fc8bf4"},
    {"ReferenceOfDouble", kIidReferenceGeneric, "f8", "2f2d6c29-5473-5f3e-92e7-96572bb990e2"},
    {"ReferenceOfBool", kIidReferenceGeneric, "b1", "3c00fd60-2950-5939-a21a-2d12c5a01b8a"},
};

class GenericInstanceIid : public ::testing::TestWithParam<IidCase> {};

TEST_P(GenericInstanceIid, MatchesPublishedId) {
    const auto& c = GetParam();
    // For AsyncOperationOfBool the signature is
    // "pinterface({9fc2b0bb-e446-44e2-aa61-9cab8f636af2};b1)", and the id derived from it must
    // print as cdb5efb3-5788-509d-9be1-71ccb8a3362a. One wrong character in the signature gives an
    // unrelated id, so a failure here says little about where the difference lies; the grammar
    // test below shows the text itself.
    EXPECT_EQ(format_guid(parameterized_iid(pinterface_signature(c.generic, {c.argument}))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Published, GenericInstanceIid, ::testing::ValuesIn(kInstances),
                         [](const auto& info) { return std::string(info.param.name); });

// The table the binding uses must hold each instance in its own field.
TEST(MediaControlIids, FieldsHoldTheirInstances) {
    const MediaControlIids& ids = media_control_iids();
    // The pointers refer to the fields of the table itself. The expected texts repeat those of
    // kInstances, so two fields exchanged by mistake fail here even while the derivation test
    // passes.
    const std::pair<const Guid*, const char*> fields[] = {
        {&ids.async_operation_of_manager, "3eec115e-7346-5c27-8c5f-da78514a277b"},
        {&ids.completed_handler_of_manager, "10f0074e-923d-5510-8f4a-dde37754ca0e"},
        {&ids.async_operation_of_media_properties, "b185e6f3-e0d8-51cb-913f-c98d48c93c46"},
        {&ids.completed_handler_of_media_properties, "84593a3d-951a-55b6-8353-5205e577797b"},
        {&ids.async_operation_of_bool, "cdb5efb3-5788-509d-9be1-71ccb8a3362a"},
        {&ids.completed_handler_of_bool, "c1d3d1a2-ae17-5a5f-b5a2-bdcc8844889a"},
        {&ids.vector_view_of_session, "9b2672da-5088-5a1d-acd9-a3fc5ef1cfa4"},
        {&ids.reference_of_playback_type, "e289f7d8-6ba7-50ab-9f13-6e4e51d15ca4"},
    };
    for (const auto& [field, expected] : fields) {
        EXPECT_EQ(format_guid(*field), expected);
    }
}

// Compares the text that goes into the derivation: a runtime class carries its name and its
// default interface's id in braces, an enum its name and underlying type, and a generic its id
// followed by the argument.
TEST(Signatures, FollowTheTypeSystemGrammar) {
    EXPECT_EQ(session_signature(),
              "rc(Windows.Media.Control.GlobalSystemMediaTransportControlsSession;"
              "{7148c835-9b14-5ae2-ab85-dc9b1c14e1a8})");
    EXPECT_EQ(media_playback_type_signature(), "enum(Windows.Media.MediaPlaybackType;i4)");
    EXPECT_EQ(pinterface_signature(kIidReferenceGeneric, {"b1"}),
              "pinterface({61c17706-2d65-11e0-9ae8-d48564015472};b1)");
}

struct ParseCase {
    const char* text;
    bool valid;
};

// Each accepted text must spell the id of kIidAsyncOperationGeneric, because the test compares the
// parsed value with that constant. Upper case and a matched pair of braces are allowed and give
// the same id.
const ParseCase kParseCases[] = {
    {"9fc2b0bb-e446-44e2-aa61-9cab8f636af2", true},
    {"{9FC2B0BB-E446-44E2-AA61-9CAB8F636AF2}", true},
    {"9fc2b0bb-e446-44e2-aa61-9cab8f636af", false},    // one digit short
    {"9fc2b0bb-e446-44e2-aa61-9cab8f636af2a", false},  // one digit long
    {"9fc2b0bbxe446-44e2-aa61-9cab8f636af2", false},   // separator replaced
    {"9fc2b0bb-e446-44e2-aa61-9cab8f636ag2", false},   // not a hex digit
    {"{9fc2b0bb-e446-44e2-aa61-9cab8f636af2", false},  // unbalanced brace
    {"", false},
};

class GuidParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GuidParsing, AcceptsOnlyTheCanonicalForm) {
    const auto parsed = parse_guid(GetParam().text);
    // The assertion ends the test on a mismatch; the check below then keeps the rejected texts,
    // which have no value, from being dereferenced.
    ASSERT_EQ(parsed.has_value(), GetParam().valid);
    if (parsed) {
        EXPECT_EQ(*parsed, kIidAsyncOperationGeneric);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, GuidParsing, ::testing::ValuesIn(kParseCases));

TEST(GuidFormatting, RoundTripsThroughParse) {
    for (const Guid& g : {kIidAsyncInfo, kIidAgileObject, kIidSessionManagerStatics}) {
        const auto parsed = parse_guid(format_guid(g));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, g);
    }
    // A round trip alone would also pass if parsing and formatting shared the same mistake, so one
    // id is compared with fixed text. It shows too that leading zeros are kept: 36 prints as
    // 00000036.
    EXPECT_EQ(format_guid(kIidAsyncInfo), "00000036-0000-0000-c000-000000000046");
}

}  // namespace
}  // namespace velora::platform::win32
