/*
 * Records the boxes shown while it lives and answers them in place of a user.
 */
#include "MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder()
{
    // The hook captures this, so the destructor must remove it before the recorder goes away.
    MessageBoxes::setHook([this](const ShownMessage &message) {
        m_shown.append(message);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        // With no queued answer, "&Nein" gives No, "&Ja" gives Yes, and anything else gives Ok.
        const QString &button = message.defaultButton;
        if (button == QLatin1String("&Nein"))
            return MessageAnswer::No;
        if (button == QLatin1String("&Ja"))
            return MessageAnswer::Yes;
        return MessageAnswer::Ok;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    MessageBoxes::setHook({});
}

QStringList MessageBoxRecorder::texts() const
{
    QStringList result;
    for (const ShownMessage &m : m_shown)
        result.append(m.text);
    return result;
}
