#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtDebug>

// Writes a small neural voice into folder with tests/voice/make-neural-model.py (Debian's
// python3-onnx): options as the script takes them, "piper" or "lexicon" first.
inline bool makeNeuralModel(const QString &folder, const QStringList &options)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{qEnvironmentVariable("VOKARI_SOURCE_DIR") + QStringLiteral("/tests/voice/make-neural-model.py"),
                             folder}
                     + options);
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        qWarning("make-neural-model.py failed: %s", python.readAllStandardError().constData());
        return false;
    }
    return true;
}
