#pragma once

#include "fakerandom.h"
#include "processstats.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace linfunc::test {

// Whatever Qt or the program says while the handler is installed: bad input
// must be read silently.
class MessageCatcher
{
public:
    MessageCatcher()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&MessageCatcher::catchMessage);
    }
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
