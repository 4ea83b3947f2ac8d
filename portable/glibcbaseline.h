#pragma once

#include <ctime>
#include <pthread.h>

// What the portable program's stand-ins for newer glibc symbols offer its
// tests: the wait that serves systems older than glibc 2.30, and the C23
// strtoul that only glibc 2.38 and later have.
extern "C" {
int linfunc_clockwait_fallback(pthread_cond_t *cond, pthread_mutex_t *mutex, clockid_t clock, const timespec *deadline);
unsigned long __isoc23_strtoul(const char *text, char **end, int base);
}
