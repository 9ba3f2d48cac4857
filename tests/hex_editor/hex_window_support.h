#pragma once
// Shared by the hex control's window tests: random bytes, a stream over memory that can be told
// to fail or to take nothing, keys held down for GetKeyState, and the fixture that loads the
// control's library and puts the control in a parent window.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/hex_control.h"
#include "tests/support/test_support.h"

namespace tesk::hex_test {

inline std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// A stream over memory: reads in chunks of a chosen size, can be told to fail.
struct MemoryStream {
    std::string data;
    size_t pos = 0;
    LONG chunk = 1 << 30;
    int callsBeforeFailure = -1; // -1: never fails
    int calls = 0;
    bool zeroWrites = false; // report success with nothing written
};

inline DWORD CALLBACK ReadMemory(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
    auto* m = reinterpret_cast<MemoryStream*>(cookie);
    if (m->callsBeforeFailure >= 0 && m->calls++ >= m->callsBeforeFailure) return ERROR_READ_FAULT;
    size_t n = std::min<size_t>(
        {static_cast<size_t>(size), static_cast<size_t>(m->chunk), m->data.size() - m->pos});
    std::memcpy(buffer, m->data.data() + m->pos, n);
    m->pos += n;
    *done = static_cast<LONG>(n);
    return 0;
}

inline DWORD CALLBACK WriteMemory(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
    auto* m = reinterpret_cast<MemoryStream*>(cookie);
    if (m->callsBeforeFailure >= 0 && m->calls++ >= m->callsBeforeFailure) return ERROR_WRITE_FAULT;
    if (m->zeroWrites) {
        *done = 0;
        return 0;
    }
    LONG n = std::min(size, m->chunk); // a short write is allowed; the control sends the rest
    m->data.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
    *done = n;
    return 0;
}

// Keys held down for GetKeyState while it lives.
class HeldKeys {
  public:
    explicit HeldKeys(const std::vector<int>& keys) {
        GetKeyboardState(saved_);
        BYTE state[256];
        std::memcpy(state, saved_, sizeof state);
        for (int k : keys)
            state[k] = 0x80;
        SetKeyboardState(state);
    }
    ~HeldKeys() { SetKeyboardState(saved_); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

  private:
    BYTE saved_[256];
};

// The control in a parent window of the suite's own class. A suite opens the parent in its
// SetUpTestSuite (one parent for all its tests: Wine waits for the X server each time a
// top-level window goes away) and closes it in TearDownTestSuite.
class HexWindowTest : public testing::Test {
  public: // tests hand the fixture to callbacks that drive the control
    static void OpenParent(const char* className, WNDPROC proc) {
        std::string dll = JoinPath(JoinPath(test::BuiltHomeFolder(), "Data"), "RAHexed.dll");
        library_ = LoadLibraryA(dll.c_str());
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = className;
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  900, 600, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }

    static void CloseParent() {
        if (parent_) DestroyWindow(parent_);
        parent_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(library_, nullptr) << "Data\\RAHexed.dll did not load";
        ASSERT_NE(parent_, nullptr);
        hex_ = CreateHexEditor(parent_);
        ASSERT_NE(hex_, nullptr);
        MoveWindow(hex_, 0, 0, 880, 560, TRUE);
        ShowWindow(hex_, SW_SHOW);
        SetFocus(hex_);
    }

    // A test may have destroyed the control itself.
    void TearDown() override {
        if (hex_ && IsWindow(hex_)) DestroyWindow(hex_);
    }

    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(hex_, msg, w, l); }

    void Load(const std::string& bytes) {
        MemoryStream m;
        m.data = bytes;
        HexStream s{reinterpret_cast<DWORD_PTR>(&m), 0, ReadMemory};
        ASSERT_EQ(Send(kHexMsgStreamIn, 1, reinterpret_cast<LPARAM>(&s)),
                  static_cast<LRESULT>(bytes.size()));
        ASSERT_EQ(s.error, 0u);
        HexSetModified(hex_, false);
    }

    std::string Bytes() {
        MemoryStream m;
        HexStream s{reinterpret_cast<DWORD_PTR>(&m), 0, WriteMemory};
        Send(kHexMsgStreamOut, 1, reinterpret_cast<LPARAM>(&s));
        EXPECT_EQ(s.error, 0u);
        return m.data;
    }

    void Key(WPARAM vk) { Send(WM_KEYDOWN, vk, 1); }

    inline static HMODULE library_ = nullptr;
    inline static HWND parent_ = nullptr;
    HWND hex_ = nullptr;
};

} // namespace tesk::hex_test
