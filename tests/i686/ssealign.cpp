// Does an aligned SSE access (movaps) to an address that is not 16-byte aligned fault where the
// 32-bit host runs? The processor raises a general-protection fault (SIGSEGV); the export
// calls at ESP % 16 = 4, 8 and 12 rely on that to show a missing stack realignment. Run by
// scripts/check-i686.sh before the host, natively or under the emulator.
//
// Prints one line and exits 0 when the access faults, 1 when it does not.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#if !defined(__i386__)
#error "ssealign checks 32-bit x86"
#endif

namespace {

void onFault(int)
{
    static const char line[] = "misaligned SSE access: faults, as on the processor\n";
    (void)!write(1, line, sizeof line - 1);
    _exit(0);
}

} // namespace

int main()
{
    alignas(16) static unsigned char buffer[64];
    std::memset(buffer, 1, sizeof buffer);
    std::signal(SIGSEGV, onFault);
    std::signal(SIGBUS, onFault);
    const unsigned char *misaligned = buffer + 4;
    __asm__ volatile("movaps (%0), %%xmm0" : : "r"(misaligned) : "xmm0", "memory");
    std::puts("misaligned SSE access: no fault");
    return 1;
}
