// The portable program is linked against glibc 2.31 headers and libraries
// but carries the build root's libstdc++.a, which was built for glibc 2.41,
// and it must start on glibc 2.28. These few definitions stand in for what
// that libstdc++ and libm would otherwise bind to a newer C library.
//
// All of it is hidden, so the system's libraries never see these: libXdmcp,
// for one, takes arc4random from libbsd, and keeps doing so.

#include "glibcbaseline.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

// The stand-ins call the C library's functions by their old names, which
// newer headers would lead to the new ones: to these stand-ins themselves.
static_assert(!__GLIBC_PREREQ(2, 38), "the stand-ins are built against the Debian 11 root's headers");

namespace {

// getrandom(2) came with Linux 3.17; older kernels still have the device.
bool fillFromUrandom(unsigned char *buffer, size_t size)
{
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    while (size > 0) {
        const ssize_t got = read(fd, buffer, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            close(fd);
            return false;
        }
        buffer += got;
        size -= static_cast<size_t>(got);
    }
    close(fd);
    return true;
}

void fillRandom(unsigned char *buffer, size_t size)
{
    while (size > 0) {
        const ssize_t got = getrandom(buffer, size, 0);
        if (got > 0) {
            buffer += got;
            size -= static_cast<size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            if (fillFromUrandom(buffer, size))
                return;
            // Like glibc's own: a random source that can't deliver must not
            // hand out predictable numbers.
            std::abort();
        }
    }
}

constexpr long kNanosPerSecond = 1000000000L;

using ClockWait = int (*)(pthread_cond_t *, pthread_mutex_t *, clockid_t, const timespec *);

ClockWait systemClockWait()
{
    static const ClockWait found =
            reinterpret_cast<ClockWait>(dlvsym(RTLD_DEFAULT, "pthread_cond_clockwait", "GLIBC_2.30"));
    return found;
}

} // namespace

#define LINFUNC_OWN __attribute__((visibility("hidden")))

extern "C" {

// glibc 2.32 tells libstdc++ through this flag that the process has a single
// thread, so that reference counts may skip their atomic operations. "More
// than one" is always a safe answer.
LINFUNC_OWN char __libc_single_threaded = 0;

// From glibc 2.36; libstdc++'s std::random_device asks for it.
LINFUNC_OWN uint32_t arc4random(void)
{
    uint32_t value;
    fillRandom(reinterpret_cast<unsigned char *>(&value), sizeof value);
    return value;
}

LINFUNC_OWN int linfunc_clockwait_fallback(pthread_cond_t *cond, pthread_mutex_t *mutex, clockid_t clock,
                                           const timespec *deadline)
{
    if (clock != CLOCK_MONOTONIC && clock != CLOCK_REALTIME)
        return EINVAL;
    if (deadline->tv_nsec < 0 || deadline->tv_nsec >= kNanosPerSecond)
        return EINVAL;
    if (clock == CLOCK_REALTIME)
        return pthread_cond_timedwait(cond, mutex, deadline);
    // The same time left, measured on the wall clock that timedwait knows. A
    // wall clock set forward meanwhile ends the wait early, which its waiter,
    // checking its own clock, takes for a spurious wake-up; one set back
    // makes the wait longer by as much.
    timespec now{};
    timespec wall{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    clock_gettime(CLOCK_REALTIME, &wall);
    // A far deadline (libstdc++'s for time_point::max() is 292 years on)
    // would overflow the sums, so one wait lasts at most an hour and then
    // ends as a spurious wake-up, which every waiter must expect.
    constexpr long long longestWait = 3600;
    long long left = 0;
    bool far = false;
    if (deadline->tv_sec >= now.tv_sec) {
        const long long seconds = static_cast<long long>(deadline->tv_sec) - now.tv_sec;
        far = seconds > longestWait;
        left = far ? longestWait * kNanosPerSecond : seconds * kNanosPerSecond + (deadline->tv_nsec - now.tv_nsec);
    }
    if (left < 0)
        left = 0;
    const long long at = static_cast<long long>(wall.tv_sec) * kNanosPerSecond + wall.tv_nsec + left;
    timespec wallDeadline{};
    wallDeadline.tv_sec = static_cast<time_t>(at / kNanosPerSecond);
    wallDeadline.tv_nsec = static_cast<long>(at % kNanosPerSecond);
    const int result = pthread_cond_timedwait(cond, mutex, &wallDeadline);
    return far && result == ETIMEDOUT ? 0 : result;
}

// From glibc 2.30; std::condition_variable waits on the steady clock through
// it. Older systems get the same wait through timedwait.
LINFUNC_OWN int __wrap_pthread_cond_clockwait(pthread_cond_t *cond, pthread_mutex_t *mutex, clockid_t clock,
                                              const timespec *deadline)
{
    if (const ClockWait wait = systemClockWait())
        return wait(cond, mutex, clock, deadline);
    return linfunc_clockwait_fallback(cond, mutex, clock, deadline);
}

// From glibc 2.38: strtoul as C23 has it, which reads a "0b" prefix when
// the base is 0 or 2; libstdc++ reads its tunables from the environment
// with it. Every other input reads as strtoul reads it.
LINFUNC_OWN unsigned long __isoc23_strtoul(const char *text, char **end, int base)
{
    if (base == 0 || base == 2) {
        const char *at = text;
        while (std::isspace(static_cast<unsigned char>(*at)))
            ++at;
        const bool negative = *at == '-';
        if (*at == '-' || *at == '+')
            ++at;
        if (at[0] == '0' && (at[1] == 'b' || at[1] == 'B') && (at[2] == '0' || at[2] == '1')) {
            // What follows the prefix is a plain base-2 number, with no
            // blank or sign of its own; its sign is the one before it.
            const int saved = errno;
            errno = 0;
            unsigned long value = strtoul(at + 2, end, 2);
            const bool overflow = value == ULONG_MAX && errno == ERANGE;
            if (!overflow)
                errno = saved;
            return negative && !overflow ? -value : value;
        }
    }
    return strtoul(text, end, base);
}

// glibc 2.29 gave exp, log, log2 and pow new symbol versions for a faster
// code path; the old versions compute the same values and exist in every
// glibc.
double linfunc_exp_2_2_5(double);
double linfunc_log_2_2_5(double);
double linfunc_log2_2_2_5(double);
double linfunc_pow_2_2_5(double, double);
__asm__(".symver linfunc_exp_2_2_5,exp@GLIBC_2.2.5");
__asm__(".symver linfunc_log_2_2_5,log@GLIBC_2.2.5");
__asm__(".symver linfunc_log2_2_2_5,log2@GLIBC_2.2.5");
__asm__(".symver linfunc_pow_2_2_5,pow@GLIBC_2.2.5");

LINFUNC_OWN double __wrap_exp(double x)
{
    return linfunc_exp_2_2_5(x);
}

LINFUNC_OWN double __wrap_log(double x)
{
    return linfunc_log_2_2_5(x);
}

LINFUNC_OWN double __wrap_log2(double x)
{
    return linfunc_log2_2_2_5(x);
}

LINFUNC_OWN double __wrap_pow(double x, double y)
{
    return linfunc_pow_2_2_5(x, y);
}

} // extern "C"
