#pragma once

#include "graph/random.h"

#include <QList>
#include <QStringList>
#include <array>
#include <deque>
#include <vector>

namespace linfunc::test {

// The time of day the tests hand to Build; the fake generator ignores it.
inline float noon()
{
    return 43200.0f;
}

// A generator whose draws the test chooses. Given colours, every seed starts
// the next of them, round and round, for as many Builds as a test makes.
// Without, it is scripted: next() hands out what the test queued, and 0 once
// that has run dry, and it notes how Build used it.
class FakeRandom final : public RandomSource
{
public:
    using Draws = std::array<double, 3>;

    explicit FakeRandom(std::vector<Draws> colours = {}) : m_colours(std::move(colours)) {}

    void queue(const Draws &draws) { m_queued.insert(m_queued.end(), draws.begin(), draws.end()); }

    void seed(float seconds) override
    {
        if (m_colours.empty()) {
            seeds.append(seconds);
            calls.append(QStringLiteral("seed"));
            return;
        }
        m_queued.clear();
        queue(m_colours[m_builds++ % m_colours.size()]);
    }

    double next() override
    {
        if (m_colours.empty())
            calls.append(QStringLiteral("next"));
        if (m_queued.empty()) {
            ranDry = true;
            return 0;
        }
        const double v = m_queued.front();
        m_queued.pop_front();
        return v;
    }

    QList<float> seeds;
    QStringList calls;
    bool ranDry = false;

private:
    std::vector<Draws> m_colours;
    std::deque<double> m_queued;
    size_t m_builds = 0;
};

} // namespace linfunc::test
