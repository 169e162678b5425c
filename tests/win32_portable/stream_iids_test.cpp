#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/win32/portable/win32_stream_iids.h"

namespace velora::platform::win32 {
namespace {

// The instances a cover read asks for, against the ids the Windows SDK publishes for them.
TEST(StreamIids, FieldsHoldThePublishedInstances) {
    const StreamIids& ids = stream_iids();
    const std::pair<const Guid*, const char*> fields[] = {
        {&ids.async_operation_of_stream, "c4a57c5e-32b0-55b3-ad13-ce1c23041ed6"},
        {&ids.completed_handler_of_stream, "3dddecf4-1d39-58e8-83b1-dbed541c7f35"},
        {&ids.read_operation, "d26b2819-897f-5c7d-84d6-56d796561431"},
        {&ids.read_completed_handler, "06386a7a-e009-5b0b-ab68-a8e48b516647"},
    };
    for (const auto& [field, expected] : fields) {
        EXPECT_EQ(format_guid(*field), expected);
    }
}

// A generic with two arguments: both follow the generic's id, in order, separated by ';'.
TEST(StreamIids, TwoArgumentSignatureKeepsTheOrder) {
    EXPECT_EQ(pinterface_signature(kIidAsyncOperationWithProgressGeneric, {guid_signature(kIidBuffer), "u4"}),
              "pinterface({b5d036d7-e297-498f-ba60-0289e76e23dd};{905a0fe0-bc53-11df-8c49-001e4fc686da};u4)");
}

}  // namespace
}  // namespace velora::platform::win32
