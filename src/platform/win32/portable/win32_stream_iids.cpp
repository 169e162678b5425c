/*
 * Derives the ids of the generic asynchronous operations, and of their completed handlers, used to
 * open and read a stream. They are computed once into kIds, which stream_iids() returns by
 * reference.
 */
#include "platform/win32/portable/win32_stream_iids.h"

#include "platform/win32/portable/win32_media_control_iids.h"

namespace velora::platform::win32 {
namespace {

StreamIids compute() {
    // These arguments are interfaces, so their signature comes from the id alone, with no class
    // name.
    const std::string stream = guid_signature(kIidRandomAccessStreamWithContentType);
    const std::string buffer = guid_signature(kIidBuffer);
    StreamIids ids;
    ids.async_operation_of_stream =
        parameterized_iid(pinterface_signature(kIidAsyncOperationGeneric, {stream}));
    ids.completed_handler_of_stream =
        parameterized_iid(pinterface_signature(kIidAsyncOperationCompletedHandlerGeneric, {stream}));
    // Progress generics take two arguments, result type first and progress type second; swapping
    // them would give a different id.
    ids.read_operation = parameterized_iid(
        pinterface_signature(kIidAsyncOperationWithProgressGeneric, {buffer, kUInt32Signature}));
    ids.read_completed_handler = parameterized_iid(pinterface_signature(
        kIidAsyncOperationWithProgressCompletedHandlerGeneric, {buffer, kUInt32Signature}));
    return ids;
}

// Dynamic initialization of a namespace-scope constant: done at load, before anything can ask.
const StreamIids kIds = compute();

}  // namespace

const StreamIids& stream_iids() noexcept {
    return kIds;
}

}  // namespace velora::platform::win32
