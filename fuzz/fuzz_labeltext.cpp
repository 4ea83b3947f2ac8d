// Every 64-bit integer as an axis label: ' ' or '-', the decimal digits as
// printf writes them, one trailing blank.

#include "plot/numbertext.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    long long value = 0;
    std::memcpy(&value, data, size < sizeof value ? size : sizeof value);

    char expected[32];
    std::snprintf(expected, sizeof expected, value < 0 ? "%lld " : " %lld ", value);
    if (linfunc::labelText(value) != QLatin1String(expected))
        std::abort();
    return 0;
}
