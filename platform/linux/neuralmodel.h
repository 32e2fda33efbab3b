#pragma once

#include "voiceprofile.h"

#include <QList>
#include <QString>

// A neural voice is a folder with a VITS model for sherpa-onnx: the model (model.onnx or the one
// .onnx file there), tokens.txt, and lexicon.txt for a model that looks words up. A voice profile
// names it by its absolute path, which no espeak-ng voice name starts with.
struct NeuralModel
{
    QString folder;
    QString model;
    QString tokens;
    QString lexicon;      // empty for models that read phonemes or characters
    QString dataDir;      // espeak-ng-data for a Piper-style model: the folder's own, else the system's
    QString language;     // espeak-ng's code for the model's language ("ko"): how our reading treats the text
    int sampleRate = 0;
    QString error;        // what makes the folder unusable, naming what is missing; empty when usable

    bool usable() const { return error.isEmpty(); }
};

// Checks everything sherpa-onnx would otherwise end the process over (its model loader calls
// _Exit when a metadata key is missing): the files, the metadata keys and what the model's
// front end needs.
NeuralModel inspectNeuralModel(const QString &folder);

// The usable model folders in neuralVoicesFolder(), as voices for the settings; VoiceInfo::name is
// the folder's path.
QList<VoiceInfo> installedNeuralVoices();
