/*
 * Shows Qt's standard open and save file dialogs over the chosen parent, starting in the given
 * folder, with no caption of their own.
 */
#include "filechooser.h"

#include <QFileDialog>

QtFileChooser::QtFileChooser(QWidget *parent)
    : m_parent(parent)
{
}

QString QtFileChooser::openFileName(const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(m_parent, {}, folder, filter);
}

QString QtFileChooser::saveFileName(const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(m_parent, {}, folder, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}
