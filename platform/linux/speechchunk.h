#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A piece of an utterance that espeak-ng synthesises in one call, a stretch of silence, or SSML
// <mark/>s with no words after them in their piece.
struct SpeechChunk
{
    QString ssml;             // empty for a silence or marks
    int silenceMs = 0;
    bool clauseEnd = false;   // ends at punctuation in mid-utterance: espeak adds its pause
    QStringList marks;        // names of the marks reached here, when ssml is empty

    bool operator==(const SpeechChunk &) const = default;
};

// Cuts SSML (as sapiToSsml writes it) into chunks:
// - at every <break time="…"/>, which becomes a silence of its own: espeak-ng 1.51 drops a break
//   that comes before any text, does not add up two breaks in a row and stretches or shrinks
//   breaks inside <prosody rate>; silence we make ourselves is exact;
// - after a clause (a comma, a full stop) once the piece has some length, and at a space in long
//   runs, so one voice's long text holds the engine for a few milliseconds at a time and another
//   voice gets its turn soon.
// Each chunk reopens the elements open at its start and closes them at its end. Chunks without
// text are left out, except for their <mark/>s: espeak-ng reports a mark in a piece with words
// where its audio reaches it, but a piece of marks alone would cost its closing pause, so such
// marks become a chunk of their own. Adjacent silences are added up.
QList<SpeechChunk> splitSsml(const QString &ssml);
