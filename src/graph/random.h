#pragma once

// Where Build's curve colour comes from: a generator seeded from the time of
// day, behind an interface that tests replace.

#include <cstdint>
#include <random>

namespace linfunc {

// Numbers uniform in [0, 1), re-seeded at every Build.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual void seed(float seconds) = 0;
    virtual double next() = 0;
};

class SeededRandom final : public RandomSource
{
public:
    void seed(float seconds) override;
    double next() override;

private:
    std::mt19937 m_engine;
};

// The time of day in seconds since midnight, with its fraction.
using Clock = float (*)();
float secondsSinceMidnight();

} // namespace linfunc
