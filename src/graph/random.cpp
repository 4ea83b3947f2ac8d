#include "graph/random.h"

#include <QTime>
#include <cstdint>
#include <cstring>

namespace linfunc {

void SeededRandom::seed(float seconds)
{
    // The float's bits as they are (std::bit_cast, which not every standard
    // library the program is built with has yet).
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof seconds);
    std::memcpy(&bits, &seconds, sizeof bits);
    m_engine.seed(bits);
}

double SeededRandom::next()
{
    // 24 random bits over 2^24: never reaches 1.
    return double(m_engine() >> 8) / double(1u << 24);
}

float secondsSinceMidnight()
{
    return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

} // namespace linfunc
