/*
 * Caches the desktop clipboard's text and tracks whether what Vokari put there is still there. The
 * dataChanged connection made in the constructor drops the cached text, counts changes and clears
 * ownership, unless the change came while setText was writing. text() asks the owning program only
 * when nothing is cached. holdsOwnText compares the current text with the one setText last wrote.
 */
#include "qtclipboard.h"

#include "trace.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

QtClipboard::QtClipboard(Trace &trace)
    : m_trace(trace)
{
    // Any change that is not ours means another program copied something.
    m_changed = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, QGuiApplication::clipboard(), [this] {
        m_known.reset();
        ++m_changes;
        if (!m_setting)
            m_own = false;
    });
}

// Returns the cached text when it has one; otherwise reads the clipboard and caches the result
// only if no change came in while reading.
QString QtClipboard::text() const
{
    if (m_known)
        return *m_known;
    // Reading waits for the owner's answer; a change reported meanwhile makes the answer stale.
    const quint64 changes = m_changes;
    QString text = QGuiApplication::clipboard()->text();
    if (changes == m_changes)
        m_known = text;
    return text;
}

QtClipboard::~QtClipboard()
{
    QObject::disconnect(m_changed);
}

void QtClipboard::setText(const QString &text)
{
    m_setting = true;
    QGuiApplication::clipboard()->setText(text);
    m_setting = false;
    m_known = text;
    m_ownText = text;
    m_own = true;
    m_trace.write(u"clipboard"_s, {{u"text"_s, text}});
}

void QtClipboard::clear()
{
    m_own = false;
    QGuiApplication::clipboard()->clear();
    m_known = QString();
    m_trace.write(u"clipboard"_s, {{u"text"_s, QString()}});
}

bool QtClipboard::holdsOwnText() const
{
    return m_own && text() == m_ownText;
}
