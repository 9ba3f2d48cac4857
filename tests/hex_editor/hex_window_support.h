#pragma once
// Shared by the hex control's window tests: random bytes, a stream over memory that can be told
// to fail or to take nothing, and keys held down for GetKeyState.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

} // namespace tesk::hex_test
