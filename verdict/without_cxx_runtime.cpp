// kelvask-verdict is linked, like Kelvask, without the C++ runtime library:
// it needs nothing of the system but the C library, whatever C++ library a
// PC has. What the standard headers it uses call into that library is
// defined here. It raises no exceptions: where the library would throw (no
// memory, a string longer than any can be), the program ends with a message.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void Fail(const char* What) {
    std::fputs("kelvask-verdict: ", stderr);
    std::fputs(What, stderr);
    std::fputs("\n", stderr);
    std::abort();
}

}  // namespace

void* operator new(std::size_t Size) {
    if (void* Block = std::malloc(Size == 0 ? 1 : Size)) {
        return Block;
    }
    Fail("out of memory");
}

void operator delete(void* Block) noexcept {
    std::free(Block);
}

void operator delete(void* Block, std::size_t) noexcept {
    std::free(Block);
}

// The standard headers' own names for what they would throw: reserved
// names, since they are the library's.
// NOLINTBEGIN(bugprone-reserved-identifier)
namespace std {
[[noreturn]] void __throw_bad_alloc() {
    Fail("out of memory");
}
[[noreturn]] void __throw_bad_array_new_length() {
    Fail("out of memory");
}
[[noreturn]] void __throw_length_error(const char* What) {
    Fail(What);
}
[[noreturn]] void __throw_logic_error(const char* What) {
    Fail(What);
}
[[noreturn]] void __throw_out_of_range_fmt(const char* What, ...) {
    Fail(What);
}
}  // namespace std
// NOLINTEND(bugprone-reserved-identifier)
