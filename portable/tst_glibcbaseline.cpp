// Checks the portable program's stand-ins for symbols of newer glibc versions
// where they run: on the build machine, where the system has them all, and
// on an older system, where some are missing. Each stand-in is called the way
// libstdc++ and Qt call it.

#include "glibcbaseline.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace {

// Shared by every test through check(), and main() turns it into the exit status, so one failed
// check never stops the later ones. It is a plain int because only the main thread calls check();
// the helper threads below just set a flag and signal.
int failures = 0;

void check(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok)
        ++failures;
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Gives an absolute deadline, as the fallback expects, by going through one nanosecond total. With
// the clock at 100 s + 20 000 000 ns and a delay of -50 ms, the total is 99 970 000 000 ns, which
// splits into 99 s and 970 000 000 ns. Subtracting from tv_nsec alone would have left it negative,
// and the fallback refuses that with EINVAL.
timespec monotonicIn(milliseconds delay)
{
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    // From the clock's start, which lies far enough back that the sum stays
    // positive for a delay into the past too: its nanoseconds then stay in
    // 0..999 999 999.
    const long long ns =
            static_cast<long long>(at.tv_sec) * 1000000000LL + at.tv_nsec + std::chrono::nanoseconds(delay).count();
    at.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    at.tv_nsec = static_cast<long>(ns % 1000000000LL);
    return at;
}

void randomDevice()
{
    // libstdc++ draws from arc4random for this token.
    std::random_device device("arc4random");
    std::set<unsigned> seen;
    for (int i = 0; i < 64; ++i)
        seen.insert(device());
    // Chance may repeat a 32-bit value, so up to three repeats among the 64 draws pass. A source
    // stuck on one value would leave a set of size 1.
    check(seen.size() > 60, "std::random_device(\"arc4random\") gives 64 draws that differ");
}

// The standard wait, on the steady clock: the system's clockwait where it
// has one, the stand-in's timedwait where it hasn't.
void steadyWait()
{
    std::mutex mutex;
    std::condition_variable changed;
    // Held from here to the end of the function except while wait_until gives it up. The notifier
    // therefore can't set ready before the second wait has begun, and no notification is lost.
    std::unique_lock lock(mutex);
    const auto started = Clock::now();
    const auto status = changed.wait_until(lock, started + milliseconds(60));
    const auto waited = Clock::now() - started;
    check(status == std::cv_status::timeout && waited >= milliseconds(60) && waited < milliseconds(2000),
          "a steady-clock wait with no notification times out after its 60 ms");

    bool ready = false;
    std::thread notifier([&] {
        std::this_thread::sleep_for(milliseconds(30));
        std::lock_guard guard(mutex);
        ready = true;
        changed.notify_one();
    });
    const auto woken = Clock::now();
    const bool got = changed.wait_until(lock, woken + milliseconds(5000), [&] { return ready; });
    // Joining with the lock still held is fine once ready was seen: the notifier sets it under its
    // guard, so the guard was released before wait_until could take the mutex back.
    notifier.join();
    check(got && Clock::now() - woken < milliseconds(2000), "a notification ends a steady-clock wait early");
}

