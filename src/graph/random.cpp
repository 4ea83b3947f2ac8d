#include "graph/random.h"

#include <QTime>
#include <bit>

namespace linfunc {

void SeededRandom::seed(float seconds)
{
    m_engine.seed(std::bit_cast<std::uint32_t>(seconds));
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
