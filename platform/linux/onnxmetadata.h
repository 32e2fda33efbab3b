#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The metadata properties (key → value) of an ONNX model file, read straight from its protocol
// buffer without loading the graph: the file is mapped and only the top-level fields are walked,
// so a model of a hundred megabytes is checked in well under a millisecond.
// nullopt, with *error set, when the file cannot be read or is no ONNX model.
std::optional<QHash<QString, QString>> readOnnxMetadata(const QString &path, QString *error);