// What older systems run, called directly so that every machine tests it.
void fallbackWait()
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    pthread_mutex_lock(&mutex);

    auto started = Clock::now();
    timespec deadline = monotonicIn(milliseconds(80));
    int result = linfunc_clockwait_fallback(&cond, &mutex, CLOCK_MONOTONIC, &deadline);
    auto waited = Clock::now() - started;
    // The fallback reads two clocks one after the other and then waits on the wall clock, while
    // this test measures on the steady one, so the lower bound leaves 5 ms of slack below the 80
    // ms asked for. The upper bound leaves room for a busy machine.
    check(result == ETIMEDOUT && waited >= milliseconds(75) && waited < milliseconds(2000),
          "the fallback times out at its monotonic deadline");

    started = Clock::now();
    // The time left comes out negative and is held at 0, so the fallback hands timedwait the
    // current wall time, which times out without blocking.
    deadline = monotonicIn(milliseconds(-50));
    result = linfunc_clockwait_fallback(&cond, &mutex, CLOCK_MONOTONIC, &deadline);
    check(result == ETIMEDOUT && Clock::now() - started < milliseconds(500), "a deadline already past returns at once");

    // The smallest value out of range. The fallback looks at it before it compares any times, so
    // it doesn't matter that tv_sec is already past.
    deadline.tv_nsec = 1000000000L;
    check(linfunc_clockwait_fallback(&cond, &mutex, CLOCK_MONOTONIC, &deadline) == EINVAL,
          "a deadline with a second's worth of nanoseconds is refused");
    // A fresh, valid deadline, so that EINVAL can only come from the clock.
    deadline = monotonicIn(milliseconds(10));
    check(linfunc_clockwait_fallback(&cond, &mutex, CLOCK_PROCESS_CPUTIME_ID, &deadline) == EINVAL,
          "a clock a condition can't wait on is refused");

    bool signalled = false;
    std::thread signaller([&] {
        std::this_thread::sleep_for(milliseconds(30));
        pthread_mutex_lock(&mutex);
        signalled = true;
        pthread_cond_signal(&cond);
        pthread_mutex_unlock(&mutex);
    });
    started = Clock::now();
    deadline = monotonicIn(milliseconds(5000));
    result = 0;
    // A condition may wake with no signal and return 0, so the flag, read under the mutex,
    // decides. The deadline is absolute, so going round again doesn't lengthen the total wait.
    while (!signalled && result == 0)
        result = linfunc_clockwait_fallback(&cond, &mutex, CLOCK_MONOTONIC, &deadline);
    waited = Clock::now() - started;
    // Unlocked before the join: had the loop ended early on an error, the signaller would still
    // need this mutex, and joining it first would hang.
    pthread_mutex_unlock(&mutex);
    signaller.join();
    check(result == 0 && signalled && waited < milliseconds(2000), "a signal wakes the fallback before its deadline");
}

// A wait with no end: libstdc++ turns steady_clock::time_point::max() into
// this deadline, some 292 years on.
void farFallbackWait()
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    pthread_mutex_lock(&mutex);

    // With libstdc++'s 64-bit nanosecond count this splits into 9 223 372 036 s and 854 775 807
    // ns. That is more than an hour away, so the fallback takes its capped wait instead of
    // multiplying the seconds out.
    const auto never = Clock::time_point::max().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(never);
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(seconds.count());
    deadline.tv_nsec = static_cast<long>((never - seconds).count());

    bool signalled = false;
    std::thread signaller([&] {
        std::this_thread::sleep_for(milliseconds(100));
        pthread_mutex_lock(&mutex);
        signalled = true;
        pthread_cond_signal(&cond);
        pthread_mutex_unlock(&mutex);
    });
    const auto started = Clock::now();
    int result = 0;
    int waits = 0;
    // The cap on waits ends the loop if the fallback keeps returning 0 at once, so spinning shows
    // up as a failed check instead of a hang.
    while (!signalled && result == 0 && waits < 1000) {
        result = linfunc_clockwait_fallback(&cond, &mutex, CLOCK_MONOTONIC, &deadline);
        ++waits;
    }
    const auto waited = Clock::now() - started;
    pthread_mutex_unlock(&mutex);
    signaller.join();
    std::printf("time_point::max(): %d wait(s), result %d, %lld ms\n", waits, result,
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(waited).count()));
    // The signaller starts its 100 ms sleep before started is taken, hence a lower bound of 90 ms.
    // Fewer than 10 waits still allows for a few spurious wake-ups.
    check(result == 0 && signalled && waits < 10 && waited >= milliseconds(90) && waited < milliseconds(2000),
          "a deadline of time_point::max() waits for the signal, neither refused nor spinning");
}

void mathVersions()
{
    // Volatile keeps the compiler from working out the results itself, so the calls reach the
    // functions the program is linked with.
    volatile double one = 1.0;
    check(std::fabs(std::exp(one) - 2.718281828459045) < 1e-15, "exp(1) is e");
    check(std::fabs(std::log(2.718281828459045 * one) - 1.0) < 1e-15, "log(e) is 1");
    check(std::pow(2.0 * one, 10.0) == 1024.0 && std::pow(one * 9, 0.5) == 3.0, "pow(2, 10) and pow(9, 0.5)");
    check(std::log2(1024.0 * one) == 10.0 && std::log2(0.125 * one) == -3.0, "log2(1024) and log2(1/8)");
    // Math functions set errno on an error but don't clear it on success, so an older value has to
    // go first.
    errno = 0;
    check(std::isinf(std::log2(0.0 * one)) && std::log2(0.0 * one) < 0 && errno == ERANGE,
          "log2(0) is minus infinity with ERANGE");
    errno = 0;
    check(std::isinf(std::exp(1000.0 * one)) && errno == ERANGE, "exp overflows to infinity with ERANGE");
}

