/*
 * Runs RunKeyStore against the real registry and checks it with direct registry calls, so the
 * store is not judged by its own reads alone. Tests plant values with put_raw, act through store_
 * and look at the outcome with has_value or read_value. Writes and deletes need open_for_change
 * first and stop working after close, while read_value needs no such call. The last two tests pass
 * a store to switch_launch_at_sign_in, once with a usable key and once with a root handle that
 * cannot be opened.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "config/launch_at_sign_in.h"
#include "platform/win32/win32_run_key_store.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_wide.h"

namespace velora::platform::win32 {
namespace {

// Each test gets its own key under HKCU\Software, never the real Run key, removed afterwards.
class RunKeyStoreTest : public ::testing::Test {
  protected:
    // store_ is built from sub_key_, which works because sub_key_ is declared first and members
    // are initialized in declaration order. The random number keeps runs at the same time out of
    // each other's key.
    RunKeyStoreTest()
        : sub_key_(L"Software\\VeloraMediaControlTests\\" + std::to_wstring(std::random_device{}())),
          store_(HKEY_CURRENT_USER, sub_key_) {}
    // The store lets go of its handle first, because Windows keeps a deleted key around until the
    // last handle to it is closed.
    ~RunKeyStoreTest() override {
        store_.close();
        RegDeleteTreeW(HKEY_CURRENT_USER, sub_key_.c_str());
    }

    // Writes past the store, so a test can plant types and sizes of its own choice. The key is
    // created if it is missing. size counts bytes and nothing is appended: sizeof on a string
    // literal's array includes the terminating zero, sizeof on a bare array of units does not.
    void put_raw(const wchar_t* name, DWORD type, const void* bytes, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, sub_key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Passes no data buffer, so Windows reports only the type and the size in bytes. RRF_RT_ANY
    // accepts a value of any type, which lets the caller check the type itself.
    bool has_value(const wchar_t* name, DWORD* type = nullptr, DWORD* size = nullptr) const {
        DWORD t = 0;
        DWORD s = 0;
        const bool found = RegGetValueW(HKEY_CURRENT_USER, sub_key_.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND,
                                        &t, nullptr, &s) == ERROR_SUCCESS;
        if (type != nullptr) {
            *type = t;
        }
        if (size != nullptr) {
            *size = s;
        }
        return found;
    }

    std::wstring sub_key_;
    RunKeyStore store_;
};

// Reading creates the missing key as a side effect. opened without present means the key is there
// but the value is not; a key that cannot be opened gives opened == false instead.
TEST_F(RunKeyStoreTest, MissingKeyIsCreatedAndHoldsNoValue) {
    const LaunchValue value = store_.read_value();
    EXPECT_TRUE(value.opened);
    EXPECT_FALSE(value.present);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, sub_key_.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

// text is the UTF-8 handed to write_value, stored the same text in UTF-16 as the registry should
// hold it.
struct WriteCase {
    const char* name;
    std::string text;
    std::u16string stored;  // without the terminating zero
};

const WriteCase kWriteCases[] = {
    {"QuotedPath", "\"C:\\Program Files\\Velora\\VeloraMediaControl.exe\"",
     u"\"C:\\Program Files\\Velora\\VeloraMediaControl.exe\""},
    {"NonAscii", "\"C:\\Users\\J\xc3\xbcrgen\\\xe9\x9f\xb3\xe4\xb9\x90.exe\"",
     u"\"C:\\Users\\J\u00fcrgen\\\u97f3\u4e50.exe\""},
    // Stored as REG_SZ, so nothing expands the percent signs when Windows starts the program.
    {"SpacesAndPercentSigns", "\"C:\\Tools\\100% sure\\%APPDATA%\\V M C.exe\"",
     u"\"C:\\Tools\\100% sure\\%APPDATA%\\V M C.exe\""},
    {"Empty", "", u""},
};

// The base fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class RunKeyWrite : public RunKeyStoreTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(RunKeyWrite, StoresUtf16TextWithItsTerminatingZero) {
    ASSERT_EQ(store_.open_for_change(), 0);
    ASSERT_EQ(store_.write_value(GetParam().text), 0);
    store_.close();

    DWORD type = 0;
    DWORD size = 0;
    ASSERT_TRUE(has_value(L"VeloraMediaControl", &type, &size));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The size is in bytes and counts the zero: the "Empty" row gives (0 + 1) * 2 = 2.
    EXPECT_EQ(size, (GetParam().stored.size() + 1) * 2);

    const LaunchValue value = store_.read_value();
    EXPECT_TRUE(value.present);
    EXPECT_TRUE(value.text_type);
    // read_value hands back the units as stored, terminating zero included; launch_value_text is
    // what yields the text without it.
    EXPECT_EQ(value.data, GetParam().stored + u'\0');
}

INSTANTIATE_TEST_SUITE_P(Texts, RunKeyWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A wrong type does not hide the value: present stays true and only text_type turns false. The
// four units come back as four, with no zero added.
TEST_F(RunKeyStoreTest, ValueOfAnotherTypeIsStillReadAsCodeUnits) {
    const wchar_t units[] = {L'"', L'C', L':', L'"'};  // no terminating zero
    put_raw(L"VeloraMediaControl", REG_BINARY, units, sizeof units);
    LaunchValue value = store_.read_value();
    EXPECT_TRUE(value.present);
    EXPECT_FALSE(value.text_type);
    EXPECT_EQ(value.data, u"\"C:\"");

    // An odd number of bytes ends in a zero-filled unit.
    const unsigned char odd[] = {'A', 0, 'B'};
    // The bytes 'A', 0 form the first unit; the lone 'B' is completed with a zero byte, so three
    // bytes read as "AB".
    put_raw(L"VeloraMediaControl", REG_BINARY, odd, sizeof odd);
    value = store_.read_value();
    EXPECT_EQ(value.data, std::u16string(u"AB"));

    // A value with zero bytes of data still exists, so present must stay true although data is
    // empty.
    put_raw(L"VeloraMediaControl", REG_BINARY, odd, 0);
    value = store_.read_value();
    EXPECT_TRUE(value.present);
    EXPECT_TRUE(value.data.empty());
}

// The two deletes work on different value names. At first only the legacy value exists, so
// delete_value must answer kNotFound rather than remove it, and delete_legacy_value must later
// leave the new value in place.
TEST_F(RunKeyStoreTest, DeletesReportMissingValuesAndTouchOnlyTheirOwn) {
    const wchar_t legacy[] = L"\"C:\\old\\Sonaret.exe\"";
    put_raw(L"Sonaret", REG_SZ, legacy, sizeof legacy);
    ASSERT_EQ(store_.open_for_change(), 0);
    EXPECT_EQ(store_.delete_value(), LaunchStore::kNotFound);
    ASSERT_EQ(store_.write_value("\"x\""), 0);
    EXPECT_EQ(store_.delete_legacy_value(), 0);
    EXPECT_FALSE(has_value(L"Sonaret"));
    EXPECT_TRUE(has_value(L"VeloraMediaControl"));
    EXPECT_EQ(store_.delete_legacy_value(), LaunchStore::kNotFound);
    EXPECT_EQ(store_.delete_value(), 0);
    EXPECT_FALSE(has_value(L"VeloraMediaControl"));
}

// A store that was never opened and one that was closed again refuse changes with the same code,
// and the refused write leaves no value behind.
TEST_F(RunKeyStoreTest, ChangesNeedAnOpenKey) {
    EXPECT_EQ(store_.write_value("\"x\""), ERROR_INVALID_HANDLE);
    EXPECT_EQ(store_.delete_value(), ERROR_INVALID_HANDLE);
    ASSERT_EQ(store_.open_for_change(), 0);
    store_.close();
    store_.close();  // harmless twice
    EXPECT_EQ(store_.delete_legacy_value(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(has_value(L"VeloraMediaControl"));
}

// The switch logic over the real registry and the real executable path.
TEST_F(RunKeyStoreTest, SwitchOnAndOffThroughTheLaunchLogic) {
    WindowsSystem system;
    const wchar_t other[] = L"\"C:\\Elsewhere\\VeloraMediaControl.exe\"";
    put_raw(L"VeloraMediaControl", REG_SZ, other, sizeof other);
    const wchar_t legacy[] = L"\"C:\\old\\Sonaret.exe\"";
    put_raw(L"Sonaret", REG_SZ, legacy, sizeof legacy);
    EXPECT_FALSE(launch_at_sign_in_enabled(system, store_));  // another copy's path

    // The first argument is the state being left, not the one wanted: false switches on, true
    // switches off. Switching on overwrites the other copy's path planted above.
    LaunchSwitchResult on = switch_launch_at_sign_in(false, system, store_);
    EXPECT_TRUE(on.enabled);
    EXPECT_EQ(on.error, std::nullopt);
    EXPECT_EQ(launch_value_text(store_.read_value().data),
              std::string("\"").append(*system.executable_path()).append("\""));
    EXPECT_TRUE(has_value(L"Sonaret"));  // switching on leaves the old value alone

    // Unlike switching on, switching off removes the legacy value together with the current one.
    LaunchSwitchResult off = switch_launch_at_sign_in(true, system, store_);
    EXPECT_FALSE(off.enabled);
    EXPECT_EQ(off.error, std::nullopt);
    EXPECT_FALSE(has_value(L"VeloraMediaControl"));
    EXPECT_FALSE(has_value(L"Sonaret"));
}

TEST(RunKeyStoreFailure, UnopenableKeyIsReportedWithItsCode) {
    // Not a key handle at all: every open fails the way a refused Run key would.
    RunKeyStore store(reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x12340)), L"Software");
    EXPECT_FALSE(store.read_value().opened);
    // The exact code is left open and only has to be non-zero; it is kept to build the expected
    // text. A code of 6 would have to show up as "(错误 6)" in the result's error.
    const int code = store.open_for_change();
    EXPECT_NE(code, 0);
    WindowsSystem system;
    const LaunchSwitchResult result = switch_launch_at_sign_in(false, system, store);
    EXPECT_FALSE(result.enabled);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(*result.error,
              std::string("无法打开启动项注册表 (错误 ").append(std::to_string(code)).append(")"));
}

}  // namespace
}  // namespace velora::platform::win32
