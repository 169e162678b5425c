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

// The read's completion only sets an event, like the other operations' handlers.
using ReadHandler = detail::EventCompletedHandler<abi::ReadCompletedHandler, abi::ReadOperation>;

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

// An unfinished read is cancelled when its waiter goes, like the other operations.
class ReadWaiter : public OperationWaiter<abi::ReadOperation, ReadHandler, abi::IBuffer*> {
  public:
    using OperationWaiter::OperationWaiter;
};

ThumbnailRead::ThumbnailRead(abi::IRandomAccessStreamReference* thumbnail, std::uint32_t max_bytes)
    : max_bytes_(max_bytes) {
    ComPtr<abi::StreamOperation> open;
    if (thumbnail == nullptr || max_bytes == 0 || FAILED(thumbnail->OpenReadAsync(open.put())) || !open) {
        fail();
        return;
    }
    open_ = std::make_unique<AsyncWaiter<abi::IRandomAccessStreamWithContentType*>>(std::move(open));
}

ThumbnailRead::~ThumbnailRead() = default;

std::optional<std::optional<std::vector<std::uint8_t>>> ThumbnailRead::wait(Duration wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Steps that have ended already are taken at once, so one look can go a long way.
    while (!outcome_) {
        if (open_) {
            abi::IRandomAccessStreamWithContentType* raw = nullptr;
            const std::optional<HRESULT> hr = open_->wait(left_until(deadline), &raw);
            if (!hr) {
                return std::nullopt;
            }
            open_.reset();
            if (FAILED(*hr) || raw == nullptr) {
                fail();
            } else {
                opened(raw);
            }
        } else if (read_) {
            abi::IBuffer* raw = nullptr;
            const std::optional<HRESULT> hr = read_->wait(left_until(deadline), &raw);
            if (!hr) {
                return std::nullopt;
            }
            read_.reset();
            if (FAILED(*hr) || raw == nullptr) {
                fail();
            } else {
                read_ended(raw);
            }
        } else {
            fail();
        }
    }
    return outcome_;
}

void ThumbnailRead::opened(abi::IRandomAccessStreamWithContentType* raw_stream) {
    const auto stream = ComPtr<abi::IRandomAccessStreamWithContentType>::attach(raw_stream);
    // The size the stream gives is checked before a byte is read; a stream that gives none is
    // read up to one byte past the cap, which tells "too large" from "exactly the cap".
    limit_ = static_cast<std::uint64_t>(max_bytes_) + 1;
    ComPtr<abi::IRandomAccessStream> random;
    UINT64 size = 0;
    if (SUCCEEDED(stream->QueryInterface(abi::iid<abi::IRandomAccessStream>(), random.put_void())) &&
        random && SUCCEEDED(random->get_Size(&size))) {
        if (size == 0 || size > max_bytes_) {
            fail();
            return;
        }
        limit_ = size;
    }
    if (FAILED(stream->QueryInterface(abi::iid<abi::IInputStream>(), input_.put_void())) || !input_) {
        fail();
        return;
    }
    chunk_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(kCoverReadChunk, limit_));
    buffer_ = make_read_buffer(chunk_);
    if (!buffer_) {
        fail();
        return;
    }
    bytes_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit_, kCoverReadChunk)));
    start_read();
}

void ThumbnailRead::start_read() {
    want_ = static_cast<UINT32>(std::min<std::uint64_t>(chunk_, limit_ - bytes_.size()));
    ComPtr<abi::ReadOperation> read;
    if (FAILED(input_->ReadAsync(buffer_.get(), want_, abi::InputStreamOptions::None, read.put())) || !read) {
        fail();
        return;
    }
    read_ = std::make_unique<ReadWaiter>(std::move(read));
}

void ThumbnailRead::read_ended(abi::IBuffer* raw_result) {
    // The bytes are in the buffer the read hands back, which need not be the one we passed.
    const auto result = ComPtr<abi::IBuffer>::attach(raw_result);
    UINT32 length = 0;
    UINT32 capacity = 0;
    if (FAILED(result->get_Length(&length)) || FAILED(result->get_Capacity(&capacity)) || length > want_ ||
        length > capacity) {
        fail();
        return;
    }
    if (length > 0) {
        ComPtr<abi::IBufferByteAccess> access;
        BYTE* data = nullptr;
        if (FAILED(result->QueryInterface(abi::iid<abi::IBufferByteAccess>(), access.put_void())) ||
            !access || FAILED(access->Buffer(&data)) || data == nullptr) {
            fail();
            return;
        }
        bytes_.insert(bytes_.end(), data, data + length);
    }
    // An empty read is the end of the stream.
    if (length == 0 || bytes_.size() >= limit_) {
        if (bytes_.empty() || bytes_.size() > max_bytes_) {
            fail();
        } else {
            outcome_.emplace(std::move(bytes_));
        }
        return;
    }
    start_read();
}

std::optional<std::vector<std::uint8_t>> read_thumbnail(abi::IRandomAccessStreamReference* thumbnail,
                                                        Duration timeout, std::uint32_t max_bytes) {
    ThumbnailRead read(thumbnail, max_bytes);
    std::optional<std::optional<std::vector<std::uint8_t>>> outcome = read.wait(timeout);
    return outcome ? std::move(*outcome) : std::nullopt;
}

}  // namespace velora::platform::win32