// C23's strtoul on every kind of input, and, where the system has its own
// (glibc 2.38 and later), the same as the system's.
void c23Strtoul()
{
    // One binary digit more than a 64-bit unsigned long holds; the cases with 64 ones are the
    // largest that still fit.
    const std::string ones65(65, '1');
    struct Case {
        std::string text;
        int base;
        unsigned long value;
        size_t used; // characters read
        bool range;  // ERANGE
    };
    // A minus sign negates modulo 2^64: "-0b1" gives ULONG_MAX and "-0b" with 64 ones gives 1, but
    // an overflow stays ULONG_MAX whatever the sign. A prefix with no binary digit after it reads
    // as the lone "0", so "0b2" uses one character. In base 16 the b is itself a digit.
    const Case cases[] = {
            {"0b101", 0, 5, 5, false},
            {"0B101", 2, 5, 5, false},
            {" \t+0b10", 0, 2, 7, false},
            {"-0b1", 0, ULONG_MAX, 4, false},
            {"-0b0", 2, 0, 4, false},
            {"0b", 0, 0, 1, false},
            {"0b2", 0, 0, 1, false},
            {"0b2", 2, 0, 1, false},
            {"-0b", 0, 0, 2, false},
            {"0b11", 16, 0xb11, 4, false},
            {"0b11", 10, 0, 1, false},
            {"0x1f", 0, 31, 4, false},
            {"017", 0, 15, 3, false},
            {"101", 2, 5, 3, false},
            {"  42 rest", 10, 42, 4, false},
            {"-1", 10, ULONG_MAX, 2, false},
            {"", 0, 0, 0, false},
            {"   ", 0, 0, 0, false},
            {"+", 0, 0, 0, false},
            {"18446744073709551615", 10, ULONG_MAX, 20, false},
            {"18446744073709551616", 10, ULONG_MAX, 20, true},
            {"0b" + ones65, 0, ULONG_MAX, 67, true},
            {"-0b" + ones65, 2, ULONG_MAX, 68, true},
            {"0b" + std::string(64, '1'), 0, ULONG_MAX, 66, false},
            {"-0b" + std::string(64, '1'), 0, 1, 67, false},
    };
    using Strtoul = unsigned long (*)(const char *, char **, int);
    // Null where the C library has no such version, and the comparison is then skipped.
    const auto system = reinterpret_cast<Strtoul>(dlvsym(RTLD_DEFAULT, "__isoc23_strtoul", "GLIBC_2.38"));
    int wrong = 0;
    int differ = 0;
    for (const Case &c : cases) {
        char *end = nullptr;
        errno = EDOM; // kept unless the number is out of range
        const unsigned long value = __isoc23_strtoul(c.text.c_str(), &end, c.base);
        // Saved at once, since the printf below may change errno before the system's result is
        // compared with it.
        const int error = errno;
        const auto used = static_cast<size_t>(end - c.text.c_str());
        if (value != c.value || used != c.used || error != (c.range ? ERANGE : EDOM)) {
            std::printf("  \"%s\" in base %d: %lu, %zu characters, errno %d\n", c.text.c_str(), c.base, value, used,
                        error);
            ++wrong;
        }
        if (system) {
            char *systemEnd = nullptr;
            errno = EDOM;
            const unsigned long systemValue = system(c.text.c_str(), &systemEnd, c.base);
            if (systemValue != value || systemEnd != end || errno != error) {
                std::printf("  \"%s\" in base %d: the system's gives %lu\n", c.text.c_str(), c.base, systemValue);
                ++differ;
            }
        }
    }
    check(wrong == 0, "C23 strtoul reads 0b prefixes in bases 0 and 2, signs, blanks, overflow, the rest as strtoul");
    char *end = nullptr;
    check(__isoc23_strtoul("0b1", nullptr, 0) == 1 && __isoc23_strtoul("7", &end, 0) == 7,
          "C23 strtoul with and without an end pointer");
    if (system)
        check(differ == 0, "C23 strtoul gives what the system's own gives for every case");
    else
        std::printf("(no __isoc23_strtoul in this C library to compare with)\n");
}

} // namespace

int main()
{
    randomDevice();
    steadyWait();
    fallbackWait();
    farFallbackWait();
    mathVersions();
    c23Strtoul();
    if (failures > 0) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }
    return 0;
}
