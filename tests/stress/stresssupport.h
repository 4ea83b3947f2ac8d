#pragma once

#include "graph/random.h"
#include "processstats.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <vector>

namespace linfunc::test {

// Every Build gets the next of a fixed list of colours, so a test knows which
// pixels belong to which Build.
class FixedColours final : public RandomSource
{
public:
    using Triple = std::array<double, 3>;
    explicit FixedColours(std::vector<Triple> colours) : m_colours(std::move(colours)) {}

    void seed(float) override
    {
        m_current = m_colours[m_builds++ % m_colours.size()];
        m_drawn = 0;
    }
    double next() override { return m_current[m_drawn++ % 3]; }

private:
    std::vector<Triple> m_colours;
    Triple m_current{};
    size_t m_builds = 0;
    size_t m_drawn = 0;
};

inline float noon() { return 43200.5f; }

// Whatever Qt or the program says while the handler is installed: bad input
// must be read silently.
class MessageCatcher
{
public:
    MessageCatcher() { s_messages.clear(); m_previous = qInstallMessageHandler(&MessageCatcher::catchMessage); }
    ~MessageCatcher() { qInstallMessageHandler(m_previous); }
    const QStringList &messages() const { return s_messages; }

private:
    static void catchMessage(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        s_messages.append(message);
    }
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

// Built with AddressSanitizer (GCC or clang).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

} // namespace linfunc::test
