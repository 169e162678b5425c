/*
 * Derives the interface ids of the generic Windows Runtime instances used for media control.
 * Signature strings for the type arguments are combined with a generic interface's id, and the
 * resulting pinterface signature is turned into a Guid. The whole set is computed once into kIds,
 * and media_control_iids() only hands out a reference to it.
 */
#include "platform/win32/portable/win32_media_control_iids.h"

namespace velora::platform::win32 {

std::string session_manager_signature() {
    return runtime_class_signature(kSessionManagerClass, kIidSessionManager);
}

std::string session_signature() {
    return runtime_class_signature(kSessionClass, kIidSession);
}

std::string media_properties_signature() {
    return runtime_class_signature(kMediaPropertiesClass, kIidSessionMediaProperties);
}

// An enum's signature needs only its name here, while the class signatures above also take an
// interface id.
std::string media_playback_type_signature() {
    return enum_signature(kMediaPlaybackTypeEnum);
}

namespace {

// Covers generics with a single type argument; the same argument under a different generic id
// yields a different Guid.
Guid instance(const Guid& generic, const std::string& argument) {
    return parameterized_iid(pinterface_signature(generic, {argument}));
}

MediaControlIids compute() {
    MediaControlIids ids;
    ids.async_operation_of_manager = instance(kIidAsyncOperationGeneric, session_manager_signature());
    // An operation and its completed handler must be built from the same argument, or the
    // handler's id would belong to another result type.
    ids.completed_handler_of_manager =
        instance(kIidAsyncOperationCompletedHandlerGeneric, session_manager_signature());
    ids.async_operation_of_media_properties =
        instance(kIidAsyncOperationGeneric, media_properties_signature());
    ids.completed_handler_of_media_properties =
        instance(kIidAsyncOperationCompletedHandlerGeneric, media_properties_signature());
    ids.async_operation_of_bool = instance(kIidAsyncOperationGeneric, kBooleanSignature);
    ids.completed_handler_of_bool = instance(kIidAsyncOperationCompletedHandlerGeneric, kBooleanSignature);
    ids.vector_view_of_session = instance(kIidVectorViewGeneric, session_signature());
    ids.reference_of_playback_type = instance(kIidReferenceGeneric, media_playback_type_signature());
    return ids;
}

// Dynamic initialization of a namespace-scope constant: done at load, before anything can ask.
const MediaControlIids kIds = compute();

}  // namespace

const MediaControlIids& media_control_iids() noexcept {
    return kIds;
}

}  // namespace velora::platform::win32
