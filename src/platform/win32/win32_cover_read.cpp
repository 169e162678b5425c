#include "platform/win32/win32_cover_read.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <vector>

#include "platform/win32/win32_await_async.h"
#include "platform/win32/win32_hstring.h"
#include "platform/win32/win32_unique_handle.h"
#include "platform/win32/win32_winrt_api.h"

namespace velora::platform::win32 {
namespace {

// A read's completed handler: sets its event and nothing else, from whatever thread the stream
// completes on (hence agile). It owns the event, so a completion that comes after the waiter gave
// up still finds it open.
class ReadHandler final : public abi::ReadCompletedHandler, public IAgileObject {
  public:
    ReadHandler() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    HANDLE event() const { return event_.get(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (id == IID_IUnknown || id == abi::iid<abi::ReadCompletedHandler>()) {
            *out = static_cast<abi::ReadCompletedHandler*>(this);
        } else if (id == abi::iid<IAgileObject>()) {
            *out = static_cast<IAgileObject*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(abi::ReadOperation*, AsyncStatus) noexcept override {
        SetEvent(event_.get());
        return S_OK;
    }

  private:
    ~ReadHandler() = default;

    std::atomic<ULONG> references_{1};
    UniqueHandle event_;
};

// The bounded wait of await_async for a read, whose operation reports progress and so has an
// interface (and a handler) of its own.
HRESULT await_read(abi::ReadOperation* operation, Duration timeout, abi::IBuffer** result) noexcept {
    AsyncStatus status = Started;
    HRESULT hr = detail::async_status(operation, &status);
    if (FAILED(hr)) {
        return hr;
    }
    if (status == Started) {
        auto handler = ComPtr<ReadHandler>::attach(new (std::nothrow) ReadHandler());
        if (!handler || handler->event() == nullptr) {
            return E_OUTOFMEMORY;
        }
        hr = operation->put_Completed(handler.get());
        if (FAILED(hr)) {
            return hr;
        }
        hr = detail::wait_or_cancel(operation, handler->event(), timeout);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return operation->GetResults(result);
}

// Our own buffer, for streams in this process. Agile: the stream fills it from its own thread,
// and we read it only once the read has completed.
class HeapBuffer final : public abi::IBuffer, public abi::IBufferByteAccess, public IAgileObject {
  public:
    explicit HeapBuffer(std::uint32_t capacity) : bytes_(capacity) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (id == IID_IUnknown || id == to_guid(kIidInspectable) || id == abi::iid<abi::IBuffer>()) {
            *out = static_cast<abi::IBuffer*>(this);
        } else if (id == abi::iid<abi::IBufferByteAccess>()) {
            *out = static_cast<abi::IBufferByteAccess*>(this);
        } else if (id == abi::iid<IAgileObject>()) {
            *out = static_cast<IAgileObject*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) noexcept override {
        if (count == nullptr || iids == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) noexcept override {
        if (name != nullptr) {
            *name = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) noexcept override {
        if (level == nullptr) {
            return E_POINTER;
        }
        *level = BaseTrust;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) noexcept override {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = static_cast<UINT32>(bytes_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) noexcept override {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = length_.load();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Length(UINT32 value) noexcept override {
        if (value > bytes_.size()) {
            return E_INVALIDARG;
        }
        length_ = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Buffer(BYTE** value) noexcept override {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = bytes_.data();
        return S_OK;
    }

  private:
    ~HeapBuffer() = default;

    std::atomic<ULONG> references_{1};
    std::vector<BYTE> bytes_;
    std::atomic<UINT32> length_{0};
};

Duration left_until(std::chrono::steady_clock::time_point deadline) {
    return std::max(Duration::zero(), deadline - std::chrono::steady_clock::now());
}

}  // namespace

ComPtr<abi::IBuffer> make_read_buffer(std::uint32_t capacity) {
    if (const WinRtApi* api = winrt_api()) {
        if (const auto name = HString::from_utf8(kBufferClass)) {
            ComPtr<abi::IBufferFactory> factory;
            ComPtr<abi::IBuffer> buffer;
            if (SUCCEEDED(api->ro_get_activation_factory(name->get(), abi::iid<abi::IBufferFactory>(),
                                                         factory.put_void())) &&
                factory && SUCCEEDED(factory->Create(capacity, buffer.put())) && buffer) {
                return buffer;
            }
        }
    }
    try {
        return ComPtr<abi::IBuffer>::attach(new HeapBuffer(capacity));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::optional<std::vector<std::uint8_t>> read_thumbnail(abi::IRandomAccessStreamReference* thumbnail,
                                                        Duration timeout, std::uint32_t max_bytes) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    ComPtr<abi::StreamOperation> open;
    if (thumbnail == nullptr || max_bytes == 0 || FAILED(thumbnail->OpenReadAsync(open.put())) || !open) {
        return std::nullopt;
    }
    abi::IRandomAccessStreamWithContentType* raw_stream = nullptr;
    if (FAILED(await_async(open.get(), left_until(deadline), &raw_stream)) || raw_stream == nullptr) {
        return std::nullopt;
    }
    const auto stream = ComPtr<abi::IRandomAccessStreamWithContentType>::attach(raw_stream);

    // The size the stream gives is checked before a byte is read; a stream that gives none is
    // read up to one byte past the cap, which tells "too large" from "exactly the cap".
    std::uint64_t limit = static_cast<std::uint64_t>(max_bytes) + 1;
    ComPtr<abi::IRandomAccessStream> random;
    UINT64 size = 0;
    if (SUCCEEDED(stream->QueryInterface(abi::iid<abi::IRandomAccessStream>(), random.put_void())) &&
        random && SUCCEEDED(random->get_Size(&size))) {
        if (size == 0 || size > max_bytes) {
            return std::nullopt;
        }
        limit = size;
    }
    ComPtr<abi::IInputStream> input;
    if (FAILED(stream->QueryInterface(abi::iid<abi::IInputStream>(), input.put_void())) || !input) {
        return std::nullopt;
    }
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(kCoverReadChunk, limit));
    const ComPtr<abi::IBuffer> buffer = make_read_buffer(chunk);
    if (!buffer) {
        return std::nullopt;
    }

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, kCoverReadChunk)));
    while (bytes.size() < limit) {
        const auto want = static_cast<UINT32>(std::min<std::uint64_t>(chunk, limit - bytes.size()));
        ComPtr<abi::ReadOperation> read;
        if (left_until(deadline) == Duration::zero() ||
            FAILED(input->ReadAsync(buffer.get(), want, abi::InputStreamOptions::None, read.put())) ||
            !read) {
            return std::nullopt;
        }
        abi::IBuffer* raw_result = nullptr;
        if (FAILED(await_read(read.get(), left_until(deadline), &raw_result)) || raw_result == nullptr) {
            return std::nullopt;
        }
        // The bytes are in the buffer the read hands back, which need not be the one we passed.
        const auto result = ComPtr<abi::IBuffer>::attach(raw_result);
        UINT32 length = 0;
        UINT32 capacity = 0;
        if (FAILED(result->get_Length(&length)) || FAILED(result->get_Capacity(&capacity)) || length > want ||
            length > capacity) {
            return std::nullopt;
        }
        if (length == 0) {
            break;  // the end of the stream
        }
        ComPtr<abi::IBufferByteAccess> access;
        BYTE* data = nullptr;
        if (FAILED(result->QueryInterface(abi::iid<abi::IBufferByteAccess>(), access.put_void())) ||
            !access || FAILED(access->Buffer(&data)) || data == nullptr) {
            return std::nullopt;
        }
        bytes.insert(bytes.end(), data, data + length);
    }
    if (bytes.empty() || bytes.size() > max_bytes) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace velora::platform::win32
