#pragma once

#include "settings.h"

#include <QByteArray>
#include <QString>

class Dialogs;

// "vokari.ini" in AppDir: the settings record, stored whole.
//
// The file keeps the bytes of the last load (or save), and a save writes the fields over them, so
// pads, filler and any value the program did not change come back exactly as they were read.
class SettingsFile
{
public:
    SettingsFile(const QString &appDir, Dialogs &dialogs);

    QString path() const { return m_path; }

    // Reads the record. When the file is missing, read-only, unreadable or shorter than a record,
    // the defaults are applied over what was read (zeros past the end of a short file) and the user
    // is told once; nothing is written back. A longer file gives its first record.
    TSettings load();
    // The last load found no usable record and took the defaults.
    bool defaultsApplied() const { return m_defaultsApplied; }

    // Replaces the file atomically: a crash or a full disk leaves the old file, never half a record.
    // Returns false and leaves errorString() when the file cannot be written; a read-only file is
    // refused even where the process could override its permissions.
    bool save(const TSettings &settings);
    QString errorString() const { return m_error; }

private:
    QString m_appDir;
    QString m_path;
    Dialogs &m_dialogs;
    QByteArray m_image;
    QString m_error;
    bool m_defaultsApplied = false;
};
