#pragma once

#include <QList>
#include <QString>

// A run of text that a neural model says in one go, with the markup that holds for all of it.
struct NeuralPhrase
{
    QString text;
    double rate = 1.0;    // speed against the voice's own: <prosody rate="150%"> gives 1.5
    int volume = 100;     // <prosody volume="N">: 100 as the model speaks, 0..200
    bool pitch = false;   // a pitch was asked for, which the model cannot change

    bool operator==(const NeuralPhrase &) const = default;
};

// The text of a chunk of SSML (as splitSsml cuts it) for a model that takes plain text: tags
// dropped, entities decoded, and cut where the rate or volume changes. Runs without words are
// left out.
QList<NeuralPhrase> neuralPhrases(const QString &ssml);

// True when the text ends a sentence: the model gives it the fall of a sentence's end, and the next
// chunk starts a new sentence.
bool endsSentence(const QString &ssml);
