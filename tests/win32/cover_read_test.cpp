// The bounded read of a session's thumbnail against a fake stream: whole reads in chunks, the
// byte cap from the stream's size and without one, hung opens and reads cancelled, and reads
// that hand back more than was asked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/win32/win32_cover_read.h"

namespace velora::platform::win32 {
namespace {

using std::chrono::milliseconds;

// Lives on the test's stack (or in a fake's container): reference counts are not kept.
template <typename... Interfaces>
struct Uncounted : Interfaces... {
    // One definition here overrides the IUnknown methods of each listed interface. The fixed
    // counts never reach zero and Release deletes nothing.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) noexcept override { return E_NOTIMPL; }
};

// What both kinds of operation share: a status under the test's control and its cancels.
template <typename Operation>
struct FakeOperation : Uncounted<Operation, IAsyncInfo> {
    // Completed by default, so a test that sets nothing gets an operation that is finished at
    // once; Started makes it hang.
    AsyncStatus status = Completed;
    int cancels = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        // Every other id, IUnknown included, is answered with the operation itself, so this query
        // never fails.
        if (id == abi::iid<IAsyncInfo>()) {
            *out = static_cast<IAsyncInfo*>(this);
        } else {
            *out = static_cast<Operation*>(this);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Id(UINT32*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* s) noexcept override {
        *s = status;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Cancel() noexcept override {
        // The status stays as it was: a cancelled operation still reads as Started until the test
        // changes it.
        ++cancels;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() noexcept override { return S_OK; }
};

// A buffer that says what the test wants about its length.
struct FakeBuffer : Uncounted<abi::IBuffer, abi::IBufferByteAccess> {
    // The storage is larger than both lengths the tests claim, 10 and 11, so either could be
    // copied without leaving it.
    std::vector<BYTE> bytes = std::vector<BYTE>(16, 7);
    UINT32 claimed_length = 0;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == abi::iid<abi::IBufferByteAccess>()) {
            *out = static_cast<abi::IBufferByteAccess*>(this);
            return S_OK;
        }
        *out = static_cast<abi::IBuffer*>(this);
        return S_OK;
    }
    // Claims 1048576 bytes, so the capacity gives no ground to refuse a length of 11; only the
    // count that was asked for does.
    HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* v) noexcept override {
        *v = 1U << 20;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Length(UINT32* v) noexcept override {
        *v = claimed_length;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Length(UINT32) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Buffer(BYTE** v) noexcept override {
        *v = bytes.data();
        return S_OK;
    }
};

struct FakeReadOperation : FakeOperation<abi::ReadOperation> {
    ComPtr<abi::IBuffer> result;
    HRESULT STDMETHODCALLTYPE put_Progress(IUnknown*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Progress(IUnknown**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Completed(abi::ReadCompletedHandler*) noexcept override {
        return S_OK;  // a started one never completes
    }
    HRESULT STDMETHODCALLTYPE get_Completed(abi::ReadCompletedHandler**) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetResults(abi::IBuffer** out) noexcept override {
        // A hung read has no result, and the AddRef below would go through a null pointer.
        if (status != Completed) {
            return E_FAIL;
        }
        *out = result.get();
        // The caller gets a reference of its own beside the one result keeps. The buffer may be
        // the reader's real, counted one, which would otherwise be released once too often.
        result->AddRef();
        return S_OK;
    }
};

// One object stands for three interfaces, and has_size and has_input each hide one of them from
// QueryInterface. ReadAsync does its work before it returns: it copies from data at position at,
// moves at on, and hands out an operation that is already finished unless hang_reads is set.
struct FakeStream
    : Uncounted<abi::IRandomAccessStreamWithContentType, abi::IRandomAccessStream, abi::IInputStream> {
    std::vector<std::uint8_t> data;
    bool has_size = true;
    UINT64 claimed_size = 0;  // 0: the data's own size
    bool has_input = true;
    bool hang_reads = false;
    FakeBuffer* hostile_result = nullptr;  // handed back instead of the caller's buffer
    std::size_t at = 0;
    std::vector<UINT32> asked;
    // A deque because emplace_back leaves earlier elements in place: the pointers given out by
    // ReadAsync stay valid, and a test can still count the cancels afterwards.
    std::deque<FakeReadOperation> reads;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        // With its flag off, an interface falls through to E_NOINTERFACE, which is how the reader
        // meets a stream without a size or without an input.
        if (id == abi::iid<abi::IRandomAccessStream>() && has_size) {
            *out = static_cast<abi::IRandomAccessStream*>(this);
        } else if (id == abi::iid<abi::IInputStream>() && has_input) {
            *out = static_cast<abi::IInputStream*>(this);
        } else if (id == IID_IUnknown || id == abi::iid<abi::IRandomAccessStreamWithContentType>()) {
            *out = static_cast<abi::IRandomAccessStreamWithContentType*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Size(UINT64* v) noexcept override {
        *v = claimed_size != 0 ? claimed_size : data.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReadAsync(abi::IBuffer* buffer, UINT32 count, abi::InputStreamOptions,
                                        abi::ReadOperation** op) noexcept override {
        // Noted before any branch, so hung and hostile reads are counted as well.
        asked.push_back(count);
        FakeReadOperation& read = reads.emplace_back();
        *op = &read;
        // The call itself succeeds and only the completion is missing, so the reader has nothing
        // but its deadline to end the wait.
        if (hang_reads) {
            read.status = Started;
            return S_OK;
        }
        if (hostile_result != nullptr) {
            read.result = ComPtr<abi::IBuffer>::attach(hostile_result);
            return S_OK;
        }
        ComPtr<abi::IBufferByteAccess> access;
        BYTE* bytes = nullptr;
        UINT32 capacity = 0;
        if (FAILED(buffer->QueryInterface(abi::iid<abi::IBufferByteAccess>(), access.put_void())) ||
            FAILED(access->Buffer(&bytes)) || FAILED(buffer->get_Capacity(&capacity)) || count > capacity) {
            return E_INVALIDARG;
        }
        // A read near the end is short, and one at the end is empty: once all 700 bytes of a
        // stream are given, at is 700 and n is 0.
        const std::size_t n = std::min<std::size_t>(count, data.size() - at);
        std::copy(data.begin() + static_cast<std::ptrdiff_t>(at),
                  data.begin() + static_cast<std::ptrdiff_t>(at + n), bytes);
        at += n;
        // The length is how a short or empty read shows; the bytes alone do not tell where the
        // data ends.
        buffer->put_Length(static_cast<UINT32>(n));
        // attach takes over a reference instead of adding one, so the count is raised first and
        // the caller's own reference is left alone.
        buffer->AddRef();
        read.result = ComPtr<abi::IBuffer>::attach(buffer);
        return S_OK;
    }
};

struct FakeStreamOperation : FakeOperation<abi::StreamOperation> {
    abi::IRandomAccessStreamWithContentType* stream = nullptr;
    // The handler is accepted and dropped, so an open that is Started never wakes its waiter.
    HRESULT STDMETHODCALLTYPE put_Completed(
        abi::IAsyncOperationCompletedHandler<abi::IRandomAccessStreamWithContentType*>*) noexcept override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Completed(
        abi::IAsyncOperationCompletedHandler<abi::IRandomAccessStreamWithContentType*>**) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetResults(abi::IRandomAccessStreamWithContentType** out) noexcept override {
        if (status != Completed) {
            return E_FAIL;
        }
        *out = stream;
        return S_OK;
    }
};

struct FakeReference : Uncounted<abi::IRandomAccessStreamReference> {
    FakeStream stream;
    FakeStreamOperation open;
    int opens = 0;
    // open points into this same object, so a copy would still open the stream of the one it was
    // copied from.
    FakeReference() { open.stream = &stream; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) noexcept override {
        *out = this;
        return S_OK;
    }
    // Every open gives the same operation, so its status holds from one call to the next and its
    // cancels add up.
    HRESULT STDMETHODCALLTYPE OpenReadAsync(abi::StreamOperation** op) noexcept override {
        ++opens;
        *op = &open;
        return S_OK;
    }
};

std::vector<std::uint8_t> pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The i / 256 term shifts each run of 256 bytes against the one before, so data displaced
        // by 256 does not compare equal: index 0 gives 0, index 1 gives 131 and index 256 gives 1.
        v[i] = static_cast<std::uint8_t>(i * 131 + i / 256);
    }
    return v;
}

class CoverReadTest : public ::testing::Test {
  protected:
    // SUCCEEDED also takes S_FALSE, for a thread that had COM already; that too needs its
    // CoUninitialize.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
    void TearDown() override { CoUninitialize(); }
    FakeReference reference_;
};

TEST_F(CoverReadTest, ReadsTheWholeStreamInChunks) {
    reference_.stream.data = pattern(150000);
    const auto bytes = read_thumbnail(&reference_, milliseconds(2000));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, reference_.stream.data);
    // Two full chunks and the rest, nothing asked past the stream's size.
    EXPECT_EQ(reference_.stream.asked,
              (std::vector<UINT32>{kCoverReadChunk, kCoverReadChunk, 150000 - 2 * kCoverReadChunk}));
}

TEST_F(CoverReadTest, StreamSizeOverTheCapOrEmptyIsRefusedBeforeAnyRead) {
    reference_.stream.data = pattern(100);
    // Only 100 bytes are there, so the refusal can come from the claimed size alone.
    reference_.stream.claimed_size = kMaxCoverBytes + 1ULL;
    EXPECT_FALSE(read_thumbnail(&reference_, milliseconds(2000)));
    // Zero makes get_Size fall back to the data's size, which is 0 after the clear.
    reference_.stream.claimed_size = 0;
    reference_.stream.data.clear();
    EXPECT_FALSE(read_thumbnail(&reference_, milliseconds(2000)));
    EXPECT_TRUE(reference_.stream.asked.empty());
}

TEST_F(CoverReadTest, WithoutASizeTheReadStopsOnePastTheCap) {
    reference_.stream.has_size = false;
    reference_.stream.data = pattern(1500);
    // The stream holds 1500 bytes against a cap of 1000, and nothing announces that beforehand.
    EXPECT_FALSE(read_thumbnail(&reference_, milliseconds(2000), 1000));
    std::size_t total = 0;
    for (const UINT32 n : reference_.stream.asked) {
        total += n;
    }
    // Byte 1001 is what tells a stream over the cap from one of exactly 1000. Only the sum is
    // checked, so the split into reads is left open.
    EXPECT_EQ(total, 1001U);

    // A shorter stream ends with an empty read and is taken whole.
    FakeReference shorter;
    // A fresh reference, since the first stream's position has moved on and its asked list is
    // filled.
    shorter.stream.has_size = false;
    shorter.stream.data = pattern(700);
    const auto bytes = read_thumbnail(&shorter, milliseconds(2000), 1000);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, shorter.stream.data);
}

TEST_F(CoverReadTest, HungOpenAndHungReadAreCancelledAtTheDeadline) {
    reference_.stream.data = pattern(100);
    reference_.open.status = Started;
    EXPECT_FALSE(read_thumbnail(&reference_, milliseconds(50)));
    EXPECT_EQ(reference_.open.cancels, 1);
    EXPECT_TRUE(reference_.stream.asked.empty());

    // The open is used again, and its cancel left it Started.
    reference_.open.status = Completed;
    reference_.stream.hang_reads = true;
    EXPECT_FALSE(read_thumbnail(&reference_, milliseconds(50)));
    // front() needs an element, so a wrong count has to end the test here.
    ASSERT_EQ(reference_.stream.reads.size(), 1U);
    EXPECT_EQ(reference_.stream.reads.front().cancels, 1);
}

TEST_F(CoverReadTest, ReadHandingBackMoreThanAskedIsRefused) {
    reference_.stream.data = pattern(10);
    FakeBuffer hostile;
    hostile.claimed_length = 11;  // one past the 10 asked
    reference_.stream.hostile_result = &hostile;
    // Refused although the buffer really stores 16 bytes: the measure is the count asked.
    EXPECT_FALSE(read_thumbnail(&reference_, milliseconds(2000)));
    hostile.claimed_length = 10;  // within what was asked: its bytes are taken
    const auto bytes = read_thumbnail(&reference_, milliseconds(2000));
    ASSERT_TRUE(bytes);
    // Ten sevens and not pattern(10): the bytes come from the buffer the operation returned, not
    // from the one passed in.
    EXPECT_EQ(*bytes, std::vector<std::uint8_t>(10, 7));
}

TEST_F(CoverReadTest, StreamWithoutAnInputIsNoCover) {
    reference_.stream.data = pattern(10);
    reference_.stream.has_input = false;
    EXPECT_FALSE(read_thumbnail(&reference_, milliseconds(2000)));
    // A null reference is a valid argument and means no cover.
    EXPECT_FALSE(read_thumbnail(nullptr, milliseconds(2000)));
}

}  // namespace
}  // namespace velora::platform::win32
