// Checks the portable program's stand-ins for symbols of newer glibc versions
// where they run: on the build machine, where the system has them all, and
// on an older system, where some are missing. Each stand-in is called the way
// libstdc++ and Qt call it.

#include "app/glibcbaseline.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace {

int failures = 0;

void check(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok)
        ++failures;
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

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
    check(seen.size() > 60, "std::random_device(\"arc4random\") gives 64 draws that differ");
}

// The standard wait, on the steady clock: the system's clockwait where it
// has one, the stand-in's timedwait where it hasn't.
void steadyWait()
{
    std::mutex mutex;
    std::condition_variable changed;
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
    check(result == ETIMEDOUT && waited >= milliseconds(75) && waited < milliseconds(2000),
          "the fallback times out at its monotonic deadline");

    started = Clock::now();
    deadline = monotonicIn(milliseconds(-50));
    result = linfunc_clockwait_fallback(&cond, &mutex, CLOCK_MONOTONIC, &deadline);
    check(result == ETIMEDOUT && Clock::now() - started < milliseconds(500), "a deadline already past returns at once");

    deadline.tv_nsec = 1000000000L;
    check(linfunc_clockwait_fallback(&cond, &mutex, CLOCK_MONOTONIC, &deadline) == EINVAL,
          "a deadline with a second's worth of nanoseconds is refused");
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
    while (!signalled && result == 0)
        result = linfunc_clockwait_fallback(&cond, &mutex, CLOCK_MONOTONIC, &deadline);
    waited = Clock::now() - started;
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
    while (!signalled && result == 0 && waits < 1000) {
        result = linfunc_clockwait_fallback(&cond, &mutex, CLOCK_MONOTONIC, &deadline);
        ++waits;
    }
    const auto waited = Clock::now() - started;
    pthread_mutex_unlock(&mutex);
    signaller.join();
    std::printf("time_point::max(): %d wait(s), result %d, %lld ms\n", waits, result,
                static_cast<long long>(std::chrono::duration_cast<milliseconds>(waited).count()));
    check(result == 0 && signalled && waits < 10 && waited >= milliseconds(90) && waited < milliseconds(2000),
          "a deadline of time_point::max() waits for the signal, neither refused nor spinning");
}

void mathVersions()
{
    volatile double one = 1.0;
    check(std::fabs(std::exp(one) - 2.718281828459045) < 1e-15, "exp(1) is e");
    check(std::fabs(std::log(2.718281828459045 * one) - 1.0) < 1e-15, "log(e) is 1");
    check(std::pow(2.0 * one, 10.0) == 1024.0 && std::pow(one * 9, 0.5) == 3.0, "pow(2, 10) and pow(9, 0.5)");
    errno = 0;
    check(std::isinf(std::exp(1000.0 * one)) && errno == ERANGE, "exp overflows to infinity with ERANGE");
}

} // namespace

int main()
{
    randomDevice();
    steadyWait();
    fallbackWait();
    farFallbackWait();
    mathVersions();
    if (failures > 0) {
        std::printf("%d check(s) failed\n", failures);
        return 1;
    }
    return 0;
}
