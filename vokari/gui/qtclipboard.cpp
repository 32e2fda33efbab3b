#include "qtclipboard.h"

#include "trace.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

QtClipboard::QtClipboard(Trace &trace)
    : m_trace(trace)
{
}

QString QtClipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}

void QtClipboard::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    m_trace.write(u"clipboard"_s, {{u"text"_s, text}});
}

void QtClipboard::clear()
{
    QGuiApplication::clipboard()->clear();
    m_trace.write(u"clipboard"_s, {{u"text"_s, QString()}});
}
